/*
 * The meter runs one routine while enabled: it advances time along the curve, turns the handle,
 * looks up the zone under the needle and animates that zone's label. Stopping the routine freezes
 * CurrentAngle, from which the result is read. The progress ring is separate: callers set a target
 * and each update eases the shown fill towards it.
 */
#include "game/upgrades/MultiplierMeter.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "game/core/ClassInstance.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
void PlayClip(eng::ClipPlayer* anim, const char* clip) {
    if (!anim) return;
    anim->Rewind(clip);
    anim->Play(clip);
}
} // namespace

void MultiplierData::Fields(eng::FieldVisitor& v) {
    v.Value("Angle", Angle);
    v.Value("Multiplier", Multiplier);
    eng::FieldRef(v, "RightAnim", RightAnim);
    eng::FieldRef(v, "LeftAnim", LeftAnim);
}

void MultiplierMeter::Fields(eng::FieldVisitor& v) {
    v.Value("RotateCurve", RotateCurve);
    eng::FieldRef(v, "Handle", Handle);
    v.List("Multipliers", Multipliers);
    eng::FieldRef(v, "Mutliplier_txt", Mutliplier_txt);
}

void MultiplierMeter::OnCreate() {
    Duration = RotateCurve.LastTime();
}

void MultiplierMeter::OnEnable() {
    // Starts at a random point of the curve, so the needle's position cannot be predicted from the
    // moment the panel opens.
    const float start = Duration > 0.0f ? GetEngine().GetRandom().Range(0.0f, Duration) : 0.0f;
    CurrentSwipe = StartRoutine(Swing(start));
}

void MultiplierMeter::OnDisable() {
    PlayClip(PreAnim.Get(), ScaleDown);
    // Forgetting the label makes the next swing scale up its first label even if it is the same
    // one.
    PreAnim.Reset();
    StopRoutine(CurrentSwipe);
}

std::pair<int32_t, eng::ClipPlayer*> MultiplierMeter::GetCurrentMultiplier() const {
    // The first zone wide enough wins, so zones must be listed by ascending Angle. With zones 10
    // (x5) and 30 (x3), a needle at -20 skips the first and returns 3 with the second's RightAnim.
    // Beyond the last zone the result is 1 with no label.
    for (const MultiplierData& zone : Multipliers)
        if (zone.Angle >= std::fabs(CurrentAngle))
            return {zone.Multiplier, (CurrentAngle < 0.0f ? zone.RightAnim : zone.LeftAnim).Get()};
    return {1, nullptr};
}

int32_t MultiplierMeter::StopMeter() {
    StopRoutine(CurrentSwipe);
    return GetCurrentMultiplier().first;
}

eng::Routine MultiplierMeter::Swing(float time) {
    for (;;) {
        co_await eng::EndOfFrame{};
        time += GetEngine().GetTime().delta;
        // Wraps the time so the swing loops: with a duration of 2, 2.3 becomes 0.3. A zero
        // duration is skipped because fmod by zero gives NaN.
        if (Duration > 0.0f) time = std::fmod(time, Duration);
        CurrentAngle = RotateCurve.Evaluate(time);
        if (eng::GameObject* h = Handle.Get())
            h->SetLocalRotation(eng::EulerDegrees({0.0f, 0.0f, CurrentAngle}));
        const auto [multiplier, anim] = GetCurrentMultiplier();
        ui::SetText(Mutliplier_txt, Label(multiplier));
        if (anim != PreAnim.Get()) {
            PlayClip(PreAnim.Get(), ScaleDown);
            PlayClip(anim, ScaleUp);
            PreAnim = anim;
        }
    }
}

LevelProgress_Circle* LevelProgress_Circle::Instance(eng::Engine& engine) {
    return ClassInstance<LevelProgress_Circle>::Get(engine);
}

void LevelProgress_Circle::Fields(eng::FieldVisitor& v) {
    v.Value("isTestNum", isTestNum);
    v.Value("testLevel", testLevel);
    eng::FieldRef(v, "fillImage", fillImage);
    eng::FieldRef(v, "num1_text", num1_text);
    eng::FieldRef(v, "num2_text", num2_text);
    v.Value("defaultColor", defaultColor);
}

void LevelProgress_Circle::OnCreate() {
    // The first instance stays registered; a later one destroys its own object and must not reach
    // the lines below.
    if (Instance(GetEngine())) {
        GetEngine().Destroy(&Object());
        return;
    }
    ClassInstance<LevelProgress_Circle>::Set(*this);
    moveSpeed = 0.1f;
    eng::GameObject* root = &Object();
    while (root->Parent())
        root = root->Parent();
    GetEngine().MarkPersistent(root);
}

void LevelProgress_Circle::RefreshAll(int32_t levelNum, glm::vec4) {
    const int32_t level = isTestNum ? testLevel : levelNum;
    ui::SetText(num1_text, std::to_string(level));
    ui::SetText(num2_text, std::to_string(level + 1));
    // Zeroing both the target and the shown fill empties the ring at once instead of letting it
    // drain.
    fill_ = perc_virtual = 0.0f;
    ui::SetFill(fillImage, 0.0f);
}

void LevelProgress_Circle::OnUpdate() {
    // Closes a tenth of the remaining gap per update at the default speed: towards 1 from 0 it
    // shows 0.1, 0.19, 0.271.
    fill_ += (perc_virtual - fill_) * moveSpeed;
    ui::SetFill(fillImage, fill_);
}

} // namespace game
