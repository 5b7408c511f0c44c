/*
 * Flies an icon along a bent path and then hands its item type and value to a callback. Launch
 * stores the whole flight, places the icon at its start and sets the wait; OnUpdate counts the
 * wait down, then moves and scales the icon until it arrives and switches itself off. Subclasses
 * change only the scaling, through ApplyScale.
 */
#include "game/ui/Collectible_UI.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/ui/UiBindings.h"

namespace game {

void Collectible_UI::Launch(const glm::vec3& start, const glm::vec3& end, Arrival callBack, ItemType type,
                            int32_t value, float delay) {
    start_ = start;
    end_ = end;
    callBack_ = std::move(callBack);
    type_ = type;
    value_ = value;
    // The bend goes sideways of the straight path, to either side by up to the range.
    glm::vec3 side = glm::cross(end - start, glm::vec3(0.0f, 0.0f, -1.0f));
    const float length = glm::length(side);
    // Equal end points, or points that differ only in z, give no sideways direction; the path is
    // then straight instead of dividing by zero.
    side = length > 1e-6f ? side / length : glm::vec3(0.0f);
    const float r = GetEngine().GetRandom().Range(CurveRange.x, CurveRange.y);
    // From (0, 0, 0) to (100, 0, 0) the side is (0, 1, 0), so an r of 150 puts the control point
    // at (50, 150, 0).
    control_ = (start + end) * 0.5f + side * r;
    flightTime_ = MoveTime + std::max(delay, 0.0f);
    elapsed_ = 0.0f;
    Object().SetLocalPosition(start);
    Object().SetLocalScale(glm::vec3(1.0f));
    waitLeft_ = StartDelay;
    moving_ = waitLeft_ <= 0.0f;
    if (Created) Created();
}

void Collectible_UI::SetPicture(const std::string& sprite) {
    if (Icon) {
        ui::SetSprite(Icon, sprite);
        return;
    }
    ui::SetSprite(eng::Ref<eng::Image>(Object().GetComponent<eng::Image>()), sprite);
}

void Collectible_UI::OnUpdate() {
    if (!callBack_ && !moving_) return;
    const float dt = GetEngine().GetTime().delta;
    if (!moving_) {
        waitLeft_ -= dt;
        if (waitLeft_ > 0.0f) return;
        // This frame only ends the wait; the flight itself starts from zero on the next update.
        moving_ = true;
        return;
    }
    elapsed_ += dt;
    const float t = flightTime_ > 0.0f ? std::clamp(elapsed_ / flightTime_, 0.0f, 1.0f) : 1.0f;
    // The curve eases progress along the path, while the arrival test below uses plain time, so
    // the curve's shape cannot change when the flight ends.
    const float b = MoveCurve.Evaluate(t);
    Object().SetLocalPosition(eng::Bezier(start_, control_, end_, b));
    ApplyScale(t, b);
    if (t >= 1.0f) {
        moving_ = false;
        Arrival done = std::move(callBack_);
        // Emptied before the call, so one launch reports at most one arrival.
        callBack_ = nullptr;
        if (done) done(type_, value_);
        Object().SetActive(false); // back to the pool
    }
}

void Collectible_UI::ApplyScale(float, float b) {
    // With the default sizes, halfway along the path gives 1 + (0.6 - 1) * 0.5 = 0.8.
    Object().SetLocalScale(glm::vec3(SizeDelta.x + (SizeDelta.y - SizeDelta.x) * b));
}

void Collectible_UI::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    v.Value("StartDelay", StartDelay);
    v.Value("MoveTime", MoveTime);
    v.Value("CurveRange", CurveRange);
    v.Value("MoveCurve", MoveCurve);
    v.Value("SizeDelta", SizeDelta);
    eng::FieldRef(v, "Icon", Icon);
}

void Collectible_UI_Sized::ApplyScale(float t, float) {
    // Uses the time fraction, not the eased progress, so the size does not depend on MoveCurve.
    Object().SetLocalScale(glm::vec3(SizeCurve.Evaluate(t)));
}

void Collectible_UI_Sized::Fields(eng::FieldVisitor& v) {
    Collectible_UI::Fields(v);
    v.Value("SizeCurve", SizeCurve);
}

} // namespace game
