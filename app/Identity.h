// Who this program is. The engine knows no game: the program names the data folder, the lock and
// the window after itself, and tells the game which version it is.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/prefs/DataDir.h"

namespace eng {
class Engine;
}

namespace app {

const eng::ProgramName& ThisProgram(); // "reefkeeper", "Reefkeeper"
const char* ProgramVersion();          // the build's version, e.g. "0.1.0"

// Hands the game what it shows of the program (the version on the settings panel). Before the
// first scene loads.
void TellGameAboutProgram(eng::Engine& engine);

// The folder of the running program (from /proc/self/exe); empty when the system does not say.
std::filesystem::path ProgramDir();

// The content folder: `option` (--content) when given, else the "content" folder next to the
// program. Nothing and a one-line reason in `error` when that is not a folder.
std::optional<std::filesystem::path>
FindContentDir(const std::string& option, const std::filesystem::path& programDir, std::string& error);

} // namespace app
