// Behaviours attached to animator states: told when their state is entered, each frame it runs,
// and when it is left. Types are registered by name (engine.State<StateBehaviourRegistry>()) so
// content can attach game behaviours; every animator gets its own instances.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>(const StateBehaviour* settings)>;

    // T must be copyable: instances start as copies of the settings the controller holds.
    template <class T> void Register(const std::string& name) {
        static_assert(std::is_base_of_v<StateBehaviour, T> && std::is_copy_constructible_v<T>);
        factories_[name] = [](const StateBehaviour* settings) -> std::unique_ptr<StateBehaviour> {
            if (auto* t = dynamic_cast<const T*>(settings)) return std::make_unique<T>(*t);
            return std::make_unique<T>();
        };
    }
    bool Has(std::string_view name) const { return factories_.count(name) != 0; }
    // A new instance of the named type, copied from `settings` when it is of that type; nullptr
    // when the type is unknown.
    std::unique_ptr<StateBehaviour> Create(std::string_view name,
                                           const StateBehaviour* settings = nullptr) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// One behaviour on a state in controller data: its type name and its settings.
struct StateBehaviourData {
    std::string type;
    std::shared_ptr<StateBehaviour> settings; // of `type`, or null for its defaults

    // Reads "Type", then the fields of that type (looked up in the running engine's registry).
    void Fields(FieldVisitor& v);
};

} // namespace eng
