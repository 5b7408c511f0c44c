/*
 * Moves pooled items between holders by flights that run as routines. Create takes an instance
 * from the pool and Spawned readies it; GoTo then starts LevelFlight or HighArc, which both keep
 * their clock and moving target in a FlightTrack. flightSerial_ settles who may place the item:
 * GoTo and Deactive raise it, and a flight that finds it changed after calling out leaves the item
 * alone. CurrentGo is cleared before those calls, so a callback can start the next flight at once.
 */
#include "game/items/Item.h"

#include <algorithm>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Pool.h"

namespace game {

Item* Item::Create(const std::string& templateName, eng::GameObject* Parent, const glm::vec3& Pos) {
    auto* pooled = Pool::Of(templateName).Get(Parent, Pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
    auto* item = dynamic_cast<Item*>(pooled);
    if (!item) {
        // A pooled component that is not an Item is hidden again, since the caller gets no pointer
        // through which to do it.
        if (pooled) pooled->Object().SetActive(false);
        return nullptr;
    }
    item->Spawned();
    return item;
}

void Item::Spawned() {
    OnArrive = nullptr;
    ActivateCol(true);
    OnSpawn();
}

void Item::OnCreate() {
    rb = Object().GetComponent<eng::Rigidbody>();
    // A collider that is already set is kept; the lookup only fills an empty reference.
    if (!Col) Col = Object().GetComponent<eng::Collider>();
}

void Item::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    v.Enum("Type", Type, std::span<const std::string_view>(ItemTypeNames()));
    v.Value("PickDuration", PickDuration);
    v.Value("ArcAmount", ArcAmount);
    v.Value("IsConsumable", IsConsumable);
    eng::FieldRef(v, "Graphics", Graphics);
    v.Value("SizeCurve", SizeCurve);
    v.Value("HeightCurve", HeightCurve);
    eng::FieldRef(v, "Col", Col);
}

// The two directions differ: switching off also makes the body kinematic, but switching on leaves
// it so. A caller that wants physics to move the item again has to clear isKinematic.
void Item::ActivateCol(bool Active) {
    if (eng::Collider* c = Col.Get()) c->SetEnabled(Active);
    if (!Active)
        if (eng::Rigidbody* body = rb.Get()) body->isKinematic = true;
}

void Item::Deactive() {
    // Raised even when no flight runs: a flight that calls this from its own callback has already
    // cleared CurrentGo, and only the new serial keeps it from placing the hidden item.
    ++flightSerial_;
    if (CurrentGo) StopRoutine(CurrentGo);
    CurrentGo = 0;
    Object().SetActive(false);
}

void Item::Consume(Carrier&) {
    Deactive();
}

void Item::Picked() {
    CancelInvoke();
    if (OnPick) {
        // Moved out and cleared before the call, so the callback may set a new OnPick without it
        // being wiped afterwards.
        Callback fn = std::move(OnPick);
        OnPick = nullptr;
        fn(*this);
    }
}

bool Item::IsFlying() const {
    return CurrentGo != 0 && IsRoutineRunning(CurrentGo);
}

void Item::GoTo(eng::GameObject* Parent, const glm::vec3& Pos, Callback callback, float SizeIncreaseAmount,
                float TargetHeight, bool CheckWater) {
    if (CurrentGo) StopRoutine(CurrentGo);
    CurrentGo = 0;
    OnArrive = std::move(callback);
    // Taken before the start, so a flight begun inside StartRoutine shows up as a different serial
    // and its handle is not overwritten below.
    const uint32_t mine = ++flightSerial_;
    eng::Ref<eng::GameObject> parent(Parent);
    // A hidden item cannot run a flight; it stays where it is and never calls back.
    if (!Object().ActiveInHierarchy()) return;
    // The first step runs inside StartRoutine, and a flight of no duration lands (and may start
    // the next flight from its callback) before the handle comes back.
    const eng::RoutineHandle h =
        StartRoutine(TargetHeight != 0.0f ? HighArc(parent, Pos, SizeIncreaseAmount, TargetHeight, CheckWater)
                                          : LevelFlight(parent, Pos, SizeIncreaseAmount));
    if (flightSerial_ == mine && h && IsRoutineRunning(h)) CurrentGo = h;
}

namespace {
// What both routes share: where the flight started, the scale it swells from, the clock and the
// landing point, which follows a moving holder. A holder that is gone keeps its last known place;
// the world root is the origin.
class FlightTrack {
public:
    FlightTrack(eng::GameObject& self, eng::Ref<eng::GameObject> parent, const glm::vec3& pos, float duration)
        : start(self.Position()), s0(self.LocalScale().x), parent_(parent),
          hadParent_(static_cast<bool>(parent)), pos_(pos), duration_(std::max(duration, 0.0f)),
          base_(parent ? parent->Position() : glm::vec3(0.0f)) {}

    // Moves the clock on by one frame; the fraction of the flight done.
    float Advance(float delta) {
        // Capped at the duration so the last step lands exactly on 1: with 0.5 s, 0.49 done and a
        // frame of 0.02, the clock reads 0.5 and Done is true. A duration of 0 gives 1 on the
        // first step.
        elapsed_ = std::min(elapsed_ + delta, duration_);
        u = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
        return u;
    }
    bool Done() const { return elapsed_ >= duration_; }
    glm::vec3 Target() {
        if (eng::GameObject* p = parent_.Get())
            base_ = p->Position();
        else if (!hadParent_)
            base_ = glm::vec3(0.0f);
        return base_ + pos_;
    }
    void Swell(eng::GameObject& self, const eng::Curve& size, float increase) const {
        // Needs Advance first, which sets u. The scale is uniform, built from the x scale at the
        // start: s0 of 1, a curve value of 0.5 and an increase of 0.4 give 1.2.
        self.SetLocalScale(glm::vec3(s0 + size.Evaluate(u) * increase));
    }
    void Land(eng::GameObject& self) const {
        self.SetParent(parent_.Get(), false);
        self.SetLocalPosition(pos_);
        self.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    const glm::vec3 start;
    const float s0;
    float u = 0.0f;

private:
    eng::Ref<eng::GameObject> parent_;
    bool hadParent_;
    glm::vec3 pos_;
    float duration_;
    glm::vec3 base_;
    float elapsed_ = 0.0f;
};
} // namespace

eng::Routine Item::LevelFlight(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease) {
    eng::GameObject& self = Object();
    FlightTrack track(self, parent, pos, PickDuration);
    for (;;) {
        const float u = track.Advance(GetEngine().GetTime().delta);
        const glm::vec3 target = track.Target();
        // The straight line is re-aimed at the target each frame, so a moving holder is still met
        // at u = 1; the height curve is added on top of it.
        glm::vec3 p = track.start + (target - track.start) * std::clamp(u, 0.0f, 1.0f);
        p.y += HeightCurve.Evaluate(u) * ArcAmount;
        self.SetPosition(p);
        track.Swell(self, SizeCurve, sizeIncrease);
        if (track.Done()) break;
        co_await eng::EndOfFrame{};
    }
    // Read before the callback runs, to tell afterwards whether GoTo or Deactive was called from
    // it. Unlike in HighArc, the callback here comes before the item is parented.
    const uint32_t mine = flightSerial_;
    Callback fn = std::move(OnArrive);
    OnArrive = nullptr;
    CurrentGo = 0;
    if (fn) fn(*this);
    // The callback may have sent the item on its next flight; that one places it.
    if (flightSerial_ == mine) track.Land(self);
}

eng::Routine Item::HighArc(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease,
                           float targetHeight, bool checkWater) {
    eng::GameObject& self = Object();
    FlightTrack track(self, parent, pos, PickDuration);
    // The water level is derived from the arc: a targetHeight of 6 puts it at 1.2.
    const float water = targetHeight - 4.8f;
    glm::vec3 previous = track.start;
    float previousHeight = track.start.y;
    bool inWater = false;
    for (;;) {
        const float v = std::clamp(track.Advance(GetEngine().GetTime().delta), 0.0f, 1.0f);
        const glm::vec3 target = track.Target();
        // The control point of a quadratic curve, halfway between start and target. The path bends
        // towards it without reaching it: from 0 to 0 with a targetHeight of 6, the item is at
        // height 3 when v is 0.5.
        const glm::vec3 mid((track.start.x + target.x) * 0.5f, targetHeight,
                            (track.start.z + target.z) * 0.5f);
        const glm::vec3 a = track.start + (mid - track.start) * v;
        const glm::vec3 b = mid + (target - mid) * v;
        const glm::vec3 p = a + (b - a) * v;
        self.SetPosition(p);
        track.Swell(self, SizeCurve, sizeIncrease);
        if (checkWater) {
            const glm::vec3 moved = p - previous;
            // A step of almost no length has no direction, and normalising it would divide by
            // zero; the model then keeps its last rotation.
            if (eng::GameObject* g = Graphics.Get(); g && glm::dot(moved, moved) > 1e-12f)
                g->SetLocalRotation(eng::LookRotation(glm::normalize(moved)));
            previous = p;
            // Reported once per flight and only while falling. With water at 1.2, the first
            // downward step that ends below 1.3 counts, so an item starting low does not trigger
            // it on the way up.
            if (!inWater && p.y < previousHeight && p.y < water + 0.1f) {
                inWater = true;
                HitWaterSurface(water);
            }
        }
        previousHeight = p.y;
        if (track.Done()) break;
        co_await eng::EndOfFrame{};
    }
    const uint32_t mine = flightSerial_;
    CurrentGo = 0;
    // OnReach may hide the item or send it on. Either changes the serial, and the flight then ends
    // without parenting the item or calling OnArrive.
    OnReach();
    if (flightSerial_ != mine) co_return;
    track.Land(self);
    Callback fn = std::move(OnArrive);
    OnArrive = nullptr;
    if (fn) fn(*this);
}

} // namespace game
