// Every analytics event name the game raises, built in one place: literal parts joined with
// decimal numbers (no leading zeros, no localisation) or enumeration names.
#pragma once
#include <string>

#include "game/economy/ItemType.h"

namespace game {

// Builds analytics event names as plain text and sends nothing itself. Colons separate the parts
// of a composed name, numbers are written in decimal, and text passed in is added as it stands, so
// a colon inside an argument would read as one more part. The four money and gem names share one
// private helper, which fixes their order as level, then source. No state is kept: the functions
// return a new string and the constants are ready-made names.
struct AnalyticsNames {
    // Design events.
    static std::string RewardedSuggested(const std::string& offer) { return "Rewarded:Suggested:" + offer; }
    // Pass the same offer text as for RewardedSuggested, or the two events cannot be matched up.
    static std::string RewardedTaken(const std::string& offer) { return "Rewarded:Taken:" + offer; }
    // An underscore, not a colon, joins step and event: step 3 with "Done" gives
    // "TutorialStep:3_Done".
    static std::string TutorialStep(int step, const std::string& stepEvent) {
        return "TutorialStep:" + std::to_string(step) + "_" + stepEvent;
    }
    // RetentionEvent joins its own EventPreName with the day instead of calling this, so a change
    // of wording has to be made in both places.
    static std::string RetentionDay(int day) { return "RetentionDay:" + std::to_string(day); }
    static std::string LevelDuration(int previousLevel) {
        return "Level_duration:" + std::to_string(previousLevel);
    }
    static std::string PlaytimeMinutes(int minutes) { return "PlaytimeMinutes:" + std::to_string(minutes); }
    // Minutes come first, level second: 7 minutes at level 3 gives "Swim_Time:7:3".
    static std::string SwimTime(int swimMinutes, int level) {
        return "Swim_Time:" + std::to_string(swimMinutes) + ":" + std::to_string(level);
    }
    static std::string FishCatch(int carrierLevel, ItemType kind) {
        return "Fish_Catch:" + std::to_string(carrierLevel) + ":" + std::string(ItemTypeName(kind));
    }
    static std::string CatchRareFish(ItemType kind) {
        return "Catch_Rare_Fish:" + std::string(ItemTypeName(kind));
    }
    // Aquarium::JustUnlocked writes the same prefix out by itself, so the two must be changed
    // together.
    static std::string AquariumOpen(int fishLevel) { return "Aquarium_Open:" + std::to_string(fishLevel); }
    static std::string QuestComplete(int level) { return "Quest_Complete:" + std::to_string(level); }
    // The misspelling is the event's name as the dashboards know it.
    static std::string ShipRepairFinished(int world) { return "ShipRepairFinsihed:" + std::to_string(world); }
    static std::string Upgrade(const std::string& upgrade, int newLevel) {
        return "Upgrade:" + upgrade + ":" + std::to_string(newLevel);
    }
    static std::string MoneySpent(int level, const std::string& source) {
        return Sourced("Money_Spent:", level, source);
    }
    static std::string CashPicked(int level, const std::string& source) {
        return Sourced("Cash_Picked:", level, source);
    }
    static std::string GemPicked(int level, const std::string& source) {
        return Sourced("Gem_Picked:", level, source);
    }
    static std::string GemSpent(int level, const std::string& source) {
        return Sourced("Gem_Spent:", level, source);
    }
    static constexpr const char* TipCollect = "Tip_Collect";
    static constexpr const char* World1Leave = "World1Leave";

    // Progression event levels.
    static constexpr const char* Ad = "Ad";
    static constexpr const char* BigAquariumEntrance = "BigAquarium_Entrance";
    static constexpr const char* Boardship = "Boardship";

private:
    // The prefix must bring its own trailing colon: "Gem_Spent:", 4 and "Shop" give
    // "Gem_Spent:4:Shop". An empty source leaves the name ending in a colon.
    static std::string Sourced(const char* prefix, int level, const std::string& source) {
        return prefix + std::to_string(level) + ":" + source;
    }
};

} // namespace game
