// Walks the player along a navigation path by code (the overworld arrival, scripted moves): input
// is off during the walk, and the caller plugs it back in after `DestinationReached`.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class PlayerControllerNavMesh : public eng::Component {
public:
    static constexpr float FirstSampleRadius = 0.1f;
    static constexpr float SampleStep = 0.5f;
    static constexpr float MaxSampleRadius = 20.0f;

    float stopDistance = 0.5f;
    eng::Ref<eng::GameObject> targetPosition;
    eng::Event<> DestinationReached;
    bool IsMoving = false;

    void SetDestination(glm::vec3 position);
    void SetDestination();
    void Stop();

    void Fields(eng::FieldVisitor& v) override;

private:
    eng::Routine Walk(std::vector<glm::vec3> corners);
    eng::RoutineHandle walk_ = 0;
};

} // namespace game
