/*
 * Keeps a list of enabled cameras per engine and turns each camera's transform and lens into
 * matrices, points and rays. OnEnable and OnDisable maintain the list that Main and AllByDepth
 * walk. The view and projection matrices are remembered between calls and feed
 * WorldToViewportPoint and the frustum, while the way back to world space works straight from
 * field of view, aspect and transform, with no matrix inverse. Screen conversions scale by the
 * screen size and pass through the viewport ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Screen.h"

namespace eng {

namespace {

// Enabled cameras in the order they were enabled. A camera leaves at OnDisable, which always comes
// before its destruction; resolving through the engine still skips one whose destruction is
// pending.
struct CameraList {
    std::vector<Handle> cameras;

    // The cast relies on OnEnable being the one place that adds handles, each a camera's own. The
    // callback must not enable or disable cameras, since that would change the vector during the
    // walk.
    template <class F> void ForEach(Engine& engine, F&& f) const {
        for (Handle h : cameras)
            if (Handleable* c = engine.Resolve(h)) f(static_cast<Camera*>(c));
    }
};

} // namespace

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    return e ? Main(*e) : nullptr;
}

Camera* Camera::Main(Engine& engine) {
    // Called by game code every frame, so it walks the list without allocating.
    Camera* best = nullptr;
    // The strict comparison lets the earlier camera win a tie: with depths 1, 0, 0 in enabling
    // order, the second is chosen.
    engine.State<CameraList>().ForEach(engine, [&](Camera* c) {
        if (c->IsMainCamera() && (!best || c->depth < best->depth)) best = c;
    });
    return best;
}

std::vector<Camera*> Camera::AllByDepth(Engine& engine) {
    std::vector<Camera*> out;
    engine.State<CameraList>().ForEach(engine, [&](Camera* c) { out.push_back(c); });
    // Stable, so cameras of equal depth stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() {
    GetEngine().State<CameraList>().cameras.push_back(GetHandle());
}

void Camera::OnDisable() {
    std::erase(GetEngine().State<CameraList>().cameras, GetHandle());
}

bool Camera::IsMainCamera() const {
    return isMain || Object().CompareTag("MainCamera");
}

const Screen& Camera::TheScreen() const {
    if (!screen_) screen_ = &GetEngine().State<Screen>();
    return *screen_;
}

float Camera::Aspect() const {
    // A negative override follows the screen just as 0 does.
    if (aspectOverride > 0) return aspectOverride;
    return TheScreen().Aspect();
}

glm::vec2 Camera::ScreenSize() const {
    const Screen& s = TheScreen();
    return {s.Width(), s.Height()};
}

// Built from position and rotation alone, so the object's scale does not enter the view. The
// remembered matrix is reused until the transform version differs.
glm::mat4 Camera::ViewMatrix() const {
    const uint64_t version = Object().TransformVersion();
    if (viewMemo_.valid && viewMemo_.version == version) return viewMemo_.matrix;
    // The camera looks along its +z; OpenGL's view space looks along -z, hence the mirrored z.
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), Object().Position()) * glm::mat4_cast(Object().Rotation());
    viewMemo_ = {true, version,
                 glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld)};
    return viewMemo_.matrix;
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    ProjectionMemo& m = projectionMemo_;
    const float inputs[4] = {fieldOfView, nearClip, farClip, aspect};
    // Compares the raw inputs byte by byte, before clamping: a NaN still matches itself, and 0
    // against -0 merely costs a rebuild.
    if (m.valid && std::memcmp(m.inputs, inputs, sizeof inputs) == 0) return m.matrix;
    const float fov = glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f));
    const float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, as equal planes would make the projection divide by zero: near 0.3
    // with far 0.1 gives far 0.3003.
    const float f = std::max(farClip, n * 1.001f);
    m.valid = true;
    std::memcpy(m.inputs, inputs, sizeof inputs);
    m.matrix = glm::perspective(fov, std::max(aspect, 1e-4f), n, f);
    return m.matrix;
}

Frustum Camera::FrustumPlanes() const {
    return Frustum::FromViewProjection(ViewProjection());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // A point level with the camera has w near 0 and would divide by zero. Points behind keep
    // their negative w, so their x and y come out mirrored; callers tell them by the negative z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // The same clamp as in ProjectionMatrix, so both directions agree. With 60 degrees, aspect 2
    // and viewport (1, 0.5, 10), the half height is 0.577 and the local point (11.55, 0, 10).
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    const float d = viewport.z;
    const glm::vec3 local((viewport.x * 2 - 1) * halfHeight * Aspect() * d,
                          (viewport.y * 2 - 1) * halfHeight * d, d);
    return Object().Position() + Object().Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec2 size = ScreenSize();
    // A screen with no width or height gives 0 on that axis instead of a division by zero.
    return {size.x > 0 ? screen.x / size.x : 0.0f, size.y > 0 ? screen.y / size.y : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec2 size = ScreenSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // The minimum distance keeps the origin off the camera's position; otherwise the direction
    // below would be a zero vector, which cannot be normalized.
    const glm::vec3 origin = ViewportToWorldPoint({viewport, std::max(nearClip, 1e-4f)});
    return {origin, glm::normalize(origin - Object().Position())};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::Fields(FieldVisitor& v) {
    v.Field("FieldOfView", fieldOfView);
    v.Field("NearClip", nearClip);
    v.Field("FarClip", farClip);
    v.Field("Depth", depth);
    v.Field("Aspect", aspectOverride);
    v.Field("IsMain", isMain);
    v.Field("CullingMask", cullingMask);
    v.Field("BackgroundColor", backgroundColor);
    v.Field("ClearColor", clearColor);
}

} // namespace eng
