// State behaviour types by name, per engine: engine.State<StateBehaviourRegistry>(). Game code
// registers its types before content that names them is loaded.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/anim/StateBehaviour.h"

namespace eng {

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

} // namespace eng
