// Behaviours attached to animator states: told when their state is entered, each frame it runs,
// and when it is left. Types are registered by name (eng::Registry) so content can attach
// game behaviours; every animator gets its own instances.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"

namespace eng {

class Animator;
struct AnimatorStateInfo;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void Fields(FieldVisitor&) {}
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

// One behaviour on a state in controller data: its type name and its settings.
struct StateBehaviourData {
    std::string type;
    std::shared_ptr<StateBehaviour> settings; // of `type`, or null for its defaults

    // Reads "Type", then the fields of that type (looked up in the running engine's registry).
    void Fields(FieldVisitor& v);
};

} // namespace eng
