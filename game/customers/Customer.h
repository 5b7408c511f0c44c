// The walking figure every customer is: a pooled object driven by a nav agent. It is sent to a
// destination with a call for its arrival, turns its graphics smoothly towards where it walks
// (or where it was told to face) and tells its animator whether it runs. Where no path can be
// had (no navmesh under it), it walks the straight line instead, so a customer never stands lost.
#pragma once
#include <algorithm>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "game/core/PooledComponent.h"

namespace eng {
class Animator;
class NavAgent;
class ParticleEffect;
} // namespace eng

namespace game {

class Customer : public PooledComponent {
public:
    static constexpr float WalkSpeed = 4.0f;
    static constexpr float RushSpeed = 7.0f;
    static constexpr float RushAnimValue = 1.5f;
    static constexpr const char* WalkParam = "IsRunning";

    static void Bind(eng::TypeBinder<Customer>& b);
    void Fields(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> Graphic; // the visible child, turned and animated
    float RotationSpeed = 8.0f;        // fraction of the turn per second
    eng::Ref<eng::ParticleEffect> RunPs;
    // How long a look lasts when the graphics carry no animator to end it with its event.
    float WatchFallback = 2.0f;

    eng::Ref<eng::NavAgent> Agent;
    eng::Ref<eng::Animator> Anim;
    glm::quat DesiredRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool IsMoving = false;
    bool RushMode = false;
    std::function<void()> ReackCallBack;

    void SetDestination(const glm::vec3& destination, std::function<void()> ReachCallBack);
    // Stops where it stands (the arrival state is left as it is).
    void ClearDestination();
    void SetDesiredRot(const glm::quat& Rot) { DesiredRot = Rot; }
    void SetRushMode(bool Rush);
    // Skips a random share in [min, max] of the straight line to the destination.
    void BoostPath(float min, float max);
    // Puts the customer at `position` at once (no walking), standing.
    void Place(const glm::vec3& position);
    glm::vec3 Destination() const { return destination_; }

    // A look has ended (the watch animation's end event).
    virtual void WatchFinished() = 0;

    void ObjectInitiated() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

protected:
    // Starts the look animation; ends it with WatchFinished, by the animator's event or, without
    // an animator, after WatchFallback seconds.
    void PlayWatch(int32_t watchNum, const char* trigger = "Watch");
    void CancelWatch();
    glm::quat GraphicRotation() const;

private:
    void FindParts();
    bool Walking() const;
    void StepStraight(float dt);

    glm::vec3 destination_{0.0f};
    bool straight_ = false; // walking the straight line, not an agent's path
    glm::vec3 straightVelocity_{0.0f};
};

// On the animated graphics of a customer: forwards the animation events to it.
class AnimEventManager : public eng::Component {
public:
    static void Bind(eng::TypeBinder<AnimEventManager>& b);
    eng::Ref<Customer> Host;
    void OnCreate() override;
    void Watched();
};

} // namespace game
