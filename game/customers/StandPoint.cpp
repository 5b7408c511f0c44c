/*
 * Builds the places where customers stand and hands them out in turn. Initilize asks a subclass
 * for its points through PopulatePoints, then keeps the first at the head and shuffles the rest
 * behind it; GetPoint rotates that queue. Watch points skip the queue and go to the customer
 * manager as a plain list.
 */
#include "game/customers/StandPoint.h"

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "game/aquarium/Aquarium.h"
#include "game/customers/CustomerManager.h"

namespace game {

StandPoint::StandPoint(const glm::vec3& Pos, const glm::vec3& Forward, Aquarium* Tank)
    : Position(Pos), Rotation(eng::LookRotation(Forward)), ConnectedAquarium(Tank) {}

StandPoint::StandPoint(const eng::GameObject& Transform, Aquarium* Tank)
    : Position(Transform.Position()), Rotation(Transform.Rotation()), ConnectedAquarium(Tank) {}

void StandPoint::Fields(eng::FieldVisitor& v) {
    v.Field("Position", Position);
    v.Field("Rotation", Rotation);
}

void CustomerStandPoint::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Host", Host);
}

void AppendShuffled(std::deque<StandPoint>& queue, std::vector<StandPoint> points, eng::Random& random) {
    while (!points.empty()) {
        // Range leaves out its upper end, so pick is a valid index into the points still left.
        const int pick = random.Range(0, static_cast<int>(points.size()));
        queue.push_back(points[static_cast<size_t>(pick)]);
        points.erase(points.begin() + pick);
    }
}

StandPoint TakeTurn(std::deque<StandPoint>& queue) {
    if (queue.empty()) return {};
    StandPoint point = queue.front();
    queue.pop_front();
    // A queue of A, B, C hands out A and becomes B, C, A.
    queue.push_back(point);
    return point;
}

void CustomerStandPoint::Initilize() {
    Points.clear();
    std::vector<StandPoint> list = PopulatePoints(Host.Get());
    if (list.empty()) return; // GetPoint then hands out default points
    Points.push_back(list.front());
    AppendShuffled(Points, std::vector<StandPoint>(list.begin() + 1, list.end()), GetEngine().GetRandom());
}

StandPoint CustomerStandPoint::GetPoint() {
    return TakeTurn(Points);
}

void CustomerStandPoint_Circle::Fields(eng::FieldVisitor& v) {
    CustomerStandPoint::Fields(v);
    v.Field("Radius", Radius);
    v.Field("StandCount", StandCount);
}

std::vector<StandPoint> CustomerStandPoint_Circle::PopulatePoints(Aquarium* host) {
    std::vector<StandPoint> points;
    if (StandCount <= 0) return points;    // no circle: nothing to divide 360 degrees by
    // Four stands are 90 degrees apart. Seven get 51 degrees each, which leaves a wider gap of 54
    // after the last.
    const int32_t step = 360 / StandCount; // whole degrees, as authored circles expect
    const glm::vec3 centre = Object().Position();
    const glm::vec3 right = Object().Right();
    for (int32_t i = 0; i < StandCount; ++i) {
        const glm::vec3 d = eng::AngleAxisDegrees(static_cast<float>(step * i), {0.0f, 1.0f, 0.0f}) * right;
        points.emplace_back(centre + d * Radius, -d, host);
    }
    return points;
}

void CustomerStandPoint_Predefined::Fields(eng::FieldVisitor& v) {
    CustomerStandPoint::Fields(v);
    eng::FieldRefList(v, "PointsTransform", PointsTransform);
    // The content key "Points" fills PredefinedPoints, because the inherited Points is the running
    // queue that Initilize clears.
    v.List("Points", PredefinedPoints);
}

std::vector<StandPoint> CustomerStandPoint_Predefined::PopulatePoints(Aquarium* host) {
    // Works on a copy, so the authored list keeps its points without the host filled in.
    std::vector<StandPoint> points = PredefinedPoints;
    for (StandPoint& p : points)
        if (!p.ConnectedAquarium) p.ConnectedAquarium = host;
    return points;
}

void CustomerStandPoint_Watch::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "WatchPoints", WatchPoints);
    v.List("Points", Points);
}

void CustomerStandPoint_Watch::OnStart() {
    if (CustomerManager* manager = CustomerManager::Instance(GetEngine())) manager->SetWatchStand(Points);
}

} // namespace game
