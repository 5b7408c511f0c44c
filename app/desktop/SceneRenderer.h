// Draws what the engine's cameras see with OpenGL 3.3: lit primitive meshes with a shadowed
// directional light and hemisphere ambient, translucent meshes after opaque ones, outlines, and
// unlit lines, trails, particles and sprites. Needs a current GL context for its whole life.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class Engine;
}

namespace app::desktop {

// A 3D text label projected to the screen: pixel position with the origin top-left.
struct ScreenLabel {
    glm::vec2 pixel;
    float pixelSize;
    float depth;
    std::string text;
    glm::vec4 color;
    bool bold;
};

struct RenderStats {
    int cameras = 0;
    int meshes = 0;
    int drawCalls = 0;
    int unlitTriangles = 0;
    int objects = 0;
    int shadowPasses = 0; // shadow maps drawn (not reused from an earlier frame)
};

// What the renderer draws beyond the plain lit scene; the inspector can switch it while playing.
struct RenderOptions {
    bool shadows = true;   // the sun's shadow map
    int shadowSize = 1024; // its texels along each side
};

class SceneRenderer {
public:
    RenderOptions options;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and uploads the meshes; false with a message when the driver refuses.
    bool Init(std::string& error);
    // Draws every enabled camera in depth order into the bound framebuffer of `size` pixels and
    // appends the labels they see, far ones first.
    RenderStats Draw(eng::Engine& engine, glm::ivec2 size, std::vector<ScreenLabel>& labels);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

} // namespace app::desktop
