#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/nav/NavSystem.h"

namespace eng {

namespace {
// Moves of the object smaller than this are our own writes read back through the hierarchy.
constexpr float kMovedSq = 1e-8f;
} // namespace

void NavAgent::Fields(FieldVisitor& v) {
    v.Field("Speed", speed);
    v.Field("Acceleration", acceleration);
    v.Field("AngularSpeed", angularSpeed);
    v.Field("StoppingDistance", stoppingDistance);
    v.Field("Radius", radius);
    v.Field("Height", height);
    v.Field("UpdateRotation", updateRotation);
}

void NavAgent::OnEnable() {
    Clear();
    placed_ = false; // placed at the next step, or by the first request
    GetEngine().State<NavSystem>().AddAgent(*this);
}

void NavAgent::OnDisable() {
    Clear();
    placed_ = false;
    if (auto* nav = GetEngine().FindState<NavSystem>()) nav->RemoveAgent(*this);
}

void NavAgent::Clear() {
    DropPath();
    hasDestination_ = pending_ = offPath_ = false;
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    if (!IsActiveAndEnabled()) return false;
    NavSystem& nav = GetEngine().State<NavSystem>();
    if (!nav.HasNavMesh()) return false;
    if (!placed_ && !Place(nav, Object().Position())) return false;
    const auto mapped = nav.MapToMesh(target);
    if (!mapped) return false;
    destination_ = *mapped;
    hasDestination_ = true;
    Request(nav);
    return true;
}

void NavAgent::Request(NavSystem& nav) {
    pending_ = true;
    if (queued_) return; // keeps its place in the queue; the newest destination counts
    queued_ = true;
    nav.QueuePath(*this);
}

glm::vec3 NavAgent::Destination() const {
    if (hasDestination_) return destination_;
    return placed_ ? position_ : Object().Position();
}

void NavAgent::ResetPath() {
    Clear();
}

bool NavAgent::Warp(const glm::vec3& position) {
    if (!IsActiveAndEnabled()) return false;
    NavSystem& nav = GetEngine().State<NavSystem>();
    if (!Place(nav, position)) return false;
    DropPath();
    if (hasDestination_) Request(nav);
    return true;
}

void NavAgent::Move(const glm::vec3& offset) {
    if (!IsActiveAndEnabled()) return;
    NavSystem& nav = GetEngine().State<NavSystem>();
    if (!placed_ && !Place(nav, Object().Position())) return;
    const auto moved = nav.MoveAlongSurface(position_, position_ + offset);
    if (!moved) return;
    position_ = *moved;
    WriteTransform();
    if (!hasDestination_) return;
    offPath_ = true;
    Request(nav);
}

float NavAgent::RemainingDistance() const {
    if (!hasDestination_) return 0.0f;
    if (pending_ || !hasPath_) return std::numeric_limits<float>::infinity();
    return AlongPath();
}

bool NavAgent::Place(NavSystem& nav, const glm::vec3& from) {
    const auto p = nav.MapToMesh(from);
    lastPlace_ = {true, p.has_value(), nav.BuildCount(), from, p.value_or(glm::vec3(0.0f))};
    return Settle(lastPlace_);
}

bool NavAgent::Settle(const PlaceResult& r) {
    if (!r.found) {
        placed_ = false;
        return false;
    }
    position_ = r.at;
    placed_ = true;
    buildSeen_ = r.build;
    WriteTransform();
    return true;
}

void NavAgent::Prepare(NavSystem& nav, uint64_t buildCount) {
    const glm::vec3 actual = Object().Position();
    const bool movedByOthers = placed_ && glm::dot(actual - written_, actual - written_) > kMovedSq;
    const bool rebuilt = placed_ && buildCount != buildSeen_;
    if (!placed_ || movedByOthers || rebuilt) {
        // A search from the same point on the same mesh as the last one finds the same: an agent
        // held still off the mesh, or walked straight against its edge and put back each frame,
        // does not search again. The mesh is current here: the agent step brought it up to date.
        // The points are compared bit for bit, so an agent held at a point that is not a number
        // matches its last search too instead of searching every frame.
        const glm::vec3 from = rebuilt && !movedByOthers ? position_ : actual;
        const PlaceResult& last = lastPlace_;
        const bool same =
            last.valid && last.build == buildCount && std::memcmp(&last.from, &from, sizeof from) == 0;
        if (!(same ? Settle(last) : Place(nav, from))) {
            StandOffMesh();
            return;
        }
        if (hasDestination_ && (movedByOthers || rebuilt)) {
            offPath_ = true;
            pending_ = true;
        }
    }
    // Requests dropped from the queue while the agent was off the mesh are made again here.
    if (pending_ && !queued_) Request(nav);
}

void NavAgent::StandOffMesh() {
    // Without a mesh under it the agent stands and asks again once there is one.
    placed_ = false;
    DropPath();
    pending_ = hasDestination_;
}

void NavAgent::DropPath() {
    along_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
    hasPath_ = false;
    path_ = {};
    tail_.clear();
    next_ = 0;
}

void NavAgent::Walk(float dt) {
    // While its request waits, an agent still on its old path walks on; one put elsewhere stands.
    if (!placed_ || !hasPath_ || (pending_ && offPath_)) {
        along_ = 0.0f;
        velocity_ = glm::vec3(0.0f);
        return;
    }
    Advance(dt);
    WriteTransform();
    Turn(dt);
}

void NavAgent::ResolvePath(NavSystem& nav) {
    pending_ = false;
    offPath_ = false;
    facing_ = false;
    path_ = nav.CalculatePath(position_, destination_);
    const auto& c = path_.corners;
    if (path_.status == NavPathStatus::Invalid || c.empty()) {
        hasPath_ = false;
        path_.corners.clear();
        tail_.clear();
        next_ = 0;
        return;
    }
    tail_.assign(c.size(), 0.0f);
    for (size_t i = c.size() - 1; i-- > 0;)
        tail_[i] = tail_[i + 1] + glm::distance(c[i], c[i + 1]);
    hasPath_ = true;
    position_ = c[0];
    next_ = std::min<size_t>(1, c.size());
}

float NavAgent::AlongPath() const {
    if (next_ >= path_.corners.size()) return 0.0f;
    return glm::distance(position_, path_.corners[next_]) + tail_[next_];
}

void NavAgent::Advance(float dt) {
    const float accel = std::isfinite(acceleration) && acceleration > 0.0f ? acceleration : 0.0f;
    float target = isStopped ? 0.0f : std::max(0.0f, speed);
    // Brake so that the speed reaches zero where the stopping distance begins.
    const float brake = AlongPath() - std::max(0.0f, stoppingDistance);
    if (!(brake > 0.0f))
        target = 0.0f;
    else if (accel > 0.0f)
        target = std::min(target, std::sqrt(2.0f * accel * brake));
    along_ = accel > 0.0f ? MoveTowards(along_, target, accel * dt) : target;

    const float want = along_ * std::max(0.0f, dt);
    float left = want;
    const auto& c = path_.corners;
    while (next_ < c.size()) {
        const glm::vec3 seg = c[next_] - position_;
        const float len = glm::length(seg);
        if (len > 1e-6f) direction_ = seg / len;
        if (len <= left) {
            position_ = c[next_];
            left -= len;
            ++next_;
            continue;
        }
        position_ += direction_ * left;
        left = 0.0f;
        break;
    }
    const float moved = want - left;
    if (dt > 0.0f) {
        along_ = std::min(along_, moved / dt); // the end of the path stops the agent dead
        velocity_ = direction_ * (moved / dt);
    } else {
        velocity_ = glm::vec3(0.0f);
    }
}

void NavAgent::Turn(float dt) {
    if (!updateRotation) return;
    const glm::vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (glm::dot(flat, flat) < 1e-8f) return;
    GameObject& o = Object();
    const glm::quat current = o.Rotation();
    // Still facing along the stretch the last finished turn faced: most frames of a walk.
    if (facing_ && next_ == facedCorner_ && current == facedRotation_) return;
    const glm::quat target = LookRotation(flat);
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(current, target)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    const float step = std::max(0.0f, angularSpeed) * dt;
    facing_ = false;
    if (angle <= step) {
        o.SetRotation(target);
        facing_ = true;
        facedCorner_ = next_;
        facedRotation_ = o.Rotation();
    } else if (step > 0.0f) {
        o.SetRotation(glm::slerp(current, target, step / angle));
    }
}

void NavAgent::WriteTransform() {
    GameObject& o = Object();
    o.SetPosition(position_);
    written_ = o.Position();
}

} // namespace eng
