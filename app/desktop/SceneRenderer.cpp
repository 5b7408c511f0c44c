/*
 * Draws the scene through every camera with OpenGL 3.3, using instanced calls for meshes of the
 * same shape. Init builds the programs, shape meshes and shadow map into Gl; until it has
 * succeeded, Draw only clears the window. For each camera, Draw gathers a render list, puts all
 * mesh instances in one buffer, refreshes the shadow map if its key changed, then draws opaque
 * meshes, outlines, translucent meshes and unlit triangles in that order. Labels are not drawn
 * here but handed back with their screen position and size.
 */
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/PrimitiveMesh.h"
#include "app/desktop/SceneGather.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace app::desktop {

namespace {

// Per-instance attributes (locations 2..10) carry what differs between objects, so one draw call
// covers every object of a shape; software rasterisers pay dearly per draw call.
#define RK_INSTANCE_INPUTS                                                                                   \
    "layout(location = 2) in vec4 iModel0;\n"                                                                \
    "layout(location = 3) in vec4 iModel1;\n"                                                                \
    "layout(location = 4) in vec4 iModel2;\n"                                                                \
    "layout(location = 5) in vec4 iModel3;\n"                                                                \
    "layout(location = 6) in vec4 iColor;\n"                                                                 \
    "layout(location = 7) in vec4 iParams;\n"                                                                \
    "layout(location = 8) in vec3 iNormal0;\n"                                                               \
    "layout(location = 9) in vec3 iNormal1;\n"                                                               \
    "layout(location = 10) in vec3 iNormal2;\n"

// The lit shader comes in two variants, with and without the sun's shadow map, so a frame without
// shadows pays nothing for them. What is affine in the world position (the light-space position,
// the fog's depth) is worked out per vertex; the interpolated values equal the per-pixel ones.
const char* kLitVertex = "layout(location = 0) in vec3 aPos;\n"
                         "layout(location = 1) in vec3 aNormal;\n" RK_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uViewDir;  // the camera's forward axis
uniform vec2 uFogRamp;  // fog = depth * x + y, clamped per pixel
uniform vec3 uLightDir;
out vec3 vNormal;
out vec3 vToEye;
out float vFog;
flat out vec4 vColor;
flat out vec4 vParams;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec3 vShadow; // shadow-map coordinates 0..1
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vNormal = n;
    vToEye = uEye - world.xyz;
    vFog = dot(-vToEye, uViewDir) * uFogRamp.x + uFogRamp.y;
    vColor = iColor;
    vParams = iParams;
#ifdef SHADOWS
    // Pushing the sample point off the surface, towards the light, keeps flat surfaces from
    // shadowing themselves (from either side of a plane). The light is orthographic: w is 1.
    float towardsLight = dot(n, uLightDir) > 0.0 ? -1.0 : 1.0;
    vShadow = (uLightViewProj * vec4(world.xyz + n * (0.04 * towardsLight), 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
}
)";

// The normal is turned round on faces seen from behind, so a plane is lit properly from below;
// this relies on the winding that FaceCulling sets. Ambient light follows the normal's height:
// straight up takes the sky colour, sideways an even mix, straight down the ground colour. Gloss
// sets both the strength and the tightness of the highlight: 0.5 gives an exponent of 68. Points
// outside the shadow map count as lit.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vToEye;
in float vFog;
flat in vec4 vColor;  // the object's colour
flat in vec4 vParams; // x: gloss, y: receives shadows
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;

float Shadow(float ndl) {
#ifdef SHADOWS
    if (vParams.y < 0.5 || ndl <= 0.0) return 1.0;
    if (any(lessThanEqual(vShadow.xy, vec2(0.0))) || any(greaterThanEqual(vShadow, vec3(1.0)))) return 1.0;
    // One comparison tap; linear filtering on the depth texture blends the four nearest texels.
    return texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0008));
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    float lit = ndl * Shadow(ndl);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uLightColor * lit);
    float gloss = vParams.x;
    if (gloss > 0.0 && lit > 0.0) {
        vec3 h = normalize(l + normalize(vToEye));
        c += uLightColor * pow(max(dot(n, h), 0.0), 8.0 + gloss * 120.0) * gloss;
    }
    fragColor = vec4(mix(c, uFogColor, clamp(vFog, 0.0, 1.0)), vColor.a);
}
)";

// The shadow pass takes the same instance inputs as the lit one, so both can be drawn by Gl::Draw
// from the same buffer.
const char* kDepthVertex = "#version 330 core\n"
                           "layout(location = 0) in vec3 aPos;\n" RK_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

// The shadow framebuffer has no colour target; the depth that the rasteriser writes by itself is
// the whole result.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Here iParams.x is the outline width, not gloss. The push is applied after the model matrix, in
// world units, so a width of 0.05 moves a vertex by 0.05 however the object is scaled.
const char* kOutlineVertex = "#version 330 core\n"
                             "layout(location = 0) in vec3 aPos;\n" RK_INSTANCE_INPUTS R"(
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() {
    // Out from the shape's centre rather than along face normals, so box corners stay closed.
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 dir = mat3(model) * aPos;
    float len = length(dir);
    vec3 world = (model * vec4(aPos, 1.0)).xyz + (len > 1e-6 ? dir / len : vec3(0.0)) * iParams.x;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// There is no model matrix because the gathered triangles are already in world space.
const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The colour is interpolated, unlike the flat one of the outlines, so a trail fades smoothly
// between its points.
const char* kUnlitFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// `prefix` (the version line and defines) goes before `source` when given.
GLuint Compile(GLenum type, const char* source, std::string& error, const char* prefix) {
    // Returns 0 and fills `error` with the driver's log on failure. An empty string stands in for
    // an absent prefix so that there are two parts to join either way.
    GLuint s = glCreateShader(type);
    const char* parts[2] = {prefix ? prefix : "", source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error, const char* prefix = nullptr) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error, prefix);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, prefix);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps a deleted shader alive while it is attached to a program, so both can be given up
    // here and go away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The setters act on the program in use, so glUseProgram has to come first. A name the program
// does not have, or that the linker dropped as unused, gives location -1, and GL ignores writes to
// it.
struct Program {
    GLuint id = 0;
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
    void Mat4(const char* n, const glm::mat4& m) const {
        glUniformMatrix4fv(Loc(n), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Mat3(const char* n, const glm::mat3& m) const {
        glUniformMatrix3fv(Loc(n), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Vec4(const char* n, const glm::vec4& v) const { glUniform4fv(Loc(n), 1, glm::value_ptr(v)); }
    void Vec3(const char* n, const glm::vec3& v) const { glUniform3fv(Loc(n), 1, glm::value_ptr(v)); }
    void Vec2(const char* n, const glm::vec2& v) const { glUniform2fv(Loc(n), 1, glm::value_ptr(v)); }
    void Float(const char* n, float v) const { glUniform1f(Loc(n), v); }
    void Int(const char* n, int v) const { glUniform1i(Loc(n), v); }
};

struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// What the vertex shaders read for each object: model at locations 2 to 5, colour at 6, params at
// 7, normal at 8 to 10. Changing a field's type means changing RK_INSTANCE_INPUTS and the
// component counts in Gl::Draw as well. The code that fills instances lists the values in field
// order.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params;
    glm::mat3 normal;
};

// A run of instances of one shape, drawn with one call.
struct Batch {
    eng::PrimitiveShape shape;
    bool mirrored; // the model matrix flips handedness
    size_t first;
    size_t count;
};

// A plane has no inside and can be seen from both sides, so its back faces must not be culled.
bool ClosedShape(eng::PrimitiveShape s) {
    return s != eng::PrimitiveShape::Plane;
}

// A negative scale on an odd number of axes reverses the winding of triangles. A scale of (-1, 1,
// 1) has determinant -1 and counts as mirrored; (-1, -1, 1) has determinant 1 and is merely a half
// turn.
bool Mirrored(const glm::mat4& model) {
    return glm::determinant(glm::mat3(model)) < 0;
}

} // namespace

// Owns the GL objects, so the context must still be current when it is destroyed. Ids that were
// never generated stay 0, which the delete calls ignore, so one that Init gave up halfway can be
// destroyed too.
struct SceneRenderer::Gl {
    Program lit, litShadowed, depth, outline, unlit;
    std::array<Mesh, 5> meshes{};
    GLuint instanceVbo = 0;
    // In bytes, not instances; unlitCapacity counts the same way.
    size_t instanceCapacity = 0;
    std::vector<Instance> instances;
    GLuint unlitVao = 0, unlitVbo = 0;
    size_t unlitCapacity = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    uint64_t shadowKey = 0; // what the map holds: 0 nothing yet

    ~Gl() {
        for (Program* p : {&lit, &litShadowed, &depth, &outline, &unlit})
            if (p->id) glDeleteProgram(p->id);
        for (Mesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &unlitVao);
        glDeleteBuffers(1, &unlitVbo);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
    }

    // Appends items grouped into batches by shape and handedness, keeping their order otherwise.
    // `fill` turns an item into its instance.
    template <class F>
    std::vector<Batch> AddBatches(const std::vector<const MeshItem*>& items, bool oneEach, F&& fill) {
        // A batch has to be one unbroken run, hence the sort. Box, sphere, box becomes a batch of
        // two boxes and one of a sphere. With `oneEach` the order given is kept and the same three
        // items make three batches, which is what far-to-near blending needs.
        std::vector<const MeshItem*> sorted = items;
        if (!oneEach)
            std::stable_sort(sorted.begin(), sorted.end(), [](const MeshItem* a, const MeshItem* b) {
                // Two keys per shape keep mirrored and unmirrored instances apart, since one draw
                // call can have only one winding: shape 3 gives 6 or, mirrored, 7.
                const int ka = static_cast<int>(a->shape) * 2 + Mirrored(a->model);
                const int kb = static_cast<int>(b->shape) * 2 + Mirrored(b->model);
                return ka < kb;
            });
        std::vector<Batch> batches;
        for (const MeshItem* item : sorted) {
            const bool mirrored = Mirrored(item->model);
            if (oneEach || batches.empty() || batches.back().shape != item->shape ||
                batches.back().mirrored != mirrored)
                batches.push_back({item->shape, mirrored, instances.size(), 0});
            // Instances are added behind those of earlier calls, and a batch notes its start
            // before its first one goes in. Several lists can therefore share the vector, as long
            // as it is not cleared while their batches are in use.
            instances.push_back(fill(*item));
            ++batches.back().count;
        }
        return batches;
    }

    // (Re)allocates the shadow map at `size` texels square.
    bool ResizeShadowMap(int size, std::string& error) {
        // Returning early for an unchanged size makes this cheap enough to call for every camera
        // and keeps the map's contents.
        if (size == shadowSize) return true;
        if (!shadowTex) glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // 16 bits resolve 4 mm over the light's depth range, far finer than the bias, at half the
        // memory traffic of 24.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup then compares instead of returning a depth: it gives 1 where the point is no
        // farther from the light than the stored surface, and 0 behind it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // With no colour attachment, colour output and reading must be switched off, or GL 3.3 may
        // call the framebuffer incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
        shadowSize = size;
        // The new storage holds nothing useful yet. ShadowKey never returns 0, so the next
        // shadowed camera is certain to draw the map.
        shadowKey = 0;
        return true;
    }

    // A fingerprint of what the shadow map shows: the light's view and every caster drawn into it.
    uint64_t ShadowKey(const glm::mat4& lightViewProj, const std::vector<Batch>& casters) const {
        uint64_t h = 1469598103934665603ull; // FNV-1a
        auto mix = [&h](const void* data, size_t bytes) {
            const auto* p = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < bytes; ++i)
                h = (h ^ p[i]) * 1099511628211ull;
        };
        mix(&lightViewProj, sizeof lightViewProj);
        mix(&shadowSize, sizeof shadowSize);
        // Only shape and placement change the depths, so a caster that merely changes colour or
        // gloss does not cause a new shadow pass.
        for (const Batch& b : casters) {
            const int shape = static_cast<int>(b.shape);
            mix(&shape, sizeof shape);
            for (size_t i = b.first; i < b.first + b.count; ++i)
                mix(&instances[i].model, sizeof(glm::mat4));
        }
        // 0 is kept for a map that has not been drawn, so a hash that happens to be 0 is replaced
        // by 1.
        return h ? h : 1;
    }

    // Runs after all batches of a camera are added and before the first Draw. When the buffer is
    // too small it gets twice the bytes needed, so 10,000 bytes allocate 20,000 and a slowly
    // growing scene does not reallocate every frame.
    void Upload() {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t bytes = instances.size() * sizeof(Instance);
        if (bytes > instanceCapacity) {
            instanceCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    void Draw(const Batch& b, int& calls) {
        // The shape's enum value is the index, matching the order in which Init fills `meshes`.
        const Mesh& m = meshes[static_cast<size_t>(b.shape)];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // GL 3.3 has no base instance, so the instance attributes are pointed at the batch instead.
        const size_t base = b.first * sizeof(Instance);
        // The pointer call records the buffer bound at that moment, so instanceVbo must be bound
        // before it. A batch starting at instance 3 reads from byte 3 * sizeof(Instance). The
        // vertex array remembers these offsets, so they are set again for every batch.
        auto attrib = [&](GLuint loc, GLint n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offset));
            // A divisor of 1 moves to the next value once per instance rather than once per
            // vertex.
            glVertexAttribDivisor(loc, 1);
        };
        // An attribute holds at most four floats, so matrices go over column by column.
        for (GLuint c = 0; c < 4; ++c)
            attrib(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
        attrib(6, 4, offsetof(Instance, color));
        attrib(7, 4, offsetof(Instance, params));
        for (GLuint c = 0; c < 3; ++c)
            attrib(8 + c, 3, offsetof(Instance, normal) + c * sizeof(glm::vec3));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++calls;
    }
};

SceneRenderer::SceneRenderer() = default;
// Defined below Gl because destroying gl_ needs the complete type.
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string& error) {
    // All is built in a local Gl and moved into gl_ at the very end, so a failure frees what was
    // made and leaves gl_ as it was. A GL context must be current.
    auto gl = std::make_unique<Gl>();
    if (!(gl->lit.id = Link(kLitVertex, kLitFragment, error, "#version 330 core\n"))) return false;
    if (!(gl->litShadowed.id = Link(kLitVertex, kLitFragment, error, "#version 330 core\n#define SHADOWS\n")))
        return false;
    if (!(gl->depth.id = Link(kDepthVertex, kDepthFragment, error))) return false;
    if (!(gl->outline.id = Link(kOutlineVertex, kFlatFragment, error))) return false;
    if (!(gl->unlit.id = Link(kUnlitVertex, kUnlitFragment, error))) return false;

    glGenBuffers(1, &gl->instanceVbo);
    // The numbers 0 to 4 are cast to shapes here and index `meshes` in Gl::Draw. A new shape needs
    // both this bound and the array size raised.
    for (int s = 0; s < 5; ++s) {
        const MeshData data = BuildPrimitive(static_cast<eng::PrimitiveShape>(s));
        Mesh& m = gl->meshes[static_cast<size_t>(s)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so it has to be made while m.vao
        // is bound; Gl::Draw binds only the vertex array and relies on this.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(data.indices.size());
    }

    glGenVertexArrays(1, &gl->unlitVao);
    glGenBuffers(1, &gl->unlitVbo);
    glBindVertexArray(gl->unlitVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->unlitVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
    glBindVertexArray(0);

    // A shadow map that cannot be made fails Init altogether, while in Draw the same failure only
    // leaves that camera without shadows.
    if (!gl->ResizeShadowMap(options.shadowSize, error)) return false;
    gl_ = std::move(gl);
    return true;
}

namespace {

// The light's view of the ground around where the camera looks, snapped to whole shadow-map texels
// so that shadow edges do not crawl as the camera moves.
glm::mat4 LightViewProjection(const DirectionalLight& light, const eng::Camera& camera, float shadowDistance,
                              int mapSize) {
    const glm::vec3 eye = camera.Object().Position(), fwd = camera.Object().Forward();
    // The map covers a square as wide as the shadow distance: 40 gives a radius of 20. Unless the
    // camera looks down at the ground, the square is centred that radius ahead of it.
    const float radius = std::max(shadowDistance, 1.0f) * 0.5f;
    glm::vec3 centre = eye + fwd * radius;
    // Looking down, the centre is where the view axis meets the ground at y = 0. An eye at height
    // 10 with a forward y of -0.5 gives t = 20, capped at the shadow distance. From below the
    // ground t is negative and the first centre stays.
    if (fwd.y < -0.05f) {
        const float t = std::min(-eye.y / fwd.y, shadowDistance);
        if (t > 0) centre = eye + fwd * t;
    }
    const glm::vec3 dir = glm::normalize(light.direction);
    // lookAt needs an up vector that is not parallel to the view, so a light from almost straight
    // above uses z instead of y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's eye sits four radii back and the depth range spans eight, which puts the centre
    // in the middle and leaves room for casters well above the ground shown.
    const float back = radius * 4.0f;
    const glm::mat4 view = glm::lookAt(centre - dir * back, centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back * 2.0f);
    // The world origin is projected and scaled to texels, and its distance to the nearest whole
    // texel becomes the shift. In a 2048 map an origin at 100.3 texels moves by -0.3, or about
    // -0.00029 in clip units. The projection is orthographic, so adding this to its translation
    // moves the whole map evenly.
    glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
    origin *= static_cast<float>(mapSize) * 0.5f;
    const glm::vec2 snap =
        (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(mapSize));
    proj[3][0] += snap.x;
    proj[3][1] += snap.y;
    return proj * view;
}

// The camera's view matrix mirrors z, so outward faces wind clockwise on screen unless the model
// mirrors as well.
void FaceCulling(const Batch& b, bool cull) {
    if (cull && ClosedShape(b.shape))
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // Set even with culling off, because the lit shader's gl_FrontFacing depends on it for planes.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
}

Instance LitInstance(const MeshItem& item) {
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling: with
    // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0). The vertex shader brings it back
    // to unit length.
    return {item.model,
            item.color,
            {item.gloss, item.receiveShadows ? 1.0f : 0.0f, 0, 0},
            glm::transpose(glm::inverse(glm::mat3(item.model)))};
}

} // namespace

RenderStats SceneRenderer::Draw(eng::Engine& engine, glm::ivec2 size, std::vector<ScreenLabel>& labels) {
    RenderStats stats;
    glViewport(0, 0, size.x, size.y);
    // Clearing obeys the depth mask and the scissor box, so whatever other drawing left set is
    // undone before the first clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const std::vector<eng::Camera*> cameras = eng::Camera::AllByDepth(engine);
    // Without a camera or a successful Init the window still gets a plain background, and `labels`
    // is left as it came.
    if (cameras.empty() || !gl_) {
        glClearColor(0.08f, 0.09f, 0.11f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return stats;
    }
    const eng::RenderSettings& settings = engine.State<eng::RenderSettings>();
    Gl& g = *gl_;
    bool first = true;

    for (eng::Camera* camera : cameras) {
        ++stats.cameras;
        const RenderList list = GatherScene(engine, *camera);
        // Each camera walks the same tree, so objects are not added up, while meshes are: two
        // cameras that both see 100 meshes report 200.
        stats.objects = std::max(stats.objects, list.objects);
        stats.meshes += static_cast<int>(list.opaque.size() + list.transparent.size());
        const glm::mat4 viewProj = camera->ViewProjection();
        const glm::vec3 eye = camera->Object().Position();
        std::string mapError; // a map size the driver refuses draws no shadows
        // The resize comes last so that it runs only when shadows are wanted. The requested size
        // is held within 64 to 4096 texels.
        const bool shadowed = options.shadows && list.light.shadows && settings.shadowDistance > 0 &&
                              g.ResizeShadowMap(std::clamp(options.shadowSize, 64, 4096), mapError);

        // Every instance of this camera goes up in one buffer: opaque, shadow casters, outlines,
        // then translucent ones one by one (far to near).
        std::vector<const MeshItem*> opaque, casters, outlined, transparent;
        // Near to far within each shape's batch: what is hidden behind a nearer surface then
        // fails the depth test before it is shaded, which software rasterisers feel most.
        std::vector<const MeshItem*> nearFirst;
        for (const MeshItem& item : list.opaque)
            nearFirst.push_back(&item);
        std::stable_sort(nearFirst.begin(), nearFirst.end(),
                         [](const MeshItem* a, const MeshItem* b) { return a->viewDepth < b->viewDepth; });
        for (const MeshItem* itemPtr : nearFirst) {
            const MeshItem& item = *itemPtr;
            opaque.push_back(&item);
            if (item.castShadows) casters.push_back(&item);
            if (item.outlineColor.w > 0 && item.outlineWidth > 0) outlined.push_back(&item);
        }
        // Translucent meshes go into no other list, so they neither cast shadows nor show
        // outlines.
        for (const MeshItem& item : list.transparent)
            transparent.push_back(&item);
        // The vector is reused for each camera. Batches refer to it by index, so every list must
        // be added before Upload and none after it.
        g.instances.clear();
        const auto opaqueBatches = g.AddBatches(opaque, false, LitInstance);
        const auto casterBatches =
            shadowed ? g.AddBatches(casters, false, LitInstance) : std::vector<Batch>{};
        // The width travels in params.x, where lit instances carry gloss. The outline shader reads
        // no normals, so an identity matrix fills the field.
        const auto outlineBatches = g.AddBatches(outlined, false, [](const MeshItem& item) {
            return Instance{item.model, item.outlineColor, {item.outlineWidth, 0, 0, 0}, glm::mat3(1.0f)};
        });
        const auto transparentBatches = g.AddBatches(transparent, true, LitInstance);
        g.Upload();

        glm::mat4 lightViewProj(1.0f);
        if (shadowed)
            lightViewProj = LightViewProjection(list.light, *camera, settings.shadowDistance, g.shadowSize);
        // The map is drawn again only when the light's view or a caster changed since it was drawn:
        // a still scene (the game between moves) keeps the one it has.
        const uint64_t shadowKey = shadowed ? g.ShadowKey(lightViewProj, casterBatches) : 0;
        // All cameras share one map. Two shadowed cameras with different light views therefore
        // redraw it in turn, every frame, even when the scene is still.
        if (shadowed && shadowKey != g.shadowKey) {
            g.shadowKey = shadowKey;
            ++stats.shadowPasses;
            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            glViewport(0, 0, g.shadowSize, g.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Both sides are drawn so that a plane casts a shadow whichever way it faces the
            // light.
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light, more on steep surfaces, which
            // together with the shaders' bias keeps surfaces from shadowing themselves.
            glPolygonOffset(2.0f, 4.0f);
            glUseProgram(g.depth.id);
            g.depth.Mat4("uViewProj", lightViewProj);
            for (const Batch& b : casterBatches)
                g.Draw(b, stats.drawCalls);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, size.x, size.y);
        }

        // The first camera clears the colour even if it does not ask to, as the buffer may still
        // hold an old frame. A later one that does not ask draws over the picture so far, with
        // fresh depth so that nothing in it hides the new meshes.
        if (camera->clearColor || first) {
            const glm::vec4 bg = camera->backgroundColor;
            glClearColor(bg.x, bg.y, bg.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        first = false;

        // Fog by depth along the view axis, from fogStart to fogEnd.
        const float fogRange = std::max(settings.fogEnd - settings.fogStart, 0.001f);
        const Program& lit = shadowed ? g.litShadowed : g.lit;
        glUseProgram(lit.id);
        lit.Mat4("uViewProj", viewProj);
        lit.Vec3("uLightDir", glm::normalize(list.light.direction));
        lit.Vec3("uLightColor", list.light.color);
        lit.Vec3("uAmbientSky", settings.ambientSky);
        lit.Vec3("uAmbientGround", settings.ambientGround);
        lit.Vec3("uEye", eye);
        lit.Vec3("uViewDir", camera->Object().Forward());
        lit.Vec3("uFogColor", glm::vec3(camera->backgroundColor));
        // The shader computes depth * x + y. Fog from 20 to 60 gives x = 0.025 and y = -0.5, so a
        // depth of 20 is clear, 40 is half fogged and 60 is fully fogged.
        lit.Vec2("uFogRamp", {1.0f / fogRange, -settings.fogStart / fogRange});
        if (shadowed) {
            lit.Mat4("uLightViewProj", lightViewProj);
            // 0 is the texture unit, matching GL_TEXTURE0 where the map is bound below.
            lit.Int("uShadowMap", 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        glCullFace(GL_BACK);
        for (const Batch& b : opaqueBatches) {
            FaceCulling(b, true);
            g.Draw(b, stats.drawCalls);
        }

        // Outlines: the back faces of a slightly grown hull, so only the rim shows around the mesh.
        if (!outlineBatches.empty()) {
            glUseProgram(g.outline.id);
            g.outline.Mat4("uViewProj", viewProj);
            glCullFace(GL_FRONT);
            for (const Batch& b : outlineBatches) {
                FaceCulling(b, true);
                // FaceCulling turns culling off for planes. A plane's hull lies in the plane
                // itself, so without culling it could paint over the front face.
                glEnable(GL_CULL_FACE);
                g.Draw(b, stats.drawCalls);
            }
            // FaceCulling does not choose which side is culled, so the translucent pass needs this
            // set back.
            glCullFace(GL_BACK);
        }

        // Translucent meshes, far to near, blended over what is there without hiding each other.
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 stores 0.75, where the
        // colour factors would store 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Only writing is off. The depth test still runs, so opaque meshes hide what lies behind
        // them, here and in the unlit pass.
        glDepthMask(GL_FALSE);
        if (!transparentBatches.empty()) {
            // The outline pass may have switched programs. The lit uniforms set earlier are kept
            // by the program and need no second upload.
            glUseProgram(lit.id);
            for (const Batch& b : transparentBatches) {
                FaceCulling(b, true);
                g.Draw(b, stats.drawCalls);
            }
        }

        if (!list.unlit.empty()) {
            // Ribbons, particles and sprites have no fixed winding on screen and must show from
            // either side.
            glDisable(GL_CULL_FACE);
            glUseProgram(g.unlit.id);
            g.unlit.Mat4("uViewProj", viewProj);
            glBindVertexArray(g.unlitVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.unlitVbo);
            const size_t bytes = list.unlit.size() * sizeof(UnlitVertex);
            // The buffer keeps its name when it grows, so the attribute pointers that Init stored
            // in unlitVao remain valid.
            if (bytes > g.unlitCapacity) {
                g.unlitCapacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.unlitCapacity), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.unlit.data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.unlit.size()));
            ++stats.drawCalls;
            stats.unlitTriangles += static_cast<int>(list.unlit.size() / 3);
        }
        // The next camera's clear would leave the old depths in place with the mask off, and its
        // opaque meshes must not blend.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glBindVertexArray(0);

        const float halfHeight = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        for (const LabelItem& label : list.labels) {
            const glm::vec3 s = camera->WorldToScreenPoint(label.position);
            // Here z serves as the distance in front of the camera; a label at or before the near
            // plane would also break the division below.
            if (s.z <= camera->nearClip || s.z > camera->farClip) continue;
            // World height to pixels at that depth: size 0.5 at depth 10, with a 60 degree field
            // of view and a window 1080 high, is about 47 pixels. Anything under 3 is dropped as
            // unreadable.
            const float pixels = label.size * static_cast<float>(size.y) / (2.0f * s.z * halfHeight);
            if (pixels < 3.0f) continue;
            // The y axis is flipped to count from the top: 100 from the bottom of a 1080 window
            // becomes 980. Text size is capped at 160 pixels, so labels very close to the camera
            // stop growing.
            labels.push_back({{s.x, static_cast<float>(size.y) - s.y},
                              std::min(pixels, 160.0f),
                              s.z,
                              label.text,
                              label.color,
                              label.bold});
        }
    }
    // Sorts the labels of all cameras together with any already in the vector, farthest first, so
    // that drawing them in order puts near ones on top.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const ScreenLabel& a, const ScreenLabel& b) { return a.depth > b.depth; });
    glUseProgram(0);
    return stats;
}

} // namespace app::desktop
