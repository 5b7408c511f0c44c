// The engine's clock for one run: frame time, scaled and unscaled, and the fixed physics step.
#pragma once
#include <cstdint>

namespace eng {

struct Time {
    float delta = 0.0f;             // scaled time of this frame (the fixed step inside a physics step)
    float unscaledDelta = 0.0f;     // real time of this frame
    float scale = 1.0f;             // time scale applied to delta
    float fixedStep = 1.0f / 60.0f; // scaled seconds per physics step
    float maxDelta = 1.0f / 3.0f;   // a slow frame never advances the game by more than this
    int maxPhysicsStepsPerFrame = 8;
    double time = 0.0; // scaled seconds since the engine started
    double unscaledTime = 0.0;
    double fixedTime = 0.0; // scaled seconds simulated by physics steps
    uint64_t frame = 0;     // frames completed
    bool inPhysicsStep = false;
    int targetFrameRate = -1; // a wish for the front end; the headless runner ignores it
};

} // namespace eng
