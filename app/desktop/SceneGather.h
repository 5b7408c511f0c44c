// What one camera sees, gathered from the engine's objects into plain draw lists. Reads the
// engine and changes nothing; the GL renderer only walks these lists.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace eng {
class Engine;
class Camera;
} // namespace eng

namespace app::desktop {

struct MeshItem {
    glm::mat4 model{1.0f};
    eng::PrimitiveShape shape = eng::PrimitiveShape::Box;
    glm::vec4 color{1.0f};
    float gloss = 0.0f; // "_Glossiness"
    bool castShadows = true;
    bool receiveShadows = true;
    glm::vec4 outlineColor{0.0f}; // alpha 0: no outline
    float outlineWidth = 0.0f;
    float viewDepth = 0.0f; // distance in front of the camera, for sorting
};

struct LabelItem {
    glm::vec3 position{0.0f};
    std::string text;
    float size = 0.5f;
    glm::vec4 color{1.0f};
    bool bold = false;
};

// Unlit, camera-facing or flat geometry: lines, trails, particles and sprites, as triangles.
struct UnlitVertex {
    glm::vec3 position;
    glm::vec4 color;
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -0.8f, 0.5f}; // where the light travels, unit length
    glm::vec3 color{1.0f, 0.97f, 0.9f};     // times intensity
    bool shadows = true;
};

struct RenderList {
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> transparent; // far to near
    std::vector<UnlitVertex> unlit;    // triangles, far to near per source
    std::vector<LabelItem> labels;
    DirectionalLight light;
    int objects = 0; // active objects visited
};

// Gathers every active and enabled renderer on the camera's layers. Without a light in the
// scene a default sun is used, so a bare scene still reads as 3D.
RenderList GatherScene(eng::Engine& engine, const eng::Camera& camera);

} // namespace app::desktop
