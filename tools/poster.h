// The poster look of a still: the figure's chaos game run for as many points
// as the picture needs, each point counted in a grid of
// posterSubsamples x posterSubsamples cells per pixel, with a colour
// coordinate that each map pulls towards its own end of the colour signs'
// range; each cell's count tone-mapped (log density against a high
// percentile of the counts, then gamma), its mean colour taken, and every
// pixel the mean of its cells, so that edges are smoothed. Integer counts
// and sums and a fixed order of the floating-point steps make the same
// arguments give the same bytes.
#pragma once
#include <cstdint>
#include <string>

#include "core/figure.h"
#include "core/plot.h"
#include "core/settings.h"
#include "tools/image_output.h"

constexpr int32_t posterSubsamples = 2;
// Points per pixel when none are asked for.
constexpr uint64_t posterPointsPerPixel = 16;
// The largest poster: its grid takes 8 bytes a cell, 2 GiB at this size.
constexpr int64_t posterPixelLimit = 8192ll * 8192ll;
constexpr double posterGamma = 2.2;

uint64_t defaultPosterPoints(int32_t width, int32_t height);

// Told how far the points have come, now and then: done of total.
struct PosterProgress {
    void (*report)(uint64_t done, uint64_t total, void* context) = nullptr;
    void* context = nullptr;
};

// The poster of figure under bounds (as the frame's passes measured them)
// as a width x height RGB picture, the colours of the colour signs when
// onColor is on and white otherwise, at Brightness. False with a message when
// the grid cannot be had.
bool drawPoster(const Figure& figure, const Bounds& bounds, const ColourSigns& signs, const Settings& settings,
                int32_t width, int32_t height, uint64_t points, const PosterProgress& progress, RgbImage& out,
                std::string& error);
