/*
 * Flattens the scene into the draw lists of one camera. GatherScene starts at each root; Visit
 * walks down the tree, settles which outline applies and passes enabled components to Gather,
 * which adds a mesh item, a label, the light or unlit triangles. Lines, trails, particles and
 * sprites become world-space triangles through Quad and Ribbon. Translucent meshes are sorted once
 * the whole tree has been visited.
 */
#include "app/desktop/SceneGather.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/TrailRenderer.h"

namespace app::desktop {

namespace {

struct Gatherer {
    const eng::Camera& camera;
    RenderList& out;
    glm::vec3 eye, forward, right, up;
    bool lightFound = false;

    // Measured along the view axis, not straight to the eye, so points behind the camera come out
    // negative.
    float Depth(const glm::vec3& p) const { return glm::dot(p - eye, forward); }

    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& ca,
                  const glm::vec4& cb, const glm::vec4& cc) {
        out.unlit.push_back({a, ca});
        out.unlit.push_back({b, cb});
        out.unlit.push_back({c, cc});
    }
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec4& ca, const glm::vec4& cb) {
        // a-b on one end (colour ca), d-c on the other (colour cb).
        Triangle(a, b, c, ca, ca, cb);
        Triangle(a, c, d, ca, cb, cb);
    }

    // A ribbon through the points, turned to face the camera; colours per point.
    void Ribbon(const std::vector<glm::vec3>& points, const std::vector<glm::vec4>& colors, float width) {
        const float half = width * 0.5f;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec3 a = points[i], b = points[i + 1];
            const glm::vec3 along = b - a;
            // Repeated points give a segment without direction. The limit is on the squared
            // length, so it stands for 1e-6 units.
            if (glm::dot(along, along) < 1e-12f) continue;
            // The side vector is at right angles to both the segment and the line to the eye,
            // which turns the ribbon's flat face to the camera. A segment pointing straight at the
            // eye gives a zero vector that cannot be normalised, so it is skipped.
            glm::vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
            if (glm::dot(side, side) < 1e-12f) continue;
            side = glm::normalize(side) * half;
            Quad(a - side, a + side, b + side, b - side, colors[i], colors[i + 1]);
        }
    }

    // An inactive object hides its whole subtree, but a layer the camera leaves out hides only the
    // object's own components; its children are still visited and judged by their own layers.
    void Visit(const eng::GameObject& o, const eng::Outline* outline) {
        if (!o.ActiveSelf()) return;
        ++out.objects;
        // Layers outside 0..31 have no bit in the mask and pass for every camera. A mask of 5
        // (binary 101) lets layers 0 and 2 through and stops layer 1.
        const bool onLayer = o.Layer() < 0 || o.Layer() > 31 || (camera.cullingMask >> o.Layer()) & 1;
        // Outlines are looked up before anything is gathered, so the order of components does not
        // matter. An enabled outline replaces the inherited one for this object and its
        // descendants, even when the object's own layer is culled.
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (auto* ol = dynamic_cast<const eng::Outline*>(c.get())) outline = ol;
        }
        if (onLayer)
            for (const auto& c : o.Components())
                if (!c->IsDestroyed() && c->Enabled()) Gather(*c, outline);
        for (const eng::GameObject* child : o.Children())
            Visit(*child, outline);
    }

    void Gather(eng::Component& c, const eng::Outline* outline) {
        if (auto* mesh = dynamic_cast<eng::MeshRenderer*>(&c)) {
            MeshItem item;
            item.model = c.Object().LocalToWorld();
            item.shape = mesh->shape;
            item.color = mesh->color;
            item.gloss = mesh->GetFloat("_Glossiness", 0.0f);
            item.castShadows = mesh->castShadows;
            item.receiveShadows = mesh->receiveShadows;
            if (outline) {
                item.outlineColor = outline->color;
                item.outlineWidth = outline->width;
            }
            item.viewDepth = Depth(glm::vec3(item.model[3]));
            (mesh->IsTransparent() ? out.transparent : out.opaque).push_back(item);
        } else if (auto* fx = dynamic_cast<eng::ParticleEffect*>(&c)) {
            fx->ForEachParticle([&](const eng::Particle& p) {
                // The camera's right and up axes make the quad face the viewer. The size is the
                // full edge: a particle of size 2 reaches one unit each way from its position.
                const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
                Quad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, p.color,
                     p.color);
            });
        } else if (auto* line = dynamic_cast<eng::LineRenderer*>(&c)) {
            std::vector<glm::vec3> points = line->WorldPositions();
            // Repeating the first point closes the loop: four points become five, which makes four
            // segments. Two points would only retrace the same line.
            if (line->loop && points.size() > 2) points.push_back(points.front());
            Ribbon(points, std::vector<glm::vec4>(points.size(), line->color), line->width);
        } else if (auto* trail = dynamic_cast<eng::TrailRenderer*>(&c)) {
            std::vector<glm::vec3> points;
            std::vector<glm::vec4> colors;
            for (const auto& p : trail->Points()) {
                points.push_back(p.position);
                glm::vec4 col = trail->color;
                // Older points fade out: an age of 0.25 leaves three quarters of the trail's
                // alpha.
                col.w *= 1.0f - trail->Age(p);
                colors.push_back(col);
            }
            // The recorded points may end short of the object, so an emitting trail is joined to
            // its present position at full alpha.
            if (trail->emitting && !points.empty()) {
                points.push_back(c.Object().Position());
                colors.push_back(trail->color);
            }
            Ribbon(points, colors, trail->width);
        } else if (auto* sprite = dynamic_cast<eng::SpriteRenderer*>(&c)) {
            const glm::mat4 m = c.Object().LocalToWorld();
            const glm::vec2 h = sprite->size * 0.5f;
            auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
            Quad(at(-h.x, -h.y), at(-h.x, h.y), at(h.x, h.y), at(h.x, -h.y), sprite->color, sprite->color);
        } else if (auto* label = dynamic_cast<eng::TextLabel3D*>(&c)) {
            if (label->text.empty()) return;
            const bool bold = label->font.find("Bold") != std::string::npos ||
                              label->font.find("Golden") != std::string::npos;
            out.labels.push_back({c.Object().Position(), label->text, label->size, label->color, bold});
        } else if (auto* light = dynamic_cast<eng::Light*>(&c)) {
            // The first directional light reached in tree order wins. If none is reached, the
            // defaults in DirectionalLight stay in force.
            if (lightFound || light->type != eng::LightType::Directional) return;
            lightFound = true;
            out.light.direction = glm::normalize(c.Object().Forward());
            out.light.color = glm::vec3(light->color) * light->intensity;
            out.light.shadows = light->shadows;
        }
    }
};

} // namespace

RenderList GatherScene(eng::Engine& engine, const eng::Camera& camera) {
    RenderList out;
    const eng::GameObject& cam = camera.Object();
    Gatherer g{camera, out, cam.Position(), cam.Forward(), cam.Right(), cam.Up()};
    for (const eng::GameObject* root : engine.Roots())
        g.Visit(*root, nullptr);
    // Blending needs the farthest mesh first. The stable sort keeps tree order between meshes of
    // equal depth, so they do not swap from frame to frame.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.viewDepth > b.viewDepth; });
    return out;
}

} // namespace app::desktop
