/*
 * Finds where an element lies on the screen, checks that a press there would reach it, then queues
 * a down and an up and steps the engine so that routing happens in an ordinary frame. PressButton
 * makes its checks before ClickAt, so a refused press queues no input and steps no frame.
 */
#include "engine/ui/UiDriver.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

bool HasClickHandler(const GameObject& o) {
    for (const auto& c : o.Components())
        if (detail::CastComponent<PointerClickHandler>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

bool IsSelfOrBelow(const GameObject* o, const GameObject& ancestor) {
    for (; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

} // namespace

void ClickAt(Engine& engine, glm::vec2 screen, int pointerId, float dt) {
    Input& input = engine.State<Input>();
    // Asking for the state creates the UiSystem if need be, so its input-phase hook is in place
    // before the step.
    engine.State<UiSystem>();
    input.PushPointerDown(pointerId, screen);
    input.PushPointerUp(pointerId, screen);
    engine.Step(dt);
}

std::optional<glm::vec2> ScreenCentreOf(Engine& engine, const GameObject& element) {
    if (!element.ActiveInHierarchy()) return std::nullopt;
    const auto* rt = element.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    Canvas* root = rt->RootCanvas();
    if (!root) return std::nullopt;
    // The rectangle is relative to the pivot: with pivot (0, 0) and size 100 x 40 its centre is
    // (50, 20), not the origin.
    const glm::vec2 centre = Apply(CanvasFromLocal(element), rt->LocalRect().Center());
    return engine.State<UiSystem>().CanvasToScreen(*root, centre);
}

bool PressButton(Engine& engine, std::string_view path, float dt) {
    GameObject* target = engine.Find(path);
    if (!target) return false;
    const std::optional<glm::vec2> point = ScreenCentreOf(engine, *target);
    if (!point) return false;
    const glm::vec2 screen = glm::vec2(engine.State<Input>().ScreenSize());
    if (point->x < 0 || point->y < 0 || point->x > screen.x || point->y > screen.y) return false;
    // Whatever would take the click at that point must be the target, or lie inside it when the
    // target itself handles no clicks.
    const GameObject* hit = engine.State<UiSystem>().Raycast(*point);
    // A null hit fails here too, so the loop below starts from a real object and is sure to meet
    // the target on its way up.
    if (!IsSelfOrBelow(hit, *target)) return false;
    if (!HasClickHandler(*target))
        for (const GameObject* o = hit; o != target; o = o->Parent())
            if (HasClickHandler(*o)) return false;
    ClickAt(engine, *point, 0, dt);
    return true;
}

std::optional<std::string> LabelText(Engine& engine, std::string_view path) {
    const GameObject* o = engine.Find(path);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    if (!t) return std::nullopt;
    return t->text;
}

} // namespace eng
