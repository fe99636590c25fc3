// The engine linked on its own, every object of the core library included:
// the link fails if any part of the core calls a function that only a
// platform (or the shared program) provides. Run, it draws the first frame
// of the default run from the core alone and compares it with the reference.
#include <cstdint>
#include <cstdio>

#include "core/frame_image.h"
#include "core/plot.h"
#include "core/random_source.h"
#include "core/settings.h"

int main()
{
    // Frame 1 of the default run: the preset that clock second 1000000000
    // picks, undeformed, at 512 x 384 x 32 (Zoom 80 of Res 1).
    constexpr uint64_t referenceFrame1 = 0x61d928a9e3eea309ull;
    const Settings settings;
    RandomSource random;
    seed(random, 1000000000u);
    const Figure& figure = FigurePresets[next(random) % presetCount];
    Bounds bounds;
    FrameImage image = allocateFrameImage(512, 384, 32);
    if (!image.pixels)
        return 2;
    measureBounds(figure, settings, random, bounds);
    plotFigure(figure, settings, bounds, ColourSigns{}, random, image);
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    const auto* bytes = static_cast<const unsigned char*>(image.pixels);
    for (size_t i = 0; i < frameImageBytes(image); ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    freeFrameImage(image);
    std::printf("core alone: frame 1 %016llx\n", static_cast<unsigned long long>(hash));
    return hash == referenceFrame1 ? 0 : 1;
}
