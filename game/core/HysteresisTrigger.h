// A trigger with two zones, a small one inside a big one: a collider counts as entered when it
// reaches the small zone and as gone only when it leaves the big one, so a figure walking along
// the edge does not flicker in and out. Enter and exit come in pairs per collider; stay comes each
// physics step between them. Colliders under the trigger's own object are never visitors.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/HysteresisTriggerChild.h"

namespace game {

class HysteresisTrigger : public eng::Component {
public:
    eng::Ref<HysteresisTriggerChild> smallTrigger;
    eng::Ref<HysteresisTriggerChild> bigTrigger;
    eng::Event<eng::Collider&> OnTrigEnter;
    eng::Event<eng::Collider&> OnTrigStay;
    eng::Event<eng::Collider&> OnTrigExit;

    // Whether `other` has entered and not yet gone.
    bool IsInside(const eng::Collider& other) const;
    size_t InsideCount() const { return inside_.size(); }

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;

private:
    bool IsOwn(const eng::Collider& other) const;
    void SmallEnter(eng::Collider& other);
    void BigStay(eng::Collider& other);
    void BigExit(eng::Collider& other);
    std::vector<uint32_t> inside_; // collider ids, in the order they entered
};

} // namespace game
