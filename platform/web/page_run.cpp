/*
 * Carries one animation from its start to the pixels and hashes the page reads. startPageRun
 * builds the animation and hands it presentOnPage as its present step; pageAnimationFrame then
 * asks takeFrameSlot whether a frame is due before drawing. Presenting updates the RGBA copy, the
 * hashes and the frame count, which also drives the simulated seed clock. Events merely stop the
 * run, and its buffers last until endPageRun. The seed clock and the present step hold the run's
 * address, so a PageRun must not move while in use.
 */
#include "platform/web/page_run.h"

#include <cstdlib>
#include <cstring>

#include "core/frame_hash.h"
#include "platform/clock.h"

namespace {

uint32_t simulatedSeconds(void* context)
{
    const PageRun& run = *static_cast<const PageRun*>(context);
    // A rate of 0 counts as 1, which avoids a division by zero. With base 1000 and 60 frames a
    // second, 120 presented frames give 1002.
    const uint64_t fps = run.clock.framesPerSecond ? run.clock.framesPerSecond : 1;
    return static_cast<uint32_t>(run.clock.base + run.framesPresented / fps);
}

uint32_t calendarSeconds(void*) { return clockSeconds(); }

// A 16-bit pixel's channels widened to 8 bits, each with its high bits
// repeated into the low ones.
void putPixel(uint8_t* out, const FrameImage& image, int32_t index)
{
    uint32_t r, g, b;
    if (image.bitsPerPixel == 32) {
        const uint32_t p = static_cast<const uint32_t*>(image.pixels)[index];
        r = (p >> 16) & 0xFFu;
        g = (p >> 8) & 0xFFu;
        b = p & 0xFFu;
    } else {
        const uint32_t p = static_cast<const uint16_t*>(image.pixels)[index];
        r = p >> 11;
        g = (p >> 5) & 0x3Fu;
        b = p & 0x1Fu;
        // Repeating the high bits makes full intensity reach 255: red 31 gives 248 | 7, green 63
        // gives 252 | 3.
        r = r << 3 | r >> 2;
        g = g << 2 | g >> 4;
        b = b << 3 | b >> 2;
    }
    out += static_cast<size_t>(index) * 4;
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
    out[3] = 255;
}

void putListed(uint8_t* rgba, const FrameImage& image, const int32_t* indices, int32_t count)
{
    // Indices outside the picture are skipped, so a stray one cannot write past rgba.
    const int32_t pixels = image.width * image.height;
    for (int32_t i = 0; i < count; ++i)
        if (indices[i] >= 0 && indices[i] < pixels)
            putPixel(rgba, image, indices[i]);
}

void presentOnPage(const FrameImage& image, int32_t, int32_t, void* context)
{
    PageRun& run = *static_cast<PageRun*>(context);
    // Hashed before the unchanged test below, so a frame that repeats its picture still gets an
    // entry; frame 1 lands in hashes[0].
    if (run.framesPresented < run.hashCapacity)
        run.hashes[run.framesPresented] = fnv1a(image.pixels, frameImageBytes(image));
    ++run.framesPresented;
    const PictureChanges& changes = image.changes;
    if (pictureUnchangedSince(changes, run.shownSerial))
        return;
    // The lists cover one step from the preceding picture. When rgba holds nothing yet or has
    // missed a picture, every pixel is converted instead.
    if (run.shownSerial != 0 && changes.listed && changes.serial == nextPictureSerial(run.shownSerial)) {
        putListed(run.rgba, image, changes.cleared, changes.clearedCount);
        putListed(run.rgba, image, changes.written, changes.writtenCount);
    } else {
        const int32_t pixels = image.width * image.height;
        for (int32_t i = 0; i < pixels; ++i)
            putPixel(run.rgba, image, i);
    }
    run.shownSerial = changes.serial;
    run.pictureToShow = true;
}

} // namespace

bool takeFrameSlot(FramePacer& pacer, int64_t now)
{
    if (now < pacer.nextSlot - pacer.period / 4)
        return false;
    // With period 16 and slot 100, a frame at 97 books 116, not 113, so jitter does not add up;
    // one at 120 is 20 late and books 136.
    if (now - pacer.nextSlot > pacer.period)
        pacer.nextSlot = now + pacer.period;
    else
        pacer.nextSlot += pacer.period;
    return true;
}

bool startPageRun(PageRun& run, const Settings& settings, const PageClock& clock, uint64_t logCapacity, int64_t now)
{
    endPageRun(run);
    const DisplayMode mode = displayModeFor(settings.Res);
    if (mode.bitsPerPixel == 0)
        return false;
    run.clock = clock;
    run.framesPresented = 0;
    run.pointer = PointerTravel{};
    // The simulated clock reads run.clock and framesPresented, so both are set before
    // startAnimation.
    const SeedClock seeds = clock.simulated ? SeedClock{simulatedSeconds, &run, 0} : SeedClock{calendarSeconds, nullptr, 0};
    run.animation = Animation{}; // the colour signs too start at +1, +1, +1
    startAnimation(run.animation, settings, mode.width, mode.height, mode.bitsPerPixel, seeds);
    const FrameImage& image = run.animation.image;
    run.rgba = image.pixels ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(image.width) * image.height, 4))
                            : nullptr;
    run.hashes = logCapacity ? static_cast<uint64_t*>(std::calloc(logCapacity, sizeof(uint64_t))) : nullptr;
    // Either allocation may have succeeded alone; endPageRun frees whichever did, along with the
    // animation.
    if (!run.rgba || (logCapacity && !run.hashes)) {
        endPageRun(run);
        return false;
    }
    run.hashCapacity = logCapacity;
    run.shownSerial = 0;
    run.pictureToShow = false;
    run.animation.present = PresentStep{presentOnPage, &run};
    // The black screen is the opening frame: the first picture comes at
    // the first animation frame.
    run.pacer = FramePacer{};
    run.pacer.nextSlot = now;
    run.running = true;
    return true;
}

bool pageAnimationFrame(PageRun& run, int64_t now)
{
    // Testing running first keeps an ended run from booking slots.
    if (!run.running || !takeFrameSlot(run.pacer, now))
        return false;
    drawAnimationFrame(run.animation);
    return true;
}

void takePageEvent(PageRun& run, const PageEvent& event)
{
    switch (event.input) {
    case PageInput::pointerMoved:
        if (pointerMoveEndsRun(run.pointer, event.x, event.y))
            run.running = false;
        break;
    case PageInput::keyPressed:
    case PageInput::pageHidden:
    case PageInput::focusLost:
        run.running = false;
        break;
    }
}

void endPageRun(PageRun& run)
{
    // Hashes are freed here, so the log must be copied out beforehand. Null pointers and zero
    // capacity make a repeated call harmless.
    run.running = false;
    endAnimation(run.animation);
    std::free(run.rgba);
    std::free(run.hashes);
    run.rgba = nullptr;
    run.hashes = nullptr;
    run.hashCapacity = 0;
}
