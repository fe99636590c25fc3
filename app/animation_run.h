// The animation run: figures deformed every second frame, morphed over 67
// frames into a new preset once they have lived long enough, until the host
// window procedure clears running.
#pragma once
#include <cstdint>

#include "core/figure.h"
#include "platform/messages.h"
#include "core/settings.h"

struct MorphState {
    Figure previous{};
    Figure target{};
    Figure current{};
    float t = 0.0f;
    float blendStep = 1.0f;
    int16_t frameCounter = 0;
};

// 0.015 as a float (bits 0x3C75C28F): a morph draws 67 frames.
constexpr float morphBlendStep = 0.015f;

extern DisplayMode displayMode;
extern int16_t pictureWidth;
extern int16_t pictureHeight;
extern HostMessage lastMessage;

// False when the display could not be opened; true after a whole run.
bool runAnimation();

// The steps of a run, for callers that drive frames themselves.
void startMorph(MorphState& state);
void advanceMorph(MorphState& state);
void chooseNextFigure(MorphState& state);
