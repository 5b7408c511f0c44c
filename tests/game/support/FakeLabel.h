// Stands in for a UI label: answers "SetText" like the UI model's labels do.
#pragma once
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace test {

struct FakeLabel : eng::Component {
    std::string text;
    int writes = 0;

    static void RegisterOps(eng::Engine& engine) {
        engine.State<eng::Registry>().RegisterOp<FakeLabel>("SetText",
                                                                     [](FakeLabel& l, const eng::CallArg& a) {
                                                                         l.text = a.AsString();
                                                                         ++l.writes;
                                                                     });
    }
};

} // namespace test
