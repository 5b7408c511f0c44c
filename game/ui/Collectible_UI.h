// A pooled icon that flies on the UI canvas from where something was earned to its counter, on a
// curved path, and reports its arrival. The sized variant takes its scale from a curve instead.
#pragma once
#include "engine/ui/Image.h"
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/math/Curve.h"
#include "game/core/PooledComponent.h"
#include "game/economy/ItemType.h"

namespace game {

class Collectible_UI : public PooledComponent {
public:
    using Arrival = std::function<void(ItemType, int32_t)>;

    float StartDelay = 0.0f;
    float MoveTime = 0.6f;
    glm::vec2 CurveRange{-150.0f, 150.0f};
    eng::Curve MoveCurve = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    glm::vec2 SizeDelta{1.0f, 0.6f};
    eng::Ref<eng::Image> Icon; // image showing the picture; the object's own when not set
    std::function<void()> Created;

    // Starts a flight between two points of the parent's space; `delay` adds to the flight time.
    void Launch(const glm::vec3& start, const glm::vec3& end, Arrival callBack, ItemType type, int32_t value,
                float delay = 0.0f);
    void SetPicture(const std::string& sprite);

    bool IsMoving() const { return moving_; }
    glm::vec3 StartPoint() const { return start_; }
    glm::vec3 ControlPoint() const { return control_; }
    glm::vec3 EndPoint() const { return end_; }
    ItemType Type() const { return type_; }
    int32_t Value() const { return value_; }

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;

protected:
    virtual void ApplyScale(float t, float b);

private:
    glm::vec3 start_{0.0f}, control_{0.0f}, end_{0.0f};
    Arrival callBack_;
    ItemType type_ = ItemType::Cash;
    int32_t value_ = 0;
    float flightTime_ = 0.0f;
    float elapsed_ = 0.0f;
    float waitLeft_ = 0.0f;
    bool moving_ = false;
};

class Collectible_UI_Sized : public Collectible_UI {
public:
    eng::Curve SizeCurve = eng::Curve::Constant(1.0f);

    void Fields(eng::FieldVisitor& v) override;

protected:
    void ApplyScale(float t, float b) override;
};

} // namespace game
