// Where the time of recent frames went, measured by the front end around the engine's phases.
#pragma once
#include <array>
#include <cstdint>

namespace app::desktop {

struct FrameProfile {
    static constexpr int kHistory = 120;

    float frameMs = 0;   // wall time between frames
    float physicsMs = 0; // the physics steps of the last frame
    float updateMs = 0;  // per-frame hooks, timed calls, routines, animation, late hooks
    float renderMs = 0;  // drawing, until the commands are queued
    int physicsSteps = 0;
    std::array<float, kHistory> history{}; // frame times, oldest first after `next`
    int next = 0;
    uint64_t frames = 0;

    void AddFrame(float ms) {
        frameMs = ms;
        history[static_cast<size_t>(next)] = ms;
        next = (next + 1) % kHistory;
        ++frames;
    }
    float MeanMs() const {
        const int n = frames < kHistory ? static_cast<int>(frames) : kHistory;
        float sum = 0;
        for (int i = 0; i < n; ++i)
            sum += history[static_cast<size_t>(i)];
        return n ? sum / static_cast<float>(n) : 0.0f;
    }
};

} // namespace app::desktop
