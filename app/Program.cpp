#include "app/Program.h"

#include <cstdio>

namespace app {
int RunProgram(int, char**) {
    std::puts("reefkeeper: nothing to run yet");
    return 0;
}
} // namespace app
