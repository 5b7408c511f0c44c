// The reefkeeper program: parses the command line and runs the game headless or in a window.
#pragma once

namespace app {

// Each cause of ending has its own status, so scripts and players can tell them apart; the list is
// part of --help (ExitStatusText).
enum ExitStatus : int {
    kExitOk = 0,
    kExitContent = 1,         // the content folder has problems
    kExitUsage = 2,           // a command-line argument is wrong
    kExitRunning = 3,         // another game holds the data folder
    kExitDataDir = 4,         // the data folder cannot be made or written
    kExitStoreUnreadable = 5, // the save store exists but cannot be read; it is left untouched
    kExitNotSaved = 6,        // played, but the last save could not be written
    kExitAutoplayCheck = 7,   // an autoplay run found the game's books broken (or no report written)
};
const char* ExitStatusText();

int RunProgram(int argc, char** argv);

} // namespace app
