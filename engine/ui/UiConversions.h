// Conversions between world, viewport, screen and canvas points that need no camera object: a
// camera is given by its view-projection matrix. Viewport points run 0..1 from the lower left;
// screen points are pixels from the lower left; canvas points are relative to the canvas centre.
#pragma once
#include <optional>

#include <glm/glm.hpp>

namespace eng {

class RectTransform;

// (v.x * W - W/2, v.y * H - H/2, v.z) for a canvas of W x H units: where a flying icon starts.
glm::vec3 ViewportToCanvas(glm::vec3 viewport, glm::vec2 canvasSize);
glm::vec2 CanvasToViewport(glm::vec2 canvasPoint, glm::vec2 canvasSize);
glm::vec2 ScreenToViewport(glm::vec2 screen, glm::vec2 screenSize);
glm::vec2 ViewportToScreen(glm::vec2 viewport, glm::vec2 screenSize);
// z is the clip-space w: for a perspective camera, the depth in front of it (negative behind).
glm::vec3 WorldToViewport(const glm::mat4& viewProjection, glm::vec3 world);
// Nothing for a point behind the camera.
std::optional<glm::vec2> WorldToScreen(const glm::mat4& viewProjection, glm::vec2 screenSize,
                                       glm::vec3 world);
// Moves `element` so its pivot is drawn over `world`, on its screen-space canvas. False (and no
// move) when the point is behind the camera or the element is on no screen-space canvas.
bool PlaceOverWorldPoint(RectTransform& element, const glm::mat4& viewProjection, glm::vec3 world);

} // namespace eng
