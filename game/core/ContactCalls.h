// Scene-wired calls that carry a contact: trigger and collision forwarders pass the other collider
// and their own object, which a plain wired argument (a number or a text) cannot hold. Components
// register the operations that take a contact here; a wired call to any other operation runs it
// through the component registry with its constant argument.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"

namespace eng {
class Collider;
class GameObject;
} // namespace eng

namespace game {

// Valid for the duration of the call only.
struct Contact {
    eng::Collider& other;  // the collider met
    eng::GameObject& self; // the object that heard it (the forwarder's own)
};

// Per engine: engine.State<ContactOps>().
class ContactOps {
public:
    template <class T> void RegisterOp(const std::string& op, std::function<void(T&, const Contact&)> fn) {
        ops_[op].push_back([fn = std::move(fn)](eng::Component& c, const Contact& contact) -> bool {
            if (auto* t = dynamic_cast<T*>(&c)) {
                fn(*t, contact);
                return true;
            }
            return false;
        });
    }
    // Calls the contact operation on one component; false when it has none of that name.
    bool Call(eng::Component& target, std::string_view op, const Contact& contact) const;

private:
    std::map<std::string, std::vector<std::function<bool(eng::Component&, const Contact&)>>, std::less<>>
        ops_;
};

// The same content shape as a WiredCallList.
class ContactCallList {
public:
    std::vector<eng::WiredCall> calls;
    void Invoke(const Contact& contact) const;
    void Fields(eng::FieldVisitor& v, std::string_view name);
};

} // namespace game
