// Everything the game moves from one holder to another: fish and other pick-ups. An item is a
// pooled object with a kind; every transfer is the same flight along an arc to a point relative to
// the receiving holder, growing and shrinking on the way, re-parented to the holder on arrival.
#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Curve.h"
#include "game/core/PooledComponent.h"
#include "game/economy/ItemType.h"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
} // namespace eng

namespace game {

class Carrier;

class Item : public PooledComponent {
public:
    using Callback = std::function<void(Item&)>;

    ItemType Type = ItemType::Cash;
    float PickDuration = 0.5f;
    float ArcAmount = 1.0f;
    bool IsConsumable = false;
    eng::Ref<eng::GameObject> Graphics; // faces the direction of flight on tank flights
    eng::Curve SizeCurve;
    eng::Curve HeightCurve;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Collider> Col;
    Callback OnArrive; // one-shot: the current flight ended
    Callback OnPick;   // one-shot: a carrier picked the item
    eng::RoutineHandle CurrentGo = 0;

    // An instance of `templateName` from its pool, shown under `Parent` (the world root when null)
    // at local position `Pos` with no rotation. nullptr when the template cannot be made.
    static Item* Create(const std::string& templateName, eng::GameObject* Parent, const glm::vec3& Pos);

    virtual void OnSpawn() {}
    // Hides the item (back to its pool) and forgets the running flight.
    virtual void Deactive();
    // Used up by `Consumer`; the base just deactivates.
    virtual void Consume(Carrier& Consumer);
    // Cancels pending timed calls, tells OnPick once.
    virtual void Picked();
    // End of a high-arc flight, before the item is parented.
    virtual void OnReach() {}
    // The high arc crossed the water level `y` on the way down.
    virtual void HitWaterSurface(float /*y*/) {}
    // Kept on show in a carried tank: stops moving and reacting by itself.
    virtual void MakeInert() {}

    void ActivateCol(bool Active);
    // Starts a flight to `Pos` in `Parent`'s space (world axes, following the holder). A
    // `TargetHeight` of 0 is the level flight, anything else the high arc topping out at that
    // world height. A running flight is dropped without its callback.
    void GoTo(eng::GameObject* Parent, const glm::vec3& Pos, Callback callback, float SizeIncreaseAmount,
              float TargetHeight = 0.0f, bool CheckWater = false);
    bool IsFlying() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;

    // Prepares a pooled instance for reuse: collider on, no callback, OnSpawn.
    void Spawned();

private:
    uint32_t flightSerial_ = 0; // which flight owns the item; a newer one wins
    eng::Routine LevelFlight(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease);
    eng::Routine HighArc(eng::Ref<eng::GameObject> parent, glm::vec3 pos, float sizeIncrease,
                         float targetHeight, bool checkWater);
};

} // namespace game
