// Every key the game keeps in the preference store is declared once, with its kind, by the
// subsystem that owns it: game/<folder>/SaveKeys.h holds one `inline constexpr SaveKeyDecl`
// table, listed in game/core/SaveKeys.cpp. Declaring a key is one line in that table. Reads through
// SaveData report to the service log a stored value of another kind than the one read and any key
// no table declares; commits go through SaveCommits, once per save moment or frame.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace eng {
class Engine;
}

namespace game {

// What a key holds, with the encodings of SaveData on top of the store's three kinds.
enum class SaveKind { Int, Float, Text, Bool, DateTime, IntArray, ItemCounts };

// `pattern` is the key text; "{W}" stands for a world key ("World_" and a number) and "{*}" for
// any non-empty text (a name, a number, another object's key).
struct SaveKeyDecl {
    std::string_view pattern;
    SaveKind kind;
};

bool MatchesSaveKey(std::string_view pattern, std::string_view key);
eng::PrefKind StoredKind(SaveKind kind);
std::span<const SaveKeyDecl> DeclaredSaveKeys();
// The declaration `key` falls under, or nullptr.
const SaveKeyDecl* FindSaveKey(std::string_view key);

// Tells the running engine's service log when `key` is undeclared, or holds a value of another
// kind than `asked`; quiet when the key is absent. Each problem is told once per key.
void CheckSaveRead(const eng::Prefs& prefs, const std::string& key, eng::PrefKind asked);

// Commits of the running engine's store, batched: Request() marks the store to commit at the end
// of the frame (one commit however many values changed); Now() commits at once, for the save
// moments (save broadcast, pause, quit) and anything already pending with it.
class SaveCommits {
public:
    explicit SaveCommits(eng::Engine& engine);
    static void Request(eng::Engine& engine);
    static bool Now(eng::Engine& engine);
    bool Pending() const { return pending_; }

private:
    eng::Engine& engine_;
    bool pending_ = false;
};

} // namespace game
