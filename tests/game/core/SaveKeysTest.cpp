/*
 * Checks the rules for stored keys from three sides: how a pattern matches a concrete key, which
 * kind a key is declared with, and what is logged when a read disagrees with the declaration or
 * with the stored value. The last test covers commits, which are requested separately from the
 * writes and gathered until the engine steps or a commit is made on the spot. Tests that touch the
 * store build their own Engine, so logged lines and save counts start from zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceLog.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"

using game::SaveData;
using game::SaveKind;

// {W} takes a world key, "World_" plus one or more digits: "World_12" fits, a bare "World_" does
// not. {*} needs at least one character and may run across underscores, as in "World_1_Door". Text
// outside the placeholders must match the whole key, so "Level_" does not cover "Level_2".
TEST(SaveKeys, PatternsStandForWorldKeysAndNames) {
    const struct {
        const char* pattern;
        const char* key;
        bool matches;
    } cases[] = {
        {"Level_", "Level_", true},
        {"Level_", "Level_2", false},
        {"{W}Timer_{*}", "World_1Timer_Boost", true},
        {"{W}Timer_{*}", "World_12Timer_Boost", true},
        {"{W}Timer_{*}", "World_Timer_Boost", false},
        {"{W}Timer_{*}", "World_1Timer_", false},
        {"{W}CashCheck", "World_3CashCheck", true},
        {"{W}CashCheck", "World_3xCashCheck", false},
        {"{*}_timerStart", "DailyGem_timerStart", true},
        {"{*}_timerStart", "_timerStart", false},
        {"CanSpawnFor_{*}", "CanSpawnFor_World_1_Door", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::MatchesSaveKey(c.pattern, c.key), c.matches) << c.pattern << " / " << c.key;
}

TEST(SaveKeys, TheSpecifiedKeysAreDeclaredWithTheirKinds) {
    const struct {
        const char* key;
        SaveKind kind;
    } cases[] = {
        {"Level_", SaveKind::Int},
        {"QuitTime_", SaveKind::DateTime},
        {"World_2Timer_Boat", SaveKind::DateTime},
        {"DailyGem_timerStart", SaveKind::DateTime},
        {"PlayTime_Sec_", SaveKind::Float},
        {"PlayTime_Min_", SaveKind::Int},
        {"Currency_Cash", SaveKind::Int},
        {"World_1CashCheck", SaveKind::Bool},
        {"TipEvent", SaveKind::Bool},
        {"Vibrate", SaveKind::Bool},
        {"Retention_FirstDay", SaveKind::DateTime},
        {"RetentionSent", SaveKind::IntArray},
    };
    for (const auto& c : cases) {
        const game::SaveKeyDecl* d = game::FindSaveKey(c.key);
        // ASSERT ends the test here on a null result, before the next line dereferences it.
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_EQ(d->kind, c.kind) << c.key;
    }
    // A misspelt key finds no declaration, and the lookup answers with null.
    EXPECT_EQ(game::FindSaveKey("Levle_"), nullptr);
}

// A value of another kind reads as the default as before, but no longer silently.
TEST(SaveKeys, AReadOfTheWrongKindOrOfAnUndeclaredKeyIsLoggedOnce) {
    eng::Engine engine;
    auto& log = engine.State<eng::ServiceLog>();
    log.SetEcho(false);
    auto& prefs = engine.GetPrefs();
    // Level_ is declared Int but gets text, and QuitTime_ is declared DateTime, which is read as
    // text, but gets a number. PlayTime_Min_ is stored as declared and serves as the control.
    prefs.SetString("Level_", "3");
    prefs.SetInt("PlayTime_Min_", 7);
    prefs.SetInt("QuitTime_", 5);

    EXPECT_EQ(SaveData::GetInt(prefs, "Level_", 1), 1);
    EXPECT_EQ(SaveData::GetInt(prefs, "Level_", 1), 1);
    EXPECT_EQ(SaveData::GetInt(prefs, "PlayTime_Min_", 0), 7);
    EXPECT_FALSE(SaveData::GetDateTime(prefs, "QuitTime_"));
    EXPECT_EQ(SaveData::GetInt(prefs, "Absent_", 4), 4);
    EXPECT_EQ(SaveData::GetInt(prefs, "Currency_Gem", 0), 0) << "declared and absent: nothing to tell";

    // Six reads leave three lines: one for Level_ although it is read twice, one for QuitTime_ and
    // one for Absent_. Repeats must stay quiet, or a read made every frame would flood the log.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("'Level_' is read as a whole number but holds another kind"));
    EXPECT_TRUE(log.Contains("'QuitTime_' is read as text but holds another kind"));
    EXPECT_TRUE(log.Contains("'Absent_' is read but no subsystem declares it"));
}

TEST(SaveKeys, CommitsAreBatchedToOnePerFrameOrSaveMoment) {
    eng::Engine engine;
    // SaveCount belongs to MemoryPrefs, so the cast relies on that being the store of a default
    // Engine.
    auto& prefs = static_cast<eng::MemoryPrefs&>(engine.GetPrefs());
    for (int i = 0; i < 5; ++i) {
        prefs.SetInt("Vibrate", i % 2);
        game::SaveCommits::Request(engine);
    }
    EXPECT_EQ(prefs.SaveCount(), 0);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(prefs.SaveCount(), 1);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(prefs.SaveCount(), 1) << "nothing pending, nothing committed";

    // Now must also clear the pending request. The count then goes from 1 to 2; with the request
    // left standing, the step below would commit again and give 3.
    game::SaveCommits::Request(engine);
    EXPECT_TRUE(game::SaveCommits::Now(engine)); // a save moment takes what is pending with it
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(prefs.SaveCount(), 2);
}
