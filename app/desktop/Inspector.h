// The developer inspector behind F1: the scene tree with every component's fields (edits write
// back), the preference store, and frame and physics times. It only reads unless a value is edited.
#pragma once
#include <string>

#include "engine/core/Handle.h"

namespace eng {
class Engine;
class GameObject;
} // namespace eng

namespace app::desktop {

struct FrameProfile;
struct RenderOptions;
struct RenderStats;
struct UiViewStats;

struct InspectorContext {
    const FrameProfile& profile;
    const RenderStats& render;
    const UiViewStats& ui;
    const std::string& renderer;
    bool audioOpen;
    RenderOptions& options; // switched from the Frame window
    int samples;            // multisampling of the window
};

class Inspector {
public:
    bool visible = false;
    void Draw(eng::Engine& engine, const InspectorContext& context);

private:
    void Tree(eng::GameObject& object);
    void Details(eng::Engine& engine);
    eng::Handle selected_{};
};

} // namespace app::desktop
