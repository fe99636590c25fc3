// Deformation and blending of figures.
#pragma once
#include <cstdint>

#include "core/figure.h"
#include "core/random_source.h"

// out = (1 - t) from + t to, value by value (weights included); out may be
// from or to.
void blendFigures(Figure& out, const Figure& from, const Figure& to, float t);
// Reseeds random from the clock, then makes 3 to 12 small changes to target,
// each taken from base plus a delta (scaled by intensityDeformation) that
// pushes values beyond +-1 back; the weights never change. target and base
// are distinct; base is only read.
void deformFigure(Figure& target, const Figure& base, int16_t intensityDeformation, RandomSource& random,
                  const SeedClock& clock);
