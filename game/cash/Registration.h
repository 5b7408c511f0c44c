// Content names and wired operations of cash notes, piles and pay-to-unlock spots.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterCash(eng::Engine& engine);
}
