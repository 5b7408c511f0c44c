// The volume fish swim in (a display tank, a storage bin, a fenced sea area): random spawn points,
// the inside test, a steering suggestion and the surface height over uneven ground. Both shapes
// work in world axes and fix their bounds at creation; areas do not move.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/aquarium/FishMoveData.h"

namespace eng {
class Collider;
}

namespace game {

class TankCalculator : public eng::Component {
public:
    float EdgeToughness = 3.0f;
    float TankSpeedMultiplier = 1.0f;
    bool IsJumpAllowed = false;
    bool DynamicHeight = false;
    std::vector<eng::Ref<eng::Collider>> TankCols; // ground inside the area that fish swim over

    // A random point inside, relative to the area object's current position.
    virtual glm::vec3 GetSpawnPos() = 0;
    // The surface (world y) fish swim at.
    virtual float WaterHeight() const = 0;
    virtual FishMoveData CheckDirection(const glm::vec3& Pos) const = 0;
    virtual bool IsInTank(const glm::vec3& Pos) const = 0;

    // True over open water, false over ground; `Height` is the highest surface under the spot,
    // never below the water.
    bool IsOnWaterHeight(const glm::vec3& position, float& Height) const;

    void Fields(eng::FieldVisitor& v) override;
};

class TankCalculator_Cube : public TankCalculator {
public:
    glm::vec3 Offset{0.0f};
    glm::vec3 Size{10.0f, 1.0f, 10.0f};
    bool RandomY = false;
    glm::vec2 XRange{0.0f}; // world x: min, max
    glm::vec2 ZRange{0.0f};
    glm::vec3 Center{0.0f};

    glm::vec3 GetSpawnPos() override;
    float WaterHeight() const override;
    FishMoveData CheckDirection(const glm::vec3& Pos) const override;
    bool IsInTank(const glm::vec3& Pos) const override;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

class TankCalculator_Cylinder : public TankCalculator {
public:
    glm::vec3 Offset{0.0f};
    float Height = 1.0f;
    float Radius = 5.0f;
    bool RandomY = false;
    glm::vec3 Center{0.0f};
    float RadiusP2 = 25.0f;

    glm::vec3 GetSpawnPos() override;
    float WaterHeight() const override;
    FishMoveData CheckDirection(const glm::vec3& Pos) const override;
    bool IsInTank(const glm::vec3& Pos) const override;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

} // namespace game
