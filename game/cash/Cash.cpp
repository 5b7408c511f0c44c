/*
 * Moves a pooled note along an arc and turns it into money. Create places the note and hands it to
 * Goto, which records the goal and the arrival call and starts Move; Move carries it there frame
 * by frame. A flight ends when Move finishes, when Land cuts it short, or when Collect pays the
 * value and drops the arrival call. pending_ is emptied before any of them calls out, so one
 * flight gives at most one arrival.
 */
#include "game/cash/Cash.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/core/Pool.h"
#include "game/economy/CurrencyManager.h"

namespace game {

Cash* Cash::Create(const std::string& templateName, const glm::vec3& Pos, const glm::vec3& TargetPoint,
                   int32_t value, Arrival CallBack) {
    auto* note = dynamic_cast<Cash*>(Pool::Of(templateName).Get(false));
    if (!note) return nullptr;
    eng::GameObject& o = note->Object();
    o.SetParent(nullptr, false);
    o.SetPosition(Pos);
    o.SetActive(true);
    note->Value = value;
    if (TargetPoint != Pos) note->Goto(TargetPoint, std::move(CallBack));
    return note;
}

void Cash::Goto(const glm::vec3& target, Arrival callBack) {
    eng::Random& random = GetEngine().GetRandom();
    Object().SetRotation(eng::EulerDegrees({0.0f, static_cast<float>(random.Range(0, 360)), 0.0f}));
    const glm::quat targetRotation = eng::EulerDegrees({0.0f, random.Range(-8.0f, 8.0f), 0.0f});
    glm::vec3 t = target;
    t.y += random.Range(-0.05f, 0.05f);
    // The scattered goal and a copy of the call are kept outside the routine, so Land can finish
    // the flight after stopping it.
    target_ = t;
    pending_ = callBack;
    StopRoutine(CurrentMove);
    CurrentMove = StartRoutine(Move(t, targetRotation, std::move(callBack)));
}

eng::Routine Cash::Move(glm::vec3 target, glm::quat targetRotation, Arrival callBack) {
    const glm::quat startRotation = Object().Rotation();
    const glm::vec3 start = Object().Position();
    const glm::vec3 middle = (start + target) * 0.5f + glm::vec3(0.0f, CurveAmount, 0.0f);
    float time = 0.0f;
    for (;;) {
        co_await eng::EndOfFrame{};
        // The cap makes f exactly 1 on the last frame: 0.3 s in steps of 0.2 s gives f = 0.67,
        // then 1. A zero duration gives f = 1 and ends after one frame.
        time = std::min(time + GetEngine().GetTime().delta, TrasnferDuration);
        const float f = TrasnferDuration > 0.0f ? time / TrasnferDuration : 1.0f;
        const float p = std::clamp(DropCurve.Evaluate(f), 0.0f, 1.0f);
        Object().SetPosition(eng::Bezier(start, middle, target, p));
        Object().SetRotation(glm::slerp(startRotation, targetRotation, f));
        if (time >= TrasnferDuration) break;
    }
    pending_ = nullptr;
    if (callBack) callBack(*this);
}

void Cash::Land() {
    if (!IsFlying()) return;
    StopRoutine(CurrentMove);
    Object().SetPosition(target_);
    // Taken into a local first, so the call may reuse this note for a new flight without its new
    // pending_ being wiped here.
    Arrival done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(*this);
}

void Cash::Collect() {
    StopRoutine(CurrentMove);
    pending_ = nullptr;
    // Read before the note is switched off, since a pooled object should not be relied on after
    // that.
    const glm::vec3 at = Object().Position();
    const int32_t value = Value;
    eng::Engine& engine = GetEngine();
    Object().SetActive(false);
    if (CurrencyManager* wallet = CurrencyManager::Instance(engine))
        wallet->CollectCurrency(ItemType::Cash, at, CurrencyManager::ApplyCashMultiplier(engine, value),
                                Source);
}

void Cash::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    v.Value("Value", Value);
    v.Value("CurveAmount", CurveAmount);
    v.Value("TrasnferDuration", TrasnferDuration);
    v.Value("DropCurve", DropCurve);
}

} // namespace game
