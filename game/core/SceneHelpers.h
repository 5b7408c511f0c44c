// Small scene helpers: warming pools, hiding objects, following another object.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
}

namespace game {

struct PreloadTarget {
    std::string Target; // pooled template name
    int32_t Count = 1;
    void Fields(eng::FieldVisitor& v);
};

// At start, warms each template's pool with its count.
class AssetPreload : public eng::Component {
public:
    std::vector<PreloadTarget> PreloadTargets;
    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

// When enabled, hides Target.
class Deactivator : public eng::Component {
public:
    eng::Ref<eng::GameObject> Target;
    void Fields(eng::FieldVisitor& v) override;
    void OnEnable() override;
};

// DisableSelf() hides its own object (wired from animation events).
class SelfDisabler : public eng::Component {
public:
    static void Bind(eng::TypeBinder<SelfDisabler>& b);
    void DisableSelf();
};

// Each frame, moves to the target's position + Offset when it is elsewhere.
class SnapToObject : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    glm::vec3 Offset{0.0f};
    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;
};

} // namespace game
