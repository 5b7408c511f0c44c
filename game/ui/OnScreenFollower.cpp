/*
 * Projects a world point through the main camera and puts a UI element at the matching canvas
 * position. Follow does all the work and gives up without moving anything as soon as one
 * requirement is missing; SetTarget calls it at once so that the element need not wait for the
 * next late update.
 */
#include "game/ui/OnScreenFollower.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConversions.h"

namespace game {

void OnScreenFollower::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Target", Target);
    v.Value("WorldOffset", WorldOffset);
    v.Value("ViewportOffset", ViewportOffset);
}

void OnScreenFollower::SetTarget(eng::GameObject* target) {
    Target = target;
    Follow();
}

bool OnScreenFollower::Follow() {
    const eng::GameObject* target = Target.Get();
    if (!target) return false;
    auto* element = Object().GetComponent<eng::RectTransform>();
    if (!element) return false;
    const eng::Canvas* canvas = element->RootCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return false;
    const eng::Camera* camera = eng::Camera::Main(GetEngine());
    if (!camera) return false;
    glm::vec3 viewport = camera->WorldToViewportPoint(target->Position() + WorldOffset);
    // A point behind the camera would project mirrored, so it must not be placed.
    if (viewport.z <= 0.0f) return false;
    // Added after the projection, so this shift looks the same at any distance, while that of
    // WorldOffset shrinks as the target recedes.
    viewport.x += ViewportOffset.x;
    viewport.y += ViewportOffset.y;
    element->SetCanvasPosition(glm::vec2(eng::ViewportToCanvas(viewport, canvas->Size())));
    return true;
}

void OnScreenFollower::Bind(eng::TypeBinder<OnScreenFollower>& b) {
    b.Op("Follow", &OnScreenFollower::Follow);
}

} // namespace game
