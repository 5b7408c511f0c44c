// A view into the world: perspective projection, depth order and the conversions between world,
// viewport (0..1, origin bottom-left) and screen (pixels, origin bottom-left) coordinates. The z of a
// viewport or screen point is the distance in front of the camera along its forward axis (+z).
// The main camera is an enabled camera flagged `isMain` or tagged "MainCamera".
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/render/Frustum.h"

namespace eng {

struct Screen;

class Camera final : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;          // cameras draw in increasing depth
    float aspectOverride = 0.0f; // width / height; 0 follows the screen
    bool isMain = false;
    int32_t cullingMask = -1; // layer bits drawn
    glm::vec4 backgroundColor{0.55f, 0.78f, 0.93f, 1.0f};
    bool clearColor = true; // false: draws over what lower-depth cameras drew, clearing depth only

    // The main camera of the running engine (nullptr when none is enabled); the lowest depth wins,
    // then the earliest enabled.
    static Camera* Main();
    static Camera* Main(Engine& engine);
    // Every enabled camera in drawing order.
    static std::vector<Camera*> AllByDepth(Engine& engine);

    bool IsMainCamera() const;
    float Aspect() const;
    glm::vec2 ScreenSize() const; // pixels

    glm::mat4 ViewMatrix() const;       // world -> view space looking down -z (OpenGL)
    glm::mat4 ProjectionMatrix() const; // view -> clip, depth -1..1
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum FrustumPlanes() const; // left, right, bottom, top, near, far

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // Rays start on the near plane and point away from the camera.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const Screen& TheScreen() const;
    mutable const Screen* screen_ =
        nullptr; // the engine's screen, found once (it lives as long as the engine)
    // The matrices last worked out and what they came from: conversions ask for them several times
    // a frame while the camera seldom moves or changes its lens.
    struct ViewMemo {
        bool valid = false;
        uint64_t version = 0;
        glm::mat4 matrix{1.0f};
    };
    struct ProjectionMemo {
        bool valid = false;
        float inputs[4] = {}; // field of view, near and far clip, aspect
        glm::mat4 matrix{1.0f};
    };
    mutable ViewMemo viewMemo_;
    mutable ProjectionMemo projectionMemo_;
};

} // namespace eng
