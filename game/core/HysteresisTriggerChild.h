// One zone of a HysteresisTrigger: put it beside a trigger collider; it passes that zone's enter,
// stay and exit on to its callbacks.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class HysteresisTriggerChild : public eng::Component {
public:
    eng::Event<eng::Collider&> OnTrigEnter;
    eng::Event<eng::Collider&> OnTrigStay;
    eng::Event<eng::Collider&> OnTrigExit;
    // The zone stopped hearing (hidden or switched off): the colliders in it will send no exit.
    eng::Event<> OnZoneOff;

    void OnTriggerEnter(eng::Collider& other) override { OnTrigEnter.Invoke(other); }
    void OnTriggerStay(eng::Collider& other) override { OnTrigStay.Invoke(other); }
    void OnTriggerExit(eng::Collider& other) override { OnTrigExit.Invoke(other); }
    void OnDisable() override { OnZoneOff.Invoke(); }
};

} // namespace game
