// Loads all content of a folder once, to find every problem before a player does.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class Engine;

// Mounts `contentDir` in `engine` (creating its data assets), validates the build list, builds every
// scene of it and every template detached and throws them away (no hook runs), and returns every
// line reported. Use a scratch engine with the game's component and asset types registered.
std::vector<std::string> LoadAllContent(Engine& engine, const std::filesystem::path& contentDir);

} // namespace eng
