/*
 * Works out how many screen pixels one canvas unit covers, and from that the canvas size, the
 * point conversions and the root object's transform. Size, conversions and driving all go through
 * ScaleFactor, so they agree on one value. Two memos hold the last scale and the last transform
 * written, and each is checked against its inputs before reuse. Enabling and disabling the
 * component adds it to and takes it from the UiSystem.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
constexpr std::array<std::string_view, 2> kRenderModes{"ScreenSpace", "WorldSpace"};
constexpr std::array<std::string_view, 2> kScaleModes{"ConstantPixelSize", "ScaleWithScreenSize"};
constexpr float kMinScale = 1e-4f;
} // namespace

bool Canvas::IsRoot() const {
    for (const GameObject* p = Object().Parent(); p; p = p->Parent())
        if (const Canvas* c = p->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    // The walk goes on after a match, so the topmost enabled canvas wins; a disabled one is passed
    // over.
    for (const GameObject* p = Object().Parent(); p; p = p->Parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}

glm::vec2 Canvas::ScreenSize() const {
    if (!input_) input_ = &GetEngine().State<Input>();
    return glm::vec2(input_->ScreenSize());
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    // Zero, negative, infinite and NaN scales all become kMinScale, because Size and
    // ScreenToCanvas divide by the result.
    auto usable = [](float s) { return std::isfinite(s) && s > kMinScale ? s : kMinScale; };
    float s = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
        const glm::vec2 screen = ScreenSize();
        ScaleMemo& m = scaleMemo_;
        // The match value is compared by its bytes because NaN never equals itself and would miss
        // the memo on every call.
        if (m.valid && m.screen == screen && m.reference == referenceSize &&
            std::memcmp(&m.match, &matchWidthOrHeight, sizeof m.match) == 0)
            return m.result;
        // Blending the logarithms keeps the result between the two ratios in a way that treats
        // shrinking and growing alike.
        const glm::vec2 ratio = screen / referenceSize;
        const float t = std::isnan(matchWidthOrHeight) ? 0.0f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // With ratios 2 and 0.5 and t = 0.5 the logarithms 1 and -1 cancel and the scale is 1,
        // where a plain average would give 1.25.
        s = std::exp2(std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t);
        m = {true, screen, referenceSize, matchWidthOrHeight, usable(s)};
        return m.result;
    }
    return usable(s);
}

glm::vec2 Canvas::Size() const {
    if (!IsScreenSpace()) return glm::max(referenceSize, glm::vec2(0.0f));
    return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const {
    return (screen - ScreenSize() * 0.5f) / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    return canvasPoint * ScaleFactor() + ScreenSize() * 0.5f;
}

void Canvas::DriveTransform() {
    if (IsScreenSpace() && IsRoot()) DriveRootTransform();
}

glm::vec2 Canvas::DriveRootTransform() {
    if (!IsScreenSpace()) return glm::max(referenceSize, glm::vec2(0.0f));
    GameObject& o = Object();
    const float s = ScaleFactor();
    const glm::vec2 screen = ScreenSize();
    DriveMemo& m = driveMemo_;
    // A transform changed from elsewhere has a new version, so it fails this test and is written
    // again.
    if (m.valid && m.screen == screen && std::memcmp(&m.scale, &s, sizeof s) == 0 &&
        m.version == o.TransformVersion())
        return screen / s;
    o.SetPosition(glm::vec3(screen * 0.5f, 0.0f));
    o.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 ps = o.Parent() ? o.Parent()->LossyScale() : glm::vec3(1.0f);
    auto divide = [](float a, float b) { return std::abs(b) > kMinScale ? a / b : a; };
    // Dividing by the parent's world scale cancels it: a scale of 2 under a parent scaled by 4 is
    // stored as 0.5. A parent scale near zero can't be cancelled, so the value is kept undivided.
    o.SetLocalScale(glm::vec3(divide(s, ps.x), divide(s, ps.y), divide(1.0f, ps.z)));
    // The version is read after the three writes above; read earlier, it could miss the canvas's
    // own changes and force another drive.
    m = {true, o.TransformVersion(), screen, s};
    return screen / s;
}

void Canvas::Fields(FieldVisitor& v) {
    v.Enum("RenderMode", renderMode, kRenderModes);
    v.Enum("ScaleMode", scaleMode, kScaleModes);
    v.Value("ReferenceSize", referenceSize);
    v.Value("MatchWidthOrHeight", matchWidthOrHeight);
    v.Value("ScaleFactor", scaleFactor);
    v.Value("SortingOrder", sortingOrder);
    v.Value("OverrideSorting", overrideSorting);
}

void Canvas::OnEnable() {
    GetEngine().State<UiSystem>().Register(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = GetEngine().FindState<UiSystem>()) ui->Unregister(*this);
}

} // namespace eng
