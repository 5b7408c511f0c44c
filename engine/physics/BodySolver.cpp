// Body motion: each dynamic body moves by what code moved its object since the last step plus its
// velocity, in sub-steps of at most half its radius, and after each sub-step is pushed out of the
// solid colliders it reaches. Walkable surfaces push straight up (no sliding down slopes); walls
// push along their normal and take the velocity into them away, so the body slides along them.
#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {
constexpr float kMinSubStep = 0.005f;
constexpr float kPenetrationSlop = 1e-6f;

struct RoundBody {
    glm::vec3 q0, q1; // the core segment relative to the body's object position
    float radius;
};

RoundBody BodyShape(const WorldShape& s, const glm::vec3& objectPos) {
    if (s.IsRound()) return {s.p0 - objectPos, s.p1 - objectPos, s.radius};
    // A box moves as the largest sphere inside it.
    const float r = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    return {s.center - objectPos, s.center - objectPos, r};
}
} // namespace

// A collider on the object itself was placed by this step's sync, and its placement's origin is the
// object's world position (worked out the same way), so the object's world matrix need not be
// brought up to date for it.
glm::vec3 PhysicsWorldState::KinematicPosition(const GameObject& object,
                                               const std::vector<Collider*>& attached) {
    for (const Collider* c : attached)
        if (&c->Object() == &object && c->sync_.valid) return c->sync_.frame.origin;
    return object.Position();
}

void PhysicsWorldState::MoveBodies(float dt) {
    const PhysicsSettings& cfg = world.settings;
    const float cosSlope = std::cos(glm::radians(std::clamp(cfg.slopeLimit, 0.0f, 89.0f)));
    const int maxSub = std::max(1, cfg.maxSubSteps);
    const int iterations = std::max(1, cfg.solverIterations);
    newCollisions.clear();
    std::vector<const Proxy*> obstacles;
    std::vector<Collider*> touched;

    for (Rigidbody* body : bodies) {
        GameObject& object = body->Object();
        const std::vector<Collider*>& attached = bodyColliders[static_cast<size_t>(body->slot_)];
        if (body->isKinematic) {
            body->lastPosition_ = KinematicPosition(object, attached);
            body->hasLastPosition_ = true;
            body->teleport_ = false;
            body->grounded_ = false;
            continue;
        }
        const glm::vec3 current = object.Position();
        Collider* shapeCollider = nullptr;
        for (Collider* c : attached)
            if (!c->isTrigger && (!shapeCollider || c->Id() < shapeCollider->Id())) shapeCollider = c;

        // What code moved the object since the last step is a move like any other, swept and
        // blocked; a long jump (a respawn, a warp) places the body instead.
        bool place = body->teleport_ || !body->hasLastPosition_;
        glm::vec3 codeMove = place ? glm::vec3(0.0f) : current - body->lastPosition_;
        if (!geom::IsFinite(codeMove) || glm::length(codeMove) > cfg.teleportDistance) {
            place = true;
            codeMove = glm::vec3(0.0f);
        }
        const glm::vec3 start = place ? current : body->lastPosition_;

        glm::vec3 v = body->velocity;
        if (body->useGravity) v += cfg.gravity * dt;
        if (body->drag > 0.0f) v *= 1.0f / (1.0f + body->drag * dt);
        if (!geom::IsFinite(v)) v = glm::vec3(0.0f);
        glm::vec3 move = codeMove + v * dt;
        if (!geom::IsFinite(move)) move = glm::vec3(0.0f);

        glm::vec3 pos = start;
        bool grounded = false;
        touched.clear();
        if (shapeCollider) {
            const RoundBody shape = BodyShape(shapeCollider->Shape(), current);
            const float subLength = std::max(0.5f * shape.radius, kMinSubStep);
            float length = glm::length(move);
            int steps = std::max(1, static_cast<int>(std::ceil(length / subLength)));
            if (steps > maxSub) {
                // Faster than the sub-steps can follow without tunnelling: the move is cut short.
                steps = maxSub;
                move *= (subLength * static_cast<float>(steps)) / length;
                length = subLength * static_cast<float>(steps);
            }

            Aabb reach = geom::RoundBounds(start + shape.q0, start + shape.q1, shape.radius);
            const glm::vec3 margin(length + shape.radius + 0.05f);
            reach.min -= margin;
            reach.max += margin;
            queryScratch.clear();
            staticGrid.Query(reach, queryScratch);
            std::sort(queryScratch.begin(), queryScratch.end());
            obstacles.clear();
            const int layer = shapeCollider->Layer();
            for (const uint32_t s : queryScratch)
                if (LayersCollide(layer, statics[s].layer)) obstacles.push_back(&statics[s]);
            for (const Proxy& k : kinematicSolids)
                if (k.body != body && LayersCollide(layer, k.layer) && reach.Overlaps(k.collider->Bounds()))
                    obstacles.push_back(&k);
            std::sort(obstacles.begin(), obstacles.end(),
                      [](const Proxy* a, const Proxy* b) { return a->collider->Id() < b->collider->Id(); });

            glm::vec3 sub = move / static_cast<float>(steps);
            auto resolve = [&] {
                for (int it = 0; it < iterations; ++it) {
                    bool pushed = false;
                    for (const Proxy* ob : obstacles) {
                        const auto pen = geom::RoundPenetration(pos + shape.q0, pos + shape.q1, shape.radius,
                                                                ob->collider->Shape());
                        if (!pen || !(pen->depth > kPenetrationSlop)) continue;
                        const glm::vec3 n = pen->normal;
                        if (n.y >= cosSlope) {
                            pos.y += pen->depth / n.y;
                            grounded = true;
                            v.y = std::max(v.y, 0.0f);
                            sub.y = std::max(sub.y, 0.0f);
                        } else {
                            pos += n * pen->depth;
                            if (const float vn = glm::dot(v, n); vn < 0.0f) v -= n * vn;
                            if (const float sn = glm::dot(sub, n); sn < 0.0f) sub -= n * sn;
                        }
                        touched.push_back(ob->collider);
                        pushed = true;
                    }
                    if (!pushed) break;
                }
            };
            if (place) resolve();
            for (int k = 0; k < steps; ++k) {
                pos += sub;
                resolve();
            }
        } else {
            pos = start + move;
        }

        object.SetPosition(pos);
        body->lastPosition_ = object.Position();
        body->hasLastPosition_ = true;
        body->teleport_ = false;
        body->grounded_ = grounded;
        body->velocity = v;
        for (Collider* c : attached) {
            c->shape_ = c->CurrentShape();
            c->sync_.valid = false; // the next step derives it afresh from wherever code puts it
        }
        if (shapeCollider && !touched.empty()) {
            std::sort(touched.begin(), touched.end(),
                      [](Collider* a, Collider* b) { return a->Id() < b->Id(); });
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            for (Collider* ob : touched) {
                Collider* x = shapeCollider;
                Collider* y = ob;
                if (x->Id() > y->Id()) std::swap(x, y);
                newCollisions.push_back({PairKey(x->Id(), y->Id()), x, y, 0});
            }
        }
    }
    std::sort(newCollisions.begin(), newCollisions.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

} // namespace eng
