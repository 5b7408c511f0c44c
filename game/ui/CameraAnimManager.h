// The opening camera flight of a world: the camera waits at the opening shot until the first touch,
// then the first start of the installation plays the opening scene and drops the camera into play;
// later starts only drop it.
#pragma once
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"

namespace game {

class CameraAnimManager : public eng::Component {
public:
    static constexpr const char* SeenMermaidKey = "SeenMermaid";
    static constexpr float MermaidToDrop = 2.0f;
    static constexpr float EventProgress = 0.7f;

    static CameraAnimManager* Instance(eng::Engine& engine);

    glm::vec3 CameraStartPos{0.0f};
    glm::vec3 StartEuler{0.0f};
    eng::Ref<eng::GameObject> TargetCamera;
    eng::Curve TransitionCurve = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    eng::Ref<eng::ClipPlayer> Mermaid;
    eng::Ref<eng::ClipPlayer> Anim; // the opening flight; its events call AnimateMermaid
    eng::Event<> OnAnimateEnd;
    glm::vec3 BasePos{0.0f};
    glm::quat BaseRot{1.0f, 0.0f, 0.0f, 0.0f};

    bool SeenMermaid() const;
    bool IsWaitingForTouch() const { return waiting_; }
    bool IsDropping() const { return dropping_; }

    void OnFirstTouch();
    void AnimateMermaid();
    void BringBack();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    eng::Routine Begin();
    eng::Routine Drop(bool withEvent);
    bool waiting_ = false;
    bool dropping_ = false;
};

} // namespace game
