// A cash note: a pooled object that flies in a short arc to a cell of a pile or to a pay pad, and
// when collected pays its value, times the cash multiplier, into the wallet.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Curve.h"
#include "game/core/PooledComponent.h"

namespace game {

class Cash : public PooledComponent {
public:
    using Arrival = std::function<void(Cash&)>;
    static constexpr const char* Source = "Cashier";

    int32_t Value = 10;
    float CurveAmount = 1.0f;
    float TrasnferDuration = 0.3f;
    eng::Curve DropCurve = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // A note from the pool of `templateName` at `Pos`; it flies to `TargetPoint` and runs
    // `CallBack` on arrival, unless the two points are the same. nullptr when the template cannot
    // be made.
    static Cash* Create(const std::string& templateName, const glm::vec3& Pos, const glm::vec3& TargetPoint,
                        int32_t Value, Arrival CallBack);

    void Collect();
    bool IsFlying() const { return IsRoutineRunning(CurrentMove); }
    // Ends the flight where it is going, at once, with its arrival.
    void Land();

    void Fields(eng::FieldVisitor& v) override;

private:
    void Goto(const glm::vec3& target, Arrival callBack);
    eng::Routine Move(glm::vec3 target, glm::quat targetRotation, Arrival callBack);

    eng::RoutineHandle CurrentMove;
    glm::vec3 target_{0.0f};
    Arrival pending_;
};

} // namespace game
