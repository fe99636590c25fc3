// The pointer-move rule that ends a run: a move of more than two pixels
// along either axis from where the pointer was last seen. The first
// position seen is only remembered, so that a pointer resting anywhere
// when the run starts does not end it.
#pragma once
#include <cstdint>

struct PointerTravel {
    bool seen = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

// Takes the pointer at (x, y): true when the move from the last position
// seen is more than two pixels along either axis. The position is kept
// either way.
bool pointerMoveEndsRun(PointerTravel& travel, int32_t x, int32_t y);
