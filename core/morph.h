// Deformation and blending of figures.
#pragma once

#include "core/figure.h"

// out = (1 - t) from + t to, value by value (weights included); out may be
// from or to.
void blendFigures(Figure& out, const Figure& from, const Figure& to, float t);
// Reseeds from the clock, then makes 3 to 12 small changes to target, each
// taken from base plus a delta that pushes values beyond +-1 back; the
// weights never change. target and base are distinct; base is only read.
void deformFigure(Figure& target, const Figure& base);
