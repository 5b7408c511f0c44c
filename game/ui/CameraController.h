// The camera rig: follows a target with a critically damped motion, looks ahead of it in its
// direction of travel, and zooms along the camera's view direction. The carrier it returns to
// (the player) is the main controller; whoever owns that carrier hands over its transform, its
// camera velocity and how to switch its input.
#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class CameraController : public eng::Component {
public:
    using MoveDir = std::function<glm::vec3()>;
    using Plug = std::function<void(bool)>;

    static CameraController* Instance(eng::Engine& engine);

    eng::Ref<eng::GameObject> Target;
    MoveDir TargetMoveDir;
    float FollowSpeed = 0.15f;
    glm::vec3 StartOffset{0.0f};
    glm::vec3 Velocity{0.0f};
    glm::vec3 CustomeOffset{0.0f};
    float ZoomAmount = 1.0f;
    glm::vec3 CamFaceDirection{0.0f};

    // The main carrier: what the rig returns to, and whose input a focus switches off.
    struct Main {
        eng::Ref<eng::GameObject> target;
        MoveDir moveDir;
        Plug plug;
    } MainController;
    eng::Ref<eng::GameObject> DefaultTarget; // followed from the start when set in content

    void SetTarget(eng::Ref<eng::GameObject> target, bool CalculateOffset, MoveDir ForwardV);
    void SetZoomAmount(float Amount);
    void SetZoomAmount(float Amount, float Duration);
    void ResetZoom();
    void SetCustomeOffset(const glm::vec3& Offset) { CustomeOffset = Offset; }
    void SetMainController(eng::Ref<eng::GameObject> target, MoveDir moveDir, Plug plug);
    void BackToMain();
    void PlugMain(bool Plug);
    void Snap();
    glm::vec3 DesiredPosition() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;
};

} // namespace game
