// A state behaviour that keeps a watching figure going: while its state runs, every `Duration`
// seconds it calls "Watched" on the figure's animation-event relay (the nearest component, on the
// animated object or up its parents, that answers it) and fires the animator trigger `TriggerName`.
#pragma once
#include <string>

#include "engine/anim/StateBehaviour.h"

namespace eng {
class GameObject;
}

namespace game {

class EventCall : public eng::StateBehaviour {
public:
    float Duration = 1.0f; // seconds
    std::string TriggerName;

    void Fields(eng::FieldVisitor& v) override;
    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& info, int layer) override;

private:
    static double Now(const eng::Animator& animator);
    double noted_ = 0.0;
};

// Calls "Watched" on the nearest component that answers it, on `object` or up its parents; false
// when none does.
bool CallWatched(eng::GameObject& object);

} // namespace game
