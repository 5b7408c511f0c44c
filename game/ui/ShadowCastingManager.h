// Lets renderers cast shadows only while their bounds are inside the main camera's left and right
// frustum planes: what is off to the side casts no shadow into view worth its cost, while what is
// far ahead or behind may still throw one onto the visible ground. Checked every late update
// against the camera's pose of that frame; without a main camera nothing changes.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class ShadowCastingManager : public eng::Component {
public:
    // The renderers on this object and below it (hidden ones too) when left empty.
    std::vector<eng::Ref<eng::MeshRenderer>> Renderers;

    // Updates every renderer now; false without a main camera.
    bool Refresh();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnLateUpdate() override { Refresh(); }
};

} // namespace game
