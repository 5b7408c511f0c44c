// Taps on scene objects. The front end turns a pointer's press and its release into screen rays
// through the camera and hands them here (after the interface had its turn: a press on a UI
// element is not passed on). A release over the object the press was over is a tap: every active
// and enabled component of the object holding the hit collider hears OnPointerTap.
// engine.State<ColliderTaps>(); rays go through the engine's PhysicsWorld.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Shapes.h"

namespace eng {
class Engine;
class GameObject;
} // namespace eng

namespace game {

struct TapSettings {
    float maxDistance = std::numeric_limits<float>::infinity();
    uint32_t layerMask = eng::kAllLayers;
    // Off by default: pads and the figure's catch zone are wide triggers that would swallow taps.
    bool includeTriggers = false;
};

class ColliderTaps {
public:
    explicit ColliderTaps(eng::Engine& engine) : engine_(engine) {}
    ColliderTaps(const ColliderTaps&) = delete;
    ColliderTaps& operator=(const ColliderTaps&) = delete;

    TapSettings settings;

    void Press(int pointerId, const eng::Ray& ray);
    // The object tapped, or nullptr when the release is over another object, over nothing, or
    // the pointer was never pressed over an object.
    eng::GameObject* Release(int pointerId, const eng::Ray& ray);
    void Cancel(int pointerId);
    // The object whose collider is nearest along the ray.
    eng::GameObject* ObjectUnder(const eng::Ray& ray) const;

private:
    struct Pressed {
        int pointerId;
        eng::Ref<eng::GameObject> object;
    };
    eng::Engine& engine_;
    std::vector<Pressed> pressed_;
};

// Tells every active and enabled component of `object` that it was tapped.
void SendPointerTap(eng::GameObject& object);

} // namespace game
