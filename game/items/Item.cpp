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

void Item::ActivateCol(bool Active) {
    if (eng::Collider* c = Col.Get()) c->SetEnabled(Active);
    if (!Active)
        if (eng::Rigidbody* body = rb.Get()) body->isKinematic = true;
}

void Item::Deactive() {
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
// The holder's position plus the landing offset in world axes; a holder that is gone keeps the
// last known target, the world root is the origin.
glm::vec3 TargetPoint(const eng::Ref<eng::GameObject>& parent, bool hadParent, const glm::vec3& pos,
                      glm::vec3& lastBase) {
    if (eng::GameObject* p = parent.Get())
        lastBase = p->Position();
    else if (!hadParent)
        lastBase = glm::vec3(0.0f);
    return lastBase + pos;
}

void Land(eng::GameObject& self, const eng::Ref<eng::GameObject>& parent, const glm::vec3& pos) {
    self.SetParent(parent.Get(), false);
    self.SetLocalPosition(pos);
    self.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace

eng::Routine Item::LevelFlight(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease) {
    eng::GameObject& self = Object();
    const bool hadParent = static_cast<bool>(parent);
    const glm::vec3 start = self.Position();
    const float s0 = self.LocalScale().x;
    const float duration = std::max(PickDuration, 0.0f);
    glm::vec3 base = parent ? parent->Position() : glm::vec3(0.0f);
    float elapsed = 0.0f;
    for (;;) {
        elapsed = std::min(elapsed + GetEngine().GetTime().delta, duration);
        const float u = duration > 0.0f ? elapsed / duration : 1.0f;
        const glm::vec3 target = TargetPoint(parent, hadParent, pos, base);
        glm::vec3 p = start + (target - start) * std::clamp(u, 0.0f, 1.0f);
        p.y += HeightCurve.Evaluate(u) * ArcAmount;
        self.SetPosition(p);
        self.SetLocalScale(glm::vec3(s0 + SizeCurve.Evaluate(u) * sizeIncrease));
        if (elapsed >= duration) break;
        co_await eng::EndOfFrame{};
    }
    const uint32_t mine = flightSerial_;
    Callback fn = std::move(OnArrive);
    OnArrive = nullptr;
    CurrentGo = 0;
    if (fn) fn(*this);
    // The callback may have sent the item on its next flight; that one places it.
    if (flightSerial_ == mine) Land(self, parent, pos);
}

eng::Routine Item::HighArc(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease,
                           float targetHeight, bool checkWater) {
    eng::GameObject& self = Object();
    const bool hadParent = static_cast<bool>(parent);
    const glm::vec3 start = self.Position();
    const float s0 = self.LocalScale().x;
    const float duration = std::max(PickDuration, 0.0f);
    const float water = targetHeight - 4.8f;
    glm::vec3 previous = start;
    float previousHeight = start.y;
    bool inWater = false;
    glm::vec3 base = parent ? parent->Position() : glm::vec3(0.0f);
    float elapsed = 0.0f;
    for (;;) {
        elapsed = std::min(elapsed + GetEngine().GetTime().delta, duration);
        const float u = duration > 0.0f ? elapsed / duration : 1.0f;
        const glm::vec3 target = TargetPoint(parent, hadParent, pos, base);
        const glm::vec3 mid((start.x + target.x) * 0.5f, targetHeight, (start.z + target.z) * 0.5f);
        const float v = std::clamp(u, 0.0f, 1.0f);
        const glm::vec3 a = start + (mid - start) * v;
        const glm::vec3 b = mid + (target - mid) * v;
        const glm::vec3 p = a + (b - a) * v;
        self.SetPosition(p);
        self.SetLocalScale(glm::vec3(s0 + SizeCurve.Evaluate(u) * sizeIncrease));
        if (checkWater) {
            const glm::vec3 moved = p - previous;
            if (eng::GameObject* g = Graphics.Get(); g && glm::dot(moved, moved) > 1e-12f) {
                const glm::vec3 dir = glm::normalize(moved);
                g->SetLocalRotation(eng::LookRotation(dir));
            }
            previous = p;
            if (!inWater && p.y < previousHeight && p.y < water + 0.1f) {
                inWater = true;
                HitWaterSurface(water);
            }
        }
        previousHeight = p.y;
        if (elapsed >= duration) break;
        co_await eng::EndOfFrame{};
    }
    const uint32_t mine = flightSerial_;
    CurrentGo = 0;
    OnReach();
    if (flightSerial_ != mine) co_return;
    Land(self, parent, pos);
    Callback fn = std::move(OnArrive);
    OnArrive = nullptr;
    if (fn) fn(*this);
}

} // namespace game
