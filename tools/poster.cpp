#include "tools/poster.h"

#include <cmath>
#include <cstdlib>
#include <vector>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/random_source.h"

namespace {

// One cell of the grid: the points that fell in it and the sum of their
// colour coordinates (0 to 255 each).
struct Cell {
    uint32_t count;
    uint32_t shade;
};

// The grid, zero until written (the system hands out zeroed pages as they
// are first touched).
struct Grid {
    Cell* cells = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

bool allocateGrid(Grid& grid, int32_t width, int32_t height)
{
    grid.width = width;
    grid.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) + 1; // and the spare
    grid.cells = static_cast<Cell*>(std::calloc(count, sizeof(Cell)));
#ifdef __linux__
    // Points land anywhere in the grid: large pages spare most of the
    // address translations.
    if (grid.cells) {
        const auto start = (reinterpret_cast<uintptr_t>(grid.cells) + 4095) & ~static_cast<uintptr_t>(4095);
        const auto end = reinterpret_cast<uintptr_t>(grid.cells + count) & ~static_cast<uintptr_t>(4095);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
    return grid.cells != nullptr;
}

// Where each map pulls the colour coordinate: the ends and two thirds of
// the range between them.
constexpr uint32_t mapShades[4] = {255, 1, 170, 85};

constexpr uint64_t progressStep = 1u << 22;
constexpr uint32_t countLimit = 1u << 24; // times 255 still fits in 32 bits

// The points of the chaos game from the seed point after seed(0), each
// counted in its cell. A cell is written lookahead points after its point,
// once a prefetch has brought it in, so that the waits for many cells
// overlap; a point off the grid (or not a number) is counted in the spare
// cell past its end.
void accumulate(const Figure& figure, const Bounds& bounds, uint64_t points, const PosterProgress& progress,
                Grid& grid)
{
    RandomSource random;
    seed(random, 0);
    uint32_t state = random.state;
    const MapThresholds thresholds = mapThresholds(figure);
    float x, y;
    seedPoint(figure, x, y);
    uint32_t shade = 128;
    const double scaleX = grid.width / static_cast<double>(bounds.spanX);
    const double scaleY = grid.height / static_cast<double>(bounds.spanY);
    const double minX = bounds.minX, minY = bounds.minY;
    const double width = grid.width, height = grid.height;
    const size_t stride = static_cast<size_t>(grid.width);
    const size_t spare = stride * static_cast<size_t>(grid.height);
    Cell* const cells = grid.cells;
    constexpr uint32_t lookahead = 16;
    size_t waiting[lookahead];
    uint32_t waitingShade[lookahead] = {};
    for (size_t& index : waiting)
        index = spare;
    const auto count = [cells](size_t index, uint32_t pointShade) {
        Cell& cell = cells[index];
        cell.shade += pointShade;
        // Far past full brightness: halved, so that neither sum wraps and
        // the mean colour stays.
        if (++cell.count == countLimit) {
            cell.count >>= 1;
            cell.shade >>= 1;
        }
    };
    for (uint64_t done = 0; done < points;) {
        const uint64_t stop = points - done < progressStep ? points : done + progressStep;
        for (; done < stop; ++done) {
            const int map = chooseMap(thresholds, nextFrom(state));
            applyMap(x, y, figure.maps[map]);
            shade = (shade + mapShades[map]) >> 1;
            const double column = (x - minX) * scaleX;
            const double row = height - (y - minY) * scaleY;
            const size_t index = column >= 0.0 && column < width && row >= 0.0 && row < height
                                     ? static_cast<size_t>(row) * stride + static_cast<size_t>(column)
                                     : spare;
            __builtin_prefetch(&cells[index], 1);
            const uint32_t slot = static_cast<uint32_t>(done) % lookahead;
            count(waiting[slot], waitingShade[slot]);
            waiting[slot] = index;
            waitingShade[slot] = shade;
        }
        if (progress.report)
            progress.report(done, points, progress.context);
    }
    for (uint32_t slot = 0; slot < lookahead; ++slot)
        count(waiting[slot], waitingShade[slot]);
}

// The count that tones map to full brightness: that of the cell at the
// 99.9th percentile of the cells that hold points (counts past 65535 are
// taken together), at least 1.
uint32_t referenceCount(const Grid& grid)
{
    std::vector<uint64_t> histogram(65537, 0);
    uint64_t filled = 0;
    const size_t count = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t n = grid.cells[i].count;
        if (n != 0) {
            ++histogram[n < 65536 ? n : 65536];
            ++filled;
        }
    }
    const uint64_t wanted = filled - filled / 1000;
    uint64_t seen = 0;
    for (uint32_t n = 1; n <= 65536; ++n) {
        seen += histogram[n];
        if (seen >= wanted && seen > 0)
            return n;
    }
    return 1;
}

// A cell's brightness from its count, 0 to 1.
double tone(uint32_t count, double reference)
{
    const double level = std::log1p(static_cast<double>(count)) / reference;
    return level >= 1.0 ? 1.0 : std::pow(level, 1.0 / posterGamma);
}

// The colour of a colour coordinate, as the saver's colour signs colour an
// intensity: a channel of sign +1 is the coordinate, of sign -1 its
// complement; all channels the same when colour is off.
void shadeColour(uint32_t shade, const ColourSigns& signs, bool colour, double rgb[3])
{
    const int16_t channelSigns[3] = {signs.redSign, signs.greenSign, signs.blueSign};
    for (int channel = 0; channel < 3; ++channel)
        rgb[channel] = !colour ? 255.0 : channelSigns[channel] < 0 ? 256.0 - shade : static_cast<double>(shade);
}

void toneMap(const Grid& grid, const ColourSigns& signs, const Settings& settings, RgbImage& out)
{
    const double reference = std::log1p(static_cast<double>(referenceCount(grid)));
    const double brightness = (static_cast<uint16_t>(settings.Brightness) & 0xFF) / 255.0;
    const bool colour = settings.onColor != 0;
    // The tones of the common counts, looked up.
    std::vector<double> tones(4096);
    for (uint32_t n = 0; n < tones.size(); ++n)
        tones[n] = tone(n, reference);
    constexpr double cellShare = 1.0 / (posterSubsamples * posterSubsamples);
    for (int32_t row = 0; row < out.height; ++row) {
        for (int32_t column = 0; column < out.width; ++column) {
            double sum[3] = {0.0, 0.0, 0.0};
            for (int32_t dy = 0; dy < posterSubsamples; ++dy) {
                const Cell* cells = grid.cells +
                                    static_cast<size_t>(row * posterSubsamples + dy) * static_cast<size_t>(grid.width) +
                                    static_cast<size_t>(column) * posterSubsamples;
                for (int32_t dx = 0; dx < posterSubsamples; ++dx) {
                    const Cell& cell = cells[dx];
                    if (cell.count == 0)
                        continue;
                    const double level = cell.count < tones.size() ? tones[cell.count] : tone(cell.count, reference);
                    double rgb[3];
                    shadeColour(cell.shade / cell.count, signs, colour, rgb);
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += rgb[channel] * level;
                }
            }
            uint8_t* pixel = &out.rgb[(static_cast<size_t>(row) * out.width + column) * 3];
            for (int channel = 0; channel < 3; ++channel) {
                const double value = sum[channel] * cellShare * brightness + 0.5;
                pixel[channel] = static_cast<uint8_t>(value >= 255.0 ? 255.0 : value);
            }
        }
    }
}

} // namespace

uint64_t defaultPosterPoints(int32_t width, int32_t height)
{
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * posterPointsPerPixel;
}

bool drawPoster(const Figure& figure, const Bounds& bounds, const ColourSigns& signs, const Settings& settings,
                int32_t width, int32_t height, uint64_t points, const PosterProgress& progress, RgbImage& out,
                std::string& error)
{
    Grid grid;
    if (!allocateGrid(grid, width * posterSubsamples, height * posterSubsamples)) {
        error = "not enough memory for the grid of a " + std::to_string(width) + "x" + std::to_string(height) +
                " poster (" + std::to_string(static_cast<uint64_t>(width) * height * posterSubsamples *
                                             posterSubsamples * sizeof(Cell) >> 20) +
                " MiB)";
        return false;
    }
    accumulate(figure, bounds, points, progress, grid);
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    toneMap(grid, signs, settings, out);
    std::free(grid.cells);
    return true;
}
