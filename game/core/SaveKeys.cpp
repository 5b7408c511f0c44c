/*
 * Gathers the save-key tables of the game's folders into one list, matches stored keys against
 * their patterns, and batches commits of the preference store. CheckSaveRead looks a key up with
 * FindSaveKey, then probes the stored value with HoldsKind, and reports a problem to the engine's
 * ServiceLog. SaveCommits holds one pending flag per engine: Request raises it, and the FrameEnd
 * hook or a direct Now clears it and saves.
 */
#include "game/core/SaveKeys.h"

#include "engine/core/HookOrder.h"

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/services/ServiceLog.h"
#include "game/analytics/SaveKeys.h"
#include "game/aquarium/SaveKeys.h"
#include "game/cash/SaveKeys.h"
#include "game/core/CoreSaveKeys.h"
#include "game/customers/SaveKeys.h"
#include "game/economy/SaveKeys.h"
#include "game/fishing/SaveKeys.h"
#include "game/player/SaveKeys.h"
#include "game/ui/SaveKeys.h"

namespace game {

namespace {

// One line per subsystem folder.
const std::vector<SaveKeyDecl>& AllKeys() {
    // Built on the first call and not changed afterwards, so the pointers FindSaveKey returns into
    // it stay valid. A subsystem's table takes effect only once it is named in the list below.
    static const std::vector<SaveKeyDecl> all = [] {
        std::vector<SaveKeyDecl> out;
        for (std::span<const SaveKeyDecl> list :
             {std::span<const SaveKeyDecl>(kCoreSaveKeys), std::span<const SaveKeyDecl>(kEconomySaveKeys),
              std::span<const SaveKeyDecl>(kUiSaveKeys), std::span<const SaveKeyDecl>(kAnalyticsSaveKeys),
              std::span<const SaveKeyDecl>(kFishingSaveKeys), std::span<const SaveKeyDecl>(kPlayerSaveKeys),
              std::span<const SaveKeyDecl>(kCashSaveKeys), std::span<const SaveKeyDecl>(kAquariumSaveKeys),
              std::span<const SaveKeyDecl>(kCustomersSaveKeys)})
            out.insert(out.end(), list.begin(), list.end());
        return out;
    }();
    return all;
}

// Matches the whole key by recursion, eating one literal character or one placeholder per step. A
// pattern that runs out matches only if the key has run out too, so "Level_" does not accept
// "Level_3".
bool Match(std::string_view p, std::string_view k) {
    if (p.empty()) return k.empty();
    if (p.substr(0, 3) == "{W}") {
        if (k.substr(0, 6) != "World_") return false;
        size_t digits = 6;
        while (digits < k.size() && k[digits] >= '0' && k[digits] <= '9')
            ++digits;
        if (digits == 6) return false;
        // A world number is all its digits: "World_12" is not "World_1" followed by "2".
        return Match(p.substr(3), k.substr(digits));
    }
    if (p.substr(0, 3) == "{*}") {
        for (size_t n = 1; n <= k.size(); ++n)
            if (Match(p.substr(3), k.substr(n))) return true;
        return false;
    }
    return !k.empty() && p[0] == k[0] && Match(p.substr(1), k.substr(1));
}

const char* KindName(eng::PrefKind kind) {
    switch (kind) {
    case eng::PrefKind::Int:
        return "a whole number";
    case eng::PrefKind::Float:
        return "a real number";
    default:
        return "text";
    }
}

// Reading with two different defaults tells whether the stored value is of the asked kind: a
// value of that kind reads the same both times, any other reads as each default.
bool HoldsKind(const eng::Prefs& prefs, const std::string& key, eng::PrefKind kind) {
    switch (kind) {
    case eng::PrefKind::Int:
        return prefs.GetInt(key, 0) == prefs.GetInt(key, 1);
    case eng::PrefKind::Float: {
        const float a = prefs.GetFloat(key, 0.0f), b = prefs.GetFloat(key, 1.0f);
        // Compares bits because a NaN is unequal to itself under ==, and a stored one would look
        // like another kind.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    default:
        return prefs.GetString(key, "") == prefs.GetString(key, "-");
    }
}

// Kept as engine state, so each engine remembers separately which keys it has reported.
struct Told {
    std::set<std::string> keys;
};

} // namespace

bool MatchesSaveKey(std::string_view pattern, std::string_view key) {
    return Match(pattern, key);
}

// Bool shares the store's integer kind; Text, DateTime, IntArray and ItemCounts all fall to the
// default, as strings.
eng::PrefKind StoredKind(SaveKind kind) {
    switch (kind) {
    case SaveKind::Int:
    case SaveKind::Bool:
        return eng::PrefKind::Int;
    case SaveKind::Float:
        return eng::PrefKind::Float;
    default:
        return eng::PrefKind::String;
    }
}

std::span<const SaveKeyDecl> DeclaredSaveKeys() {
    return AllKeys();
}

const SaveKeyDecl* FindSaveKey(std::string_view key) {
    // The most literal declaration wins: "Level_" before "{*}_timerStart".
    const SaveKeyDecl* best = nullptr;
    // Length is that of the pattern text, placeholders included. On equal length the earlier
    // declaration stays, so table order in AllKeys settles ties.
    for (const SaveKeyDecl& d : AllKeys())
        if (Match(d.pattern, key) && (!best || d.pattern.size() > best->pattern.size())) best = &d;
    return best;
}

// An absent key must be ruled out before HoldsKind, since it would read as each default and so
// look like a value of another kind.
void CheckSaveRead(const eng::Prefs& prefs, const std::string& key, eng::PrefKind asked) {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return;
    std::string problem;
    if (!FindSaveKey(key))
        problem = "'" + key + "' is read but no subsystem declares it (game/<folder>/SaveKeys.h)";
    else if (prefs.HasKey(key) && !HoldsKind(prefs, key, asked))
        problem =
            "'" + key + "' is read as " + KindName(asked) + " but holds another kind; the default is used";
    if (problem.empty()) return;
    // The key alone is remembered, so a second, different problem with it is not reported.
    if (!engine->State<Told>().keys.insert(key).second) return;
    engine->State<eng::ServiceLog>().Report("save store", problem);
}

SaveCommits::SaveCommits(eng::Engine& engine) : engine_(engine) {
    // The hook captures this, so the object must stay at its address for as long as the hook can
    // run.
    engine.AddPhaseHook(eng::Phase::FrameEnd, "save.commit", eng::hook_order::kAfterEngine, [this](float) {
        if (pending_) Now(engine_);
    });
}

void SaveCommits::Request(eng::Engine& engine) {
    engine.State<SaveCommits>().pending_ = true;
}

bool SaveCommits::Now(eng::Engine& engine) {
    // Clearing the flag here lets an immediate commit absorb an earlier Request, so the frame end
    // does not save a second time.
    engine.State<SaveCommits>().pending_ = false;
    return engine.GetPrefs().Save();
}

} // namespace game
