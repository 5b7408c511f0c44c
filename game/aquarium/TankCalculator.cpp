/*
 * Turns an area object's position and its content-set dimensions into a box or an upright
 * cylinder, and answers spawn, containment, steering and surface questions from it. OnCreate has
 * to run before the inside tests, because until then the bounds hold only their defaults. Spawn
 * points come back relative to the object, while the tests take world positions.
 */
#include "game/aquarium/TankCalculator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"

namespace game {

void TankCalculator::Fields(eng::FieldVisitor& v) {
    v.Value("EdgeToughness", EdgeToughness);
    v.Value("TankSpeedMultiplier", TankSpeedMultiplier);
    v.Value("IsJumpAllowed", IsJumpAllowed);
    v.Value("DynamicHeight", DynamicHeight);
    eng::FieldRefList(v, "TankCols", TankCols);
}

// Height starts at the water level and each higher hit raises it, so the order of TankCols does
// not matter. The ray runs from 3 above the water to 0.5 below it. With water at 2, ground hit at
// 2.4 gives Height 2.4 and false, while ground hit at 1.8 leaves 2 and true.
bool TankCalculator::IsOnWaterHeight(const glm::vec3& position, float& Height) const {
    const float water = WaterHeight();
    Height = water;
    bool open = true;
    const eng::Ray down{glm::vec3(position.x, water + 3.0f, position.z), glm::vec3(0.0f, -1.0f, 0.0f)};
    for (const auto& ref : TankCols) {
        const eng::Collider* c = ref.Get();
        if (!c) continue;
        if (auto hit = c->Raycast(down, 3.5f); hit && hit->point.y > Height) {
            Height = hit->point.y;
            open = false;
        }
    }
    return open;
}

void TankCalculator_Cube::Fields(eng::FieldVisitor& v) {
    TankCalculator::Fields(v);
    v.Value("Offset", Offset);
    v.Value("Size", Size);
    v.Value("RandomY", RandomY);
}

void TankCalculator_Cube::OnCreate() {
    Center = Object().Position() + Offset;
    XRange = {Center.x - Size.x / 2.0f, Center.x + Size.x / 2.0f};
    ZRange = {Center.z - Size.z / 2.0f, Center.z + Size.z / 2.0f};
}

// The level is the lower face of the box: object y 0, Offset.y 1 and Size.y 4 give -1.
float TankCalculator_Cube::WaterHeight() const {
    return Object().Position().y + Offset.y - 0.5f * Size.y;
}

glm::vec3 TankCalculator_Cube::GetSpawnPos() {
    eng::Random& random = GetEngine().GetRandom();
    const glm::vec3 p = Object().Position();
    const float x = random.Range(XRange.x, XRange.y);
    float y = WaterHeight();
    // DynamicHeight overrides RandomY and keeps the spawn at the water level.
    if (RandomY && !DynamicHeight) y = p.y + Offset.y + random.Range(-Size.y / 2.0f, Size.y / 2.0f);
    const float z = random.Range(ZRange.x, ZRange.y);
    // The ranges are in world space, so the object's position is taken off to make the result
    // relative.
    return glm::vec3(x, y, z) - p;
}

// The comparisons are strict, so a point exactly on an edge is outside, which agrees with
// CheckDirection.
bool TankCalculator_Cube::IsInTank(const glm::vec3& Pos) const {
    return XRange.x < Pos.x && Pos.x < XRange.y && ZRange.x < Pos.z && Pos.z < ZRange.y;
}

// Each crossed edge adds a unit step back inwards. With both ranges -5 to 5, x 6 and z 7 give (-1,
// 0, -1), two edges and an angle of 165; the direction is not normalized.
FishMoveData TankCalculator_Cube::CheckDirection(const glm::vec3& Pos) const {
    glm::vec3 d(0.0f);
    int edges = 0;
    if (Pos.x >= XRange.y) {
        d.x -= 1.0f;
        ++edges;
    } else if (Pos.x <= XRange.x) {
        d.x += 1.0f;
        ++edges;
    }
    if (Pos.z >= ZRange.y) {
        d.z -= 1.0f;
        ++edges;
    } else if (Pos.z <= ZRange.x) {
        d.z += 1.0f;
        ++edges;
    }
    // Only a point inside leaves d at zero; it gets +z so that callers never receive a zero
    // direction.
    if (d == glm::vec3(0.0f)) d = glm::vec3(0.0f, 0.0f, 1.0f);
    FishMoveData m;
    m.Direction = d;
    m.AngleOffset = edges == 2 ? 165.0f : edges == 1 ? 120.0f : 0.0f;
    m.IsInside = edges == 0;
    return m;
}

void TankCalculator_Cylinder::Fields(eng::FieldVisitor& v) {
    TankCalculator::Fields(v);
    v.Value("Offset", Offset);
    v.Value("Height", Height);
    v.Value("Radius", Radius);
    v.Value("RandomY", RandomY);
}

void TankCalculator_Cylinder::OnCreate() {
    Center = Object().Position() + Offset;
    RadiusP2 = Radius * Radius;
}

float TankCalculator_Cylinder::WaterHeight() const {
    return Object().Position().y + Offset.y + 0.9f * Height;
}

glm::vec3 TankCalculator_Cylinder::GetSpawnPos() {
    eng::Random& random = GetEngine().GetRandom();
    // The random height stops at 0.9 of Height, the same level WaterHeight reports.
    const float h = RandomY ? random.Range(0.0f, 0.9f * Height) : 0.9f * Height;
    const float yaw = glm::radians(static_cast<float>(random.Range(0, 360)));
    // The radius is drawn evenly, so points gather towards the axis: half of them fall within half
    // the radius.
    const float r = random.Range(0.0f, 1.0f) * Radius;
    return Offset + glm::vec3(0.0f, h, 0.0f) + r * glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw));
}

bool TankCalculator_Cylinder::IsInTank(const glm::vec3& Pos) const {
    const float dx = Pos.x - Center.x;
    const float dz = Pos.z - Center.z;
    return dx * dx + dz * dz <= RadiusP2;
}

FishMoveData TankCalculator_Cylinder::CheckDirection(const glm::vec3& Pos) const {
    const glm::vec3 v(Pos.x - Center.x, 0.0f, Pos.z - Center.z);
    FishMoveData m;
    // Being outside means v has some length, so the normalize below cannot divide by zero. Inside,
    // the FishMoveData defaults are returned.
    if (glm::dot(v, v) > RadiusP2) {
        m.Direction = -glm::normalize(v);
        m.AngleOffset = 130.0f;
        m.IsInside = false;
    }
    return m;
}

} // namespace game
