/*
 * Derives a target alpha from Visible and MaxAlpha and moves the color's alpha toward it in each
 * update. Show, Hide and SetVisible change only the flag, so the fade begins with the next
 * OnUpdate. The color itself holds the progress, so a fade reversed halfway goes on from the alpha
 * it had reached.
 */
#include "game/ui/AlphaSetter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace game {

namespace {
// Summed frame steps drift by a few ulps; without the slack a fade meant to take n frames can
// need an extra frame for the last millionth.
constexpr float kSlack = 1e-5f;

// The sprite wins when an object has both; null means there is nothing to fade.
glm::vec4* ColorOf(const eng::GameObject& o) {
    if (auto* s = o.GetComponent<eng::SpriteRenderer>()) return &s->color;
    if (auto* g = o.GetComponent<eng::Graphic>()) return &g->color;
    return nullptr;
}
} // namespace

void AlphaSetter::Fields(eng::FieldVisitor& v) {
    v.Value("Speed", Speed);
    v.Value("MaxAlpha", MaxAlpha);
    v.Value("Visible", Visible);
}

float AlphaSetter::TargetAlpha() const {
    return Visible ? std::clamp(MaxAlpha, 0.0f, 1.0f) : 0.0f;
}

float AlphaSetter::Alpha() const {
    const glm::vec4* c = ColorOf(Object());
    // Without a color the target is reported, so IsFading() is false instead of staying true
    // forever.
    return c ? c->w : TargetAlpha();
}

void AlphaSetter::WriteAlpha(float alpha) {
    if (glm::vec4* c = ColorOf(Object())) c->w = alpha;
}

void AlphaSetter::SetVisibleNow(bool visible) {
    Visible = visible;
    WriteAlpha(TargetAlpha());
}

void AlphaSetter::OnUpdate() {
    glm::vec4* c = ColorOf(Object());
    if (!c) return;
    const float target = TargetAlpha();
    const float current = std::isfinite(c->w) ? c->w : target;
    if (current == target) return;
    // A negative Speed counts as 0. At Speed 4 and a delta of 0.02 the step is 0.08, so 0 to 1
    // takes 13 updates: twelve reach 0.96 and the last lands on the target.
    const float step = std::max(0.0f, Speed) * GetEngine().GetTime().delta;
    if (std::abs(target - current) <= step + kSlack)
        c->w = target;
    else
        c->w = current + (target > current ? step : -step);
}

void AlphaSetter::Bind(eng::TypeBinder<AlphaSetter>& b) {
    b.Op("Show", &AlphaSetter::Show);
    b.Op("Hide", &AlphaSetter::Hide);
    b.Op("SetVisible", &AlphaSetter::SetVisible);
    b.Op("SetVisibleNow", &AlphaSetter::SetVisibleNow);
}

} // namespace game
