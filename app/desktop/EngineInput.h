// Feeds the desktop's pointer and key events into the engine's input module, and keeps the
// engine's two views of the screen size (render and input) equal to the window's drawable size.
#pragma once
#include <map>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "app/desktop/InputBridge.h"

namespace eng {
class Engine;
}

namespace app::desktop {

// The default sink of the windowed game. The bridge's mouse (id 0) becomes the engine's mouse
// pointer (eng::kMousePointerId); fingers get the smallest free engine id from 0 up while they are
// down, as phones number touches.
class EngineInputSink final : public InputSink {
public:
    explicit EngineInputSink(eng::Engine& engine) : engine_(engine) {}

    void OnPointer(const PointerEvent& e) override;
    void OnKey(std::string_view key, bool down) override;
    // Releases every held pointer where it last was and every held key.
    void OnReleaseAll() override;

    size_t HeldPointers() const { return held_.size(); }

private:
    struct Held {
        int engineId;
        glm::vec2 position;
    };
    int EngineIdFor(int64_t desktopId) const;

    eng::Engine& engine_;
    std::map<int64_t, Held> held_; // by the bridge's id
    std::set<std::string> keys_;
};

// Writes `drawable` (pixels) as the screen size of both eng::Screen and eng::Input, the one
// place either is written from the desktop.
void ApplyScreenSize(eng::Engine& engine, glm::ivec2 drawable);

} // namespace app::desktop
