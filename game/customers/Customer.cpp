/*
 * Walks a pooled figure to a goal and calls back on arrival. SetDestination chooses between the
 * agent's path and a straight line, and OnUpdate then carries the walk: it steps or reads the
 * velocity, sets the walk flag, tests for arrival and turns the graphics. Both ways share
 * destination_ and the arrival call. OnDisable drops the walk, so a figure taken from the pool
 * again brings no old call with it. A look started by PlayWatch ends in WatchFinished, through
 * AnimEventManager or a timer.
 */
#include "game/customers/Customer.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEffect.h"

namespace game {

namespace {
constexpr float kArriveDistance = 0.05f; // straight-line walks end this close to the goal
}

void Customer::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    eng::FieldRef(v, "Graphic", Graphic);
    v.Value("RotationSpeed", RotationSpeed);
    eng::FieldRef(v, "RunPs", RunPs);
    v.Value("WatchFallback", WatchFallback);
}

void Customer::Bind(eng::TypeBinder<Customer>& b) {
    b.Op("WatchFinished", &Customer::WatchFinished);
    b.Op("ClearDestination", &Customer::ClearDestination);
}

// Fills only the references that are still empty, so it can run at creation and again on each
// enable without replacing parts set beforehand.
void Customer::FindParts() {
    if (!Agent) Agent = Object().GetComponent<eng::NavAgent>();
    // OnUpdate turns the graphics itself; an agent turning the object too would add a second
    // rotation.
    if (auto* a = Agent.Get()) a->updateRotation = false;
    if (!Anim) {
        eng::GameObject* g = Graphic.Get();
        Anim = g ? g->GetComponentInChildren<eng::Animator>(true)
                 : Object().GetComponentInChildren<eng::Animator>(true);
    }
}

void Customer::ObjectInitiated() {
    FindParts();
}

void Customer::OnEnable() {
    FindParts();
    // Starting from the present rotation keeps a reused figure from turning towards the facing of
    // its last use.
    DesiredRot = GraphicRotation();
}

void Customer::OnDisable() {
    SetRushMode(false);
    CancelWatch();
    IsMoving = false;
    straight_ = false;
    ReackCallBack = nullptr;
    PooledComponent::OnDisable();
}

glm::quat Customer::GraphicRotation() const {
    const eng::GameObject* g = Graphic.Get();
    return g ? g->LocalRotation() : Object().LocalRotation();
}

// A new destination replaces the pending arrival call, so the call of an unfinished walk is never
// made.
void Customer::SetDestination(const glm::vec3& destination, std::function<void()> ReachCallBack) {
    IsMoving = true;
    ReackCallBack = std::move(ReachCallBack);
    destination_ = destination;
    eng::NavAgent* agent = Agent.Get();
    straight_ = !(agent && agent->IsActiveAndEnabled() && agent->SetDestination(destination));
    // Drops any path the agent still follows, which would otherwise pull against the straight
    // steps.
    if (agent && straight_) agent->ResetPath();
}

// IsMoving and the arrival call stay set, so a walking customer without an agent counts as arrived
// in the next OnUpdate and makes its call.
void Customer::ClearDestination() {
    destination_ = Object().Position();
    straight_ = false;
    straightVelocity_ = glm::vec3(0.0f);
    if (eng::NavAgent* agent = Agent.Get(); agent && agent->IsActiveAndEnabled()) {
        if (!agent->SetDestination(destination_)) agent->ResetPath();
    }
}

void Customer::Place(const glm::vec3& position) {
    eng::NavAgent* agent = Agent.Get();
    if (!(agent && agent->IsActiveAndEnabled() && agent->Warp(position))) Object().SetPosition(position);
    // Read back from the object, so the stored goal matches where the customer really ended up.
    destination_ = Object().Position();
    straight_ = false;
}

void Customer::SetRushMode(bool Rush) {
    RushMode = Rush;
    if (auto* a = Anim.Get()) a->SetFloat("RushValue", Rush ? RushAnimValue : 1.0f);
    if (auto* agent = Agent.Get()) agent->speed = Rush ? RushSpeed : WalkSpeed;
}

// With the goal 10 units away and a drawn share of 0.3, the customer jumps 3 units ahead and walks
// on from there. The destination and arrival call stay as they are.
void Customer::BoostPath(float min, float max) {
    const float f = GetEngine().GetRandom().Range(min, max);
    const glm::vec3 offset = (destination_ - Object().Position()) * f;
    eng::NavAgent* agent = Agent.Get();
    if (!straight_ && agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh())
        agent->Move(offset);
    else
        Object().SetPosition(Object().Position() + offset);
}

bool Customer::Walking() const {
    return straight_ ? glm::length(straightVelocity_) > 0.0f : false;
}

void Customer::StepStraight(float dt) {
    const float speed = Agent.Get() ? Agent.Get()->speed : (RushMode ? RushSpeed : WalkSpeed);
    const glm::vec3 at = Object().Position();
    const glm::vec3 next = eng::MoveTowards(at, destination_, speed * dt);
    // Taken from the distance really covered, so a last step cut short at the goal reports a lower
    // speed. A zero frame time gives zero instead of a division by zero.
    straightVelocity_ = dt > 0.0f ? (next - at) / dt : glm::vec3(0.0f);
    Object().SetPosition(next);
}

void Customer::OnUpdate() {
    const float dt = GetEngine().GetTime().delta;
    eng::NavAgent* agent = Agent.Get();
    glm::vec3 velocity(0.0f);
    if (IsMoving && straight_) {
        StepStraight(dt);
        velocity = straightVelocity_;
    } else if (agent) {
        velocity = agent->Velocity();
    }
    // The squared speed is compared, so walking starts at about 0.32 units per second.
    if (auto* a = Anim.Get()) a->SetBool(WalkParam, glm::dot(velocity, velocity) > 0.1f);
    if (IsMoving) {
        bool arrived = false;
        if (straight_) {
            arrived = glm::length(destination_ - Object().Position()) <= kArriveDistance;
        } else if (agent && !agent->PathPending()) {
            arrived = agent->RemainingDistance() <= agent->stoppingDistance + kArriveDistance;
        } else if (!agent) {
            arrived = true;
        }
        glm::vec3 flat(velocity.x, 0.0f, velocity.z);
        // Height is ignored to keep the figure upright, and a near-zero velocity is skipped
        // because normalizing it gives no usable direction.
        if (glm::dot(flat, flat) > 1e-6f) DesiredRot = eng::LookRotation(glm::normalize(flat));
        if (arrived) {
            // The walk is closed before the call: clearing these afterwards would cancel a new
            // walk that the call had begun.
            IsMoving = false;
            straight_ = false;
            straightVelocity_ = glm::vec3(0.0f);
            if (ReackCallBack) {
                // The call may send the customer on at once, which sets a new one.
                auto call = ReackCallBack;
                call();
            }
        }
    }
    // Runs while standing too, so a facing set by SetDesiredRot is still reached. At speed 8 and a
    // frame of 0.05 seconds it covers 40% of the remaining turn; the cap at 1 prevents overshoot
    // on long frames.
    if (eng::GameObject* g = Graphic.Get())
        g->SetLocalRotation(glm::slerp(g->LocalRotation(), DesiredRot, std::min(RotationSpeed * dt, 1.0f)));
}

void Customer::PlayWatch(int32_t watchNum, const char* trigger) {
    eng::Animator* a = Anim.Get();
    if (a && a->Controller()) {
        // The number is set before the trigger, so it is in place when the trigger is acted on.
        a->SetInt("WatchNum", watchNum);
        a->SetTrigger(trigger);
        return;
    }
    Invoke("WatchFallback", WatchFallback, [this] { WatchFinished(); });
}

// Stops only the timer; a trigger already given to the animator is not taken back.
void Customer::CancelWatch() {
    CancelInvoke("WatchFallback");
}

void AnimEventManager::Bind(eng::TypeBinder<AnimEventManager>& b) {
    b.Op("Watched", &AnimEventManager::Watched);
    b.Op("PlugPlayer", [](AnimEventManager&) {});
    b.Op("CloseTab", [](AnimEventManager&) {});
}

void AnimEventManager::OnCreate() {
    // A Host set beforehand is kept; otherwise the nearest lookup is through the parents, since
    // this sits on the graphics below the customer.
    if (!Host) Host = Object().GetComponentInParent<Customer>();
}

void AnimEventManager::Watched() {
    if (Customer* host = Host.Get()) host->WatchFinished();
}

} // namespace game
