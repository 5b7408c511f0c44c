// The game library's identity; the subsystems live in the folders beside this file.
namespace game {
const char* GameName() {
    return "Reefkeeper";
}
} // namespace game
