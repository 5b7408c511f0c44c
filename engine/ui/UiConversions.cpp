/*
 * Converts points by scaling and shifting, with a single perspective divide in WorldToViewport.
 * WorldToScreen and PlaceOverWorldPoint both start from that divide, give up when the returned z
 * is not positive, and only then go on to pixels or canvas units. Nothing here keeps state.
 */
#include "engine/ui/UiConversions.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

glm::vec3 ViewportToCanvas(glm::vec3 viewport, glm::vec2 canvasSize) {
    // On an 800 x 600 canvas, viewport (0.75, 0.5) gives (600 - 400, 300 - 300) = (200, 0).
    return {viewport.x * canvasSize.x - canvasSize.x * 0.5f, viewport.y * canvasSize.y - canvasSize.y * 0.5f,
            viewport.z};
}

glm::vec2 CanvasToViewport(glm::vec2 canvasPoint, glm::vec2 canvasSize) {
    // The floor keeps a canvas of zero size from dividing by zero.
    const glm::vec2 size = glm::max(canvasSize, glm::vec2(1e-6f));
    return canvasPoint / size + 0.5f;
}

glm::vec2 ScreenToViewport(glm::vec2 screen, glm::vec2 screenSize) {
    return screen / glm::max(screenSize, glm::vec2(1.0f));
}

glm::vec2 ViewportToScreen(glm::vec2 viewport, glm::vec2 screenSize) {
    return viewport * screenSize;
}

glm::vec3 WorldToViewport(const glm::mat4& viewProjection, glm::vec3 world) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // A point in the camera's plane has no projection; keep it finite rather than infinite.
    const float w = std::abs(clip.w) < 1e-7f ? (clip.w < 0.0f ? -1e-7f : 1e-7f) : clip.w;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // The unclamped w is returned as z. Behind the camera the divide mirrors x and y, so callers
    // must test z before using them.
    return {ndc * 0.5f + 0.5f, clip.w};
}

std::optional<glm::vec2> WorldToScreen(const glm::mat4& viewProjection, glm::vec2 screenSize,
                                       glm::vec3 world) {
    const glm::vec3 v = WorldToViewport(viewProjection, world);
    if (v.z <= 0.0f) return std::nullopt;
    return ViewportToScreen(glm::vec2(v), screenSize);
}

bool PlaceOverWorldPoint(RectTransform& element, const glm::mat4& viewProjection, glm::vec3 world) {
    Canvas* canvas = element.RootCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return false;
    const glm::vec3 v = WorldToViewport(viewProjection, world);
    if (v.z <= 0.0f) return false;
    element.SetCanvasPosition(glm::vec2(ViewportToCanvas(v, canvas->Size())));
    return true;
}

} // namespace eng
