// One run of the game: the engine with its store and services, the content, and the loop
// (headless as fast as possible, or the desktop window).
#pragma once
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/prefs/Prefs.h"

namespace app {

int RunSession(const Options& options, const std::filesystem::path& dataDir,
               std::unique_ptr<eng::Prefs> prefs);

} // namespace app
