/*
 * Subscribes to the animators and clip players on the object and hands their events to Forward,
 * which invokes the bindings of that name. Listen() runs on creation, on enabling and at start,
 * and subscriptions_ keeps a source from being heard twice. The subscriptions stay until OnDestroy
 * removes them.
 */
#include "game/ui/AnimationEventListener.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace game {

void AnimationEventBinding::Fields(eng::FieldVisitor& v) {
    v.Value("Event", Event);
    Calls.Fields(v, "Calls");
}

void AnimationEventListener::Fields(eng::FieldVisitor& v) {
    v.List("Events", Events);
}

bool AnimationEventListener::Forward(std::string_view event, const eng::CallArg& arg) const {
    bool found = false;
    // Entries are copied first: a forwarded call may edit this listener or destroy its object.
    const std::vector<AnimationEventBinding> entries = Events;
    // There is no early exit: entries that share a name all run, in list order.
    for (const AnimationEventBinding& b : entries)
        if (b.Event == event) {
            b.Calls.Invoke(arg);
            found = true;
        }
    return found;
}

void AnimationEventListener::Listen() {
    auto subscribe = [this](auto* source) {
        if (!source) return;
        // A handle is kept rather than a pointer, since the source may be destroyed before this
        // listener.
        const eng::Handle h = source->GetHandle();
        if (std::any_of(subscriptions_.begin(), subscriptions_.end(),
                        [&](const Subscription& s) { return s.source == h; }))
            return;
        const eng::ListenerId id =
            source->onEvent.Add(this, [this](const eng::AnimationEvent& e) { Forward(e.name, e.arg); });
        subscriptions_.push_back({h, id});
    };
    for (eng::Animator* a : Object().GetComponents<eng::Animator>())
        subscribe(a);
    for (eng::ClipPlayer* p : Object().GetComponents<eng::ClipPlayer>())
        subscribe(p);
}

void AnimationEventListener::OnDestroy() {
    for (const Subscription& s : subscriptions_) {
        // If the handle resolves to null, both casts give null and the entry is passed over.
        auto* source = GetEngine().Resolve(s.source);
        if (auto* a = dynamic_cast<eng::Animator*>(source))
            a->onEvent.Remove(s.id);
        else if (auto* p = dynamic_cast<eng::ClipPlayer*>(source))
            p->onEvent.Remove(s.id);
    }
    subscriptions_.clear();
}

void AnimationEventListener::Bind(eng::TypeBinder<AnimationEventListener>& b) {
    // The wired argument is used up as the event name, so the entry's calls receive an empty
    // argument.
    b.Op("Forward", [](AnimationEventListener& c, const eng::CallArg& a) { c.Forward(a.AsString()); });
}

} // namespace game
