// The changes-only nearest-neighbour scaler against the plain rule applied
// to every page pixel: the mode's screen (black, the picture at its place)
// with each page pixel showing the screen pixel under its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/linux/nearest_scale.h"

namespace {

struct Geometry {
    int32_t modeWidth, modeHeight;
    PageRect view;
    int32_t pageWidth, pageHeight;
    int32_t pictureWidth, pictureHeight, pictureX, pictureY;
    int32_t bits;
};

// Default Zoom 80 pictures on common screens; a tie-heavy 2.25 scale; a
// preview pane smaller than the mode; an odd view; 1:1; 16 bits; a picture
// larger than the mode's screen (a Zoom above 100 from the store); 1:1 at
// 16 bits, and with a picture larger than the mode's screen.
const Geometry geometries[] = {
    {640, 480, {240, 0, 1440, 1080}, 1920, 1080, 512, 384, 64, 48, 32},
    {320, 240, {240, 0, 1440, 1080}, 1920, 1080, 256, 192, 32, 24, 32},
    {800, 600, {240, 0, 1440, 1080}, 1920, 1080, 640, 480, 80, 60, 32},
    {640, 480, {240, 0, 1440, 1080}, 1920, 1080, 512, 384, 64, 48, 16},
    {320, 240, {480, 0, 2880, 2160}, 3840, 2160, 256, 192, 32, 24, 32},
    {640, 480, {90, 0, 520, 390}, 700, 390, 512, 384, 64, 48, 32},
    {800, 600, {0, 32, 1279, 959}, 1280, 1024, 640, 480, 80, 60, 32},
    {640, 480, {0, 0, 640, 480}, 640, 480, 512, 384, 64, 48, 32},
    {320, 240, {1, 2, 997, 611}, 1000, 615, 480, 360, -80, -60, 32},
    {640, 480, {0, 0, 640, 480}, 640, 480, 512, 384, 64, 48, 16},
    {320, 240, {0, 0, 320, 240}, 320, 240, 480, 360, -80, -60, 32},
};

uint32_t widened(uint32_t pixel, int32_t bits)
{
    if (bits == 32)
        return pixel;
    // Each channel's bits written twice over and cut to 8 bits, as the
    // display has always widened RGB565: 0 stays 0, the largest value gives 255.
    const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    return (r * 33 >> 2) << 16 | (g * 65 >> 4) << 8 | (b * 33 >> 2);
}

uint32_t pictureAt(const FrameImage& image, int32_t x, int32_t y)
{
    const size_t i = static_cast<size_t>(y) * image.width + x;
    return image.bitsPerPixel == 32 ? static_cast<const uint32_t*>(image.pixels)[i]
                                    : static_cast<const uint16_t*>(image.pixels)[i];
}

// The page as the rule gives it, with `outside` where the view is not.
std::vector<uint32_t> expectedPage(const Geometry& g, const FrameImage& image, uint32_t outside)
{
    std::vector<uint32_t> page(static_cast<size_t>(g.pageWidth) * g.pageHeight, outside);
    for (int32_t dy = 0; dy < g.view.height; ++dy) {
        // The centre of view row dy, (dy + 0.5) * H / view height, taken as
        // the upper row when it falls on a border.
        const double centreY = (dy + 0.5) * g.modeHeight / g.view.height;
        int32_t sy = static_cast<int32_t>(centreY);
        if (sy == centreY)
            --sy;
        for (int32_t dx = 0; dx < g.view.width; ++dx) {
            const double centreX = (dx + 0.5) * g.modeWidth / g.view.width;
            int32_t sx = static_cast<int32_t>(centreX);
            if (sx == centreX)
                --sx;
            const int32_t px = sx - g.pictureX, py = sy - g.pictureY;
            uint32_t value = 0;
            if (px >= 0 && px < image.width && py >= 0 && py < image.height)
                value = widened(pictureAt(image, px, py), g.bits);
            page[static_cast<size_t>(g.view.y + dy) * g.pageWidth + g.view.x + dx] = value;
        }
    }
    return page;
}

// The lists a painter hands on with its pictures: the pixels it cleared
// (the last picture's) and those it wrote, repeats and all.
struct PointLists {
    std::vector<int32_t> cleared, written;
};

// Sparse points, as a frame draws them; `seed` changes which. With lists,
// the image's changes list them, as the painter lists its pictures.
void drawPoints(FrameImage& image, uint32_t seed, PointLists* lists = nullptr)
{
    clearFrameImage(image);
    if (lists) {
        lists->cleared.swap(lists->written);
        lists->written.clear();
    }
    uint32_t state = seed * 2654435761u + 1;
    const int32_t count = image.width * image.height / 30;
    for (int32_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const int32_t x = static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(image.width));
        state = state * 1103515245u + 12345u;
        const int32_t y = static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(image.height));
        const size_t at = static_cast<size_t>(y) * image.width + x;
        if (lists) {
            lists->written.push_back(static_cast<int32_t>(at));
            if (i % 7 == 0)
                lists->written.push_back(static_cast<int32_t>(at)); // written twice
        }
        if (image.bitsPerPixel == 32)
            static_cast<uint32_t*>(image.pixels)[at] = state & 0xFFFFFFu;
        else
            static_cast<uint16_t*>(image.pixels)[at] = static_cast<uint16_t>(state | 1u);
    }
    const uint32_t serial = nextPictureSerial(image.changes.serial);
    image.changes = {serial, false, nullptr, 0, nullptr, 0};
    if (lists)
        image.changes = {serial,
                         true,
                         lists->cleared.data(),
                         static_cast<int32_t>(lists->cleared.size()),
                         lists->written.data(),
                         static_cast<int32_t>(lists->written.size())};
}

// The page after the redraw of each frame equals the rule applied to that
// frame, and the changed rectangles cover every page pixel that changed:
// found by comparing pictures, and from the painter's lists of pixels.
TEST(NearestScale, EveryFrameShowsTheRuleAndReportsWhatChanged)
{
    constexpr uint32_t outside = 0xAB00CDu; // never written by the scaler
    for (const bool listed : {false, true})
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(testing::Message() << g.modeWidth << "x" << g.modeHeight << "x" << g.bits << " on "
                                        << g.view.width << "x" << g.view.height << "+" << g.view.x << "+"
                                        << g.view.y << (listed ? ", listed changes" : ", compared"));
        PointLists lists;
        ScaledView scaled;
        ASSERT_TRUE(makeScaledView(scaled, g.modeWidth, g.modeHeight, g.view));
        FrameImage image = allocateFrameImage(g.pictureWidth, g.pictureHeight, g.bits);
        ShownPicture shown;
        makeShownPicture(shown, image);
        // The page starts as the display's blacking leaves it: black view.
        std::vector<uint32_t> page = expectedPage(g, image, outside);
        constexpr uint32_t seeds[] = {3, 3, 10, 17}; // frame 1 like frame 0: nothing changes
        for (uint32_t frame = 0; frame < 4; ++frame) {
            drawPoints(image, seeds[frame], listed ? &lists : nullptr);
            if (listed && frame == 1) // a repeat, which the painter lists as changing nothing
                image.changes.clearedCount = image.changes.writtenCount = 0;
            const std::vector<uint32_t> before = page;
            ChangedRects changed;
            redrawChangedPicture(scaled, image, g.pictureX, g.pictureY, shown, page.data(), g.pageWidth * 4,
                                 changed);
            ASSERT_EQ(page, expectedPage(g, image, outside)) << "frame " << frame;
            std::vector<bool> covered(page.size(), false);
            for (int i = 0; i < changed.count; ++i) {
                const PageRect& r = changed.rect[i];
                ASSERT_GE(r.x, g.view.x);
                ASSERT_GE(r.y, g.view.y);
                ASSERT_LE(r.x + r.width, g.view.x + g.view.width);
                ASSERT_LE(r.y + r.height, g.view.y + g.view.height);
                for (int32_t y = r.y; y < r.y + r.height; ++y)
                    for (int32_t x = r.x; x < r.x + r.width; ++x)
                        covered[static_cast<size_t>(y) * g.pageWidth + x] = true;
            }
            size_t changedPixels = 0;
            for (size_t i = 0; i < page.size(); ++i) {
                if (page[i] != before[i]) {
                    ++changedPixels;
                    ASSERT_TRUE(covered[i]) << "frame " << frame << ": page pixel " << i << " changed unreported";
                }
            }
            if (frame == 1)
                EXPECT_EQ(changed.count, 0) << "an unchanged picture sends nothing";
            else
                EXPECT_GT(changedPixels, 0u);
        }
        freeFrameImage(image);
        freeShownPicture(shown);
    }
}

// An invalid shown picture (a new window surface) redraws all of it, even
// where the picture equals what was shown.
TEST(NearestScale, AnInvalidShownPictureRedrawsEverything)
{
    const Geometry& g = geometries[0];
    ScaledView scaled;
    ASSERT_TRUE(makeScaledView(scaled, g.modeWidth, g.modeHeight, g.view));
    FrameImage image = allocateFrameImage(g.pictureWidth, g.pictureHeight, g.bits);
    ShownPicture shown;
    makeShownPicture(shown, image);
    drawPoints(image, 5);
    std::vector<uint32_t> page(static_cast<size_t>(g.pageWidth) * g.pageHeight, 0);
    ChangedRects changed;
    redrawChangedPicture(scaled, image, g.pictureX, g.pictureY, shown, page.data(), g.pageWidth * 4, changed);
    std::fill(page.begin(), page.end(), 0x123456u); // the surface was fetched anew
    shown.valid = false;
    redrawChangedPicture(scaled, image, g.pictureX, g.pictureY, shown, page.data(), g.pageWidth * 4, changed);
    std::vector<uint32_t> expected = expectedPage(g, image, 0x123456u);
    // Outside the picture's rectangle the display blacks the new surface itself.
    for (size_t i = 0; i < page.size(); ++i)
        if (expected[i] == 0)
            expected[i] = page[i];
    EXPECT_EQ(page, expected);
    EXPECT_GT(changed.count, 0);
    freeFrameImage(image);
    freeShownPicture(shown);
}

// Pictures with lists redrawn onto a page that starts as the display's
// blacking leaves it.
struct ListedRun {
    const Geometry& g;
    ScaledView scaled;
    FrameImage image;
    ShownPicture shown;
    std::vector<uint32_t> page;
    PointLists lists;

    explicit ListedRun(const Geometry& geometry)
        : g(geometry), image(allocateFrameImage(g.pictureWidth, g.pictureHeight, g.bits))
    {
        EXPECT_TRUE(makeScaledView(scaled, g.modeWidth, g.modeHeight, g.view));
        EXPECT_TRUE(makeShownPicture(shown, image));
        page = expectedPage(g, image, 0);
    }
    ~ListedRun()
    {
        freeFrameImage(image);
        freeShownPicture(shown);
    }
    void redraw()
    {
        ChangedRects changed;
        redrawChangedPicture(scaled, image, g.pictureX, g.pictureY, shown, page.data(), g.pageWidth * 4, changed);
    }
    bool showsTheRule() const { return page == expectedPage(g, image, 0); }
};

// Lists that start from a picture the page never showed (one drawn but not
// presented) do not tell what the page lacks: the pictures are compared.
TEST(NearestScale, ListsAfterAPictureNotShownAreNotTrusted)
{
    for (const Geometry& g : {geometries[2], geometries[3]}) {
        SCOPED_TRACE(testing::Message() << g.modeWidth << "x" << g.modeHeight << "x" << g.bits);
        ListedRun run(g);
        drawPoints(run.image, 4, &run.lists);
        run.redraw();
        drawPoints(run.image, 8, &run.lists); // not shown
        drawPoints(run.image, 12, &run.lists);
        run.redraw();
        EXPECT_TRUE(run.showsTheRule());
    }
}

// Frames with lists and without in the orders a run gives them; after each
// frame shown the page is the rule's. A frame not shown is drawn into the
// image only, so that the next one's serial skips one.
TEST(NearestScale, ListsAndComparisonsTakeOverFromEachOther)
{
    enum Kind { listed, unlisted, notShown };
    struct Sequence {
        const char* name;
        Kind frames[5];
    };
    const Sequence sequences[] = {
        {"listed, then unlisted", {listed, listed, listed, unlisted, listed}},
        {"listed, a serial skipped, listed", {listed, listed, notShown, listed, listed}},
        {"unlisted, then listed", {unlisted, unlisted, listed, listed, unlisted}},
    };
    for (const Geometry& g : {geometries[0], geometries[3], geometries[8]})
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(testing::Message() << g.modeWidth << "x" << g.modeHeight << "x" << g.bits << ": "
                                        << sequence.name);
        ListedRun run(g);
        uint32_t seed = 21;
        for (const Kind kind : sequence.frames) {
            drawPoints(run.image, seed++, &run.lists);
            if (kind == unlisted)
                run.image.changes.listed = false;
            if (kind == notShown)
                continue;
            run.redraw();
            ASSERT_TRUE(run.showsTheRule()) << "frame seed " << seed - 1;
        }
    }
}

// The copy to compare with is written only where a comparison will need
// it: a run whose pictures all list their changes, the first drawn whole
// included, leaves it as it was made (never written, so never resident);
// one unlisted picture, drawn whole, is kept for the next to be compared
// with.
TEST(NearestScale, TheCopyIsKeptOnlyForPicturesThatListNothing)
{
    const auto copyWritten = [](const ShownPicture& shown) {
        const auto* bytes = static_cast<const uint8_t*>(shown.image.pixels);
        const size_t size = frameImageBytes(shown.image);
        return std::any_of(bytes, bytes + size, [](uint8_t b) { return b != 0; });
    };
    for (const Geometry& g : {geometries[0], geometries[3], geometries[8]}) {
        SCOPED_TRACE(testing::Message() << g.modeWidth << "x" << g.modeHeight << "x" << g.bits);
        ListedRun listedRun(g);
        for (uint32_t seed = 40; seed < 44; ++seed) {
            drawPoints(listedRun.image, seed, &listedRun.lists);
            listedRun.redraw();
            ASSERT_TRUE(listedRun.showsTheRule());
        }
        EXPECT_FALSE(copyWritten(listedRun.shown));
        EXPECT_FALSE(listedRun.shown.holdsPicture);

        ListedRun unlistedRun(g);
        drawPoints(unlistedRun.image, 50, &unlistedRun.lists);
        unlistedRun.image.changes.listed = false;
        unlistedRun.redraw();
        EXPECT_TRUE(copyWritten(unlistedRun.shown));
        EXPECT_TRUE(unlistedRun.shown.holdsPicture);
    }
}

// Lists that follow the picture shown are trusted: a pixel that changed
// without being listed is not redrawn (the painter never leaves one). The
// serials count on across their wrap, which skips 0.
TEST(NearestScale, ListsThatFollowThePictureShownAreTrusted)
{
    struct SerialCase {
        uint32_t before;           // the image's serial before the first picture
        uint32_t listedSerials[3]; // those of the pictures after it
    };
    const SerialCase cases[] = {{0, {2, 3, 4}}, {0xFFFFFFFEu, {1, 2, 3}}, {0xFFFFFFFDu, {0xFFFFFFFFu, 1, 2}}};
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial before " << c.before);
        ListedRun run(geometries[0]);
        run.image.changes.serial = c.before;
        uint32_t seed = 40;
        drawPoints(run.image, seed++, &run.lists);
        run.redraw();
        for (const uint32_t serial : c.listedSerials) {
            drawPoints(run.image, seed++, &run.lists);
            ASSERT_EQ(run.image.changes.serial, serial);
            // A pixel outside both lists, lit behind their back.
            std::vector<bool> inLists(static_cast<size_t>(run.image.width) * run.image.height, false);
            for (const std::vector<int32_t>* list : {&run.lists.cleared, &run.lists.written})
                for (const int32_t i : *list)
                    inLists[i] = true;
            size_t hidden = inLists.size() / 2;
            while (inLists[hidden])
                ++hidden;
            auto* pixels = static_cast<uint32_t*>(run.image.pixels);
            pixels[hidden] = 0xFFFFFFu;
            run.redraw();
            pixels[hidden] = 0;
            EXPECT_TRUE(run.showsTheRule()) << "serial " << serial;
        }
    }
}

TEST(NearestScale, SidesThatAreNotPositiveMapNothing)
{
    ScaledView scaled;
    EXPECT_FALSE(makeScaledView(scaled, 0, 480, {0, 0, 1920, 1080}));
    EXPECT_FALSE(makeScaledView(scaled, 640, 480, {0, 0, 1920, 0}));
}

} // namespace
