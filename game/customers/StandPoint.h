// Where customers stand: a plain point with a facing and the tank it belongs to, and the components
// on a tank (or on the legendary tank's watch area) that hand such points out in turn.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class Random;
}

namespace game {

class Aquarium;

struct StandPoint {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Ref<Aquarium> ConnectedAquarium; // none for a default point and for watch points

    StandPoint() = default;
    // Facing along `Forward` with world up.
    StandPoint(const glm::vec3& Pos, const glm::vec3& Forward, Aquarium* Tank);
    // The transform's world position and rotation.
    StandPoint(const eng::GameObject& Transform, Aquarium* Tank);

    void Fields(eng::FieldVisitor& v); // position and rotation; the tank is its host's
};

// Appends `points` to `queue` in a uniformly random order.
void AppendShuffled(std::deque<StandPoint>& queue, std::vector<StandPoint> points, eng::Random& random);
// The point at the head of `queue`, moved to the back so the points take turns; a default point
// when the queue is empty.
StandPoint TakeTurn(std::deque<StandPoint>& queue);

// The stand points of one tank. The first point is always handed out first, the others follow
// in a random order fixed at initialisation, and the points then take turns.
class CustomerStandPoint : public eng::Component {
public:
    eng::Ref<Aquarium> Host;
    std::deque<StandPoint> Points;

    virtual std::vector<StandPoint> PopulatePoints(Aquarium* host) = 0;
    // Called by the tank at its start.
    void Initilize();
    // The point at the head, moved to the back; a default point when there is none.
    StandPoint GetPoint();
    size_t PointCount() const { return Points.size(); }

    void Fields(eng::FieldVisitor& v) override;
};

// `StandCount` points on a circle around the component, each facing the centre.
class CustomerStandPoint_Circle : public CustomerStandPoint {
public:
    float Radius = 2.0f;
    int32_t StandCount = 4;

    std::vector<StandPoint> PopulatePoints(Aquarium* host) override;
    void Fields(eng::FieldVisitor& v) override;
};

// A list of points authored in the scene ("Points" in content).
class CustomerStandPoint_Predefined : public CustomerStandPoint {
public:
    std::vector<eng::Ref<eng::GameObject>> PointsTransform; // authoring only
    std::vector<StandPoint> PredefinedPoints;

    std::vector<StandPoint> PopulatePoints(Aquarium* host) override;
    void Fields(eng::FieldVisitor& v) override;
};

// The watch points of the legendary tank; handed to the customer manager at start.
class CustomerStandPoint_Watch : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> WatchPoints; // authoring only
    std::vector<StandPoint> Points;

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

} // namespace game
