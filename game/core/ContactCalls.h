// Scene-wired calls that carry a contact: trigger and collision forwarders pass the other collider
// and their own object, which a plain wired argument (a number or a text) cannot hold. A wired
// call runs the target's contact operation of that name (TypeBinder::ContactOp) when it has one,
// else its plain operation with the constant argument.
#pragma once
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"

namespace game {

using Contact = eng::ContactArg;

// The same content shape as a WiredCallList.
class ContactCallList {
public:
    std::vector<eng::WiredCall> calls;
    void Invoke(const Contact& contact) const;
    void Fields(eng::FieldVisitor& v, std::string_view name);
};

} // namespace game
