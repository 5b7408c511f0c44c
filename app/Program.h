// The reefkeeper program: parses the command line and runs the game headless or in a window.
#pragma once

namespace app {
int RunProgram(int argc, char** argv);
}
