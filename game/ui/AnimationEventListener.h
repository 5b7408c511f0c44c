// Forwards the animation events of the animator and clip player on its object to scene-wired
// calls, by event name: an event named in Events runs that entry's Calls, with the event's
// argument for calls that pass it on. Like any animation event receiver it hears events while
// disabled too; Forward(name) runs an entry directly (for buttons and other wired calls).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

struct AnimationEventBinding {
    std::string Event;
    eng::WiredCallList Calls;
    void Fields(eng::FieldVisitor& v);
};

class AnimationEventListener : public eng::Component {
public:
    static void Bind(eng::TypeBinder<AnimationEventListener>& b);
    std::vector<AnimationEventBinding> Events;

    // Runs every entry named `event`; false when there is none.
    bool Forward(std::string_view event, const eng::CallArg& arg = {}) const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override { Listen(); }
    void OnEnable() override { Listen(); }
    void OnStart() override { Listen(); }
    void OnDestroy() override;

private:
    // Subscribes to the object's animation components it does not hear yet (they may be added
    // after this one in code).
    void Listen();

    struct Subscription {
        eng::Handle source;
        eng::ListenerId id = 0;
    };
    std::vector<Subscription> subscriptions_;
};

} // namespace game
