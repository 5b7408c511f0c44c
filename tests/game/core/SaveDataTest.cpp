/*
 * Checks how values go into the key-value store and come back: flags, integer arrays, dates and
 * item counts kept as JSON, and the components that build the keys. Much of it is about refusal,
 * because stored text may be damaged or of another kind. A bad value is refused whole, giving the
 * caller's default, an empty optional or an empty map. The key makers read the current world key
 * at each call, so the same component points at other entries once the world changes.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/core/SaveDic.h"
#include "game/core/SaveKey.h"

using game::ItemType;
using game::SaveData;
using game::SaveDic;

TEST(SaveEncodings, BooleanIsTrueExactlyWhenOneIsStored) {
    struct Case {
        std::optional<int> stored;
        bool def;
        bool expected;
    };
    // The default counts only when nothing is stored. 2 and -1 are stored but are not 1, so they
    // read as false even though the default is true.
    const Case cases[] = {
        {1, false, true},  {0, true, false},           {2, true, false},
        {-1, true, false}, {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        eng::MemoryPrefs prefs;
        if (c.stored) prefs.SetInt("Flag", *c.stored);
        EXPECT_EQ(SaveData::GetBool(prefs, "Flag", c.def), c.expected)
            << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing") << ", default " << c.def;
    }
    eng::MemoryPrefs prefs;
    prefs.SetString("Flag", "1"); // another kind reads as absent
    EXPECT_TRUE(SaveData::GetBool(prefs, "Flag", true));
    EXPECT_FALSE(SaveData::GetBool(prefs, "Flag", false));
    SaveData::SetBool(prefs, "Flag", true);
    EXPECT_EQ(prefs.GetInt("Flag"), 1);
}

TEST(SaveEncodings, IntArraysReadBackOrGiveTheCallersDefault) {
    eng::MemoryPrefs prefs;
    EXPECT_EQ(SaveData::GetIntArray(prefs, "Parts", 4, 0), (std::vector<int32_t>{0, 0, 0, 0}));
    const std::vector<int32_t> written{3, -1, 2147483647, 0};
    SaveData::SetIntArray(prefs, "Parts", written);
    EXPECT_EQ(SaveData::GetIntArray(prefs, "Parts", 2, 9), written); // stored length wins
    SaveData::SetIntArray(prefs, "Parts", {});
    // An empty array is a stored value like others, so it is not replaced by the default of three
    // ones.
    EXPECT_TRUE(SaveData::GetIntArray(prefs, "Parts", 3, 1).empty());

    for (const char* bad :
         {"", "[1,2", "{\"a\":1}", "[1,\"2\"]", "[1.5]", "[4294967296]", "7", "[18446744073709551615]",
          "[4294967295]", "[2147483648]", "[-2147483649]", "[1,9223372036854775808]", "[1e3]"}) {
        // Each text must be refused whole. 4294967296 would turn into 0 if cut to 32 bits and
        // 4294967295 into -1, while 2147483648 and -2147483649 lie one step outside the range. 1e3
        // is a whole number but not written as an integer.
        prefs.SetString("Parts", bad);
        EXPECT_EQ(SaveData::GetIntArray(prefs, "Parts", 2, 5), (std::vector<int32_t>{5, 5})) << bad;
    }
}

TEST(SaveEncodings, DateTimesReadBackIncludingTheEarliestDate) {
    eng::MemoryPrefs prefs;
    // The samples cover a fraction of a second, the lowest date there is and a leap day.
    for (eng::DateTime t : {eng::DateTime::FromCivil(2026, 12, 22, 20, 48, 18.25), eng::DateTime::MinValue(),
                            eng::DateTime::FromCivil(2024, 2, 29, 0, 0, 0)}) {
        SaveData::SetDateTime(prefs, "When", t);
        EXPECT_EQ(SaveData::GetDateTime(prefs, "When"), t) << prefs.GetString("When");
    }
    EXPECT_EQ(SaveData::ParseDateTime("12/22/2026 20:48:18"),
              eng::DateTime::FromCivil(2026, 12, 22, 20, 48, 18));
    EXPECT_EQ(SaveData::ParseDateTime("12/22/2026 8:48:18 PM"),
              eng::DateTime::FromCivil(2026, 12, 22, 20, 48, 18));
    // The month comes first, so this is January 2, and 12 AM is hour 0. One digit is enough for
    // month, day and hour, but not for minutes.
    EXPECT_EQ(SaveData::ParseDateTime("1/2/2026 12:00:00 AM"), eng::DateTime::FromCivil(2026, 1, 2, 0, 0, 0));
    // With a day-half marker the hour runs from 1 to 12, so 13 PM and 0 AM are refused. The signed
    // and padded fields are ones a lenient number reader would let through.
    for (const char* bad :
         {"", "yesterday", "22.12.2026 20:48:18", "13/45/2026 20:48:18", "2026-02-30T00:00:00",
          "12/22/2026 20:48:18 XM", "12/22/2026 13:00:00 PM",
          // signed or blank-padded fields
          "+12/22/2026 20:48:18", "12/-2/2026 20:48:18", "12/22/+2026 20:48:18", "12/22/2026 -8:48:18",
          "12/22/2026 20:+4:18", "12/22/2026 20:48:-1", "12/ 2/2026 20:48:18", " 12/22/2026 20:48:18",
          "12/22/2026  8:48:18", "12/22/2026 20:4:18", "12/22/202 20:48:18",
          // day-half markers that are not AM or PM
          "12/22/2026 8:48:18 MA", "12/22/2026 8:48:18 AA", "12/22/2026 8:48:18 PP", "12/22/2026 8:48:18 mP",
          "12/22/2026 8:48:18 PM ", "12/22/2026 8:48:18 PMX", "12/22/2026 8:48:18PM",
          "12/22/2026 0:48:18 AM"})
        EXPECT_FALSE(SaveData::ParseDateTime(bad)) << bad;
    prefs.SetInt("Number", 5);
    // A number stored under the key is no date, and the caller gets an empty result instead of a
    // default.
    EXPECT_FALSE(SaveData::GetDateTime(prefs, "Number"));
}

TEST(SaveEncodings, ItemCountMapHasTheStoredShapeInEnumerationOrder) {
    SaveDic dic;
    // Put in first, yet written second: the map sorts by the enumeration's values, which are 4 for
    // ClownFish, 19 for Salmon and 60 for AdFish.
    dic.counts[ItemType::Salmon] = 2;
    dic.counts[ItemType::ClownFish] = 7;
    dic.counts[ItemType::AdFish] = 1;
    const std::string json = dic.ToJson();
    EXPECT_EQ(json, R"({"m_keys":[4,19,60],"m_values":[7,2,1]})");
    EXPECT_EQ(SaveDic::FromJson(json).counts, dic.counts);
    EXPECT_EQ(SaveDic().ToJson(), R"({"m_keys":[],"m_values":[]})");
}

TEST(SaveEncodings, ItemCountMapReadsOnlyItsOwnShape) {
    for (const char* bad : {R"({"m_keys":[4,19],"m_values":[7]})", // different lengths
                            R"({"m_keys":[4]})",                   // one array missing
                            R"({"m_keys":"4","m_values":"7"})",    // not arrays
                            R"({"m_keys":[4],"m_values":[7.5]})",  // not whole numbers
                            R"({"m_keys":[4],"m_values":["7"]})", R"([4,7])", "not json", "",
                            R"({"m_keys":[4],"m_values":[3000000000]})"}) {
        EXPECT_TRUE(SaveDic::FromJson(bad).counts.empty()) << bad;
        // The check and the reader must agree, because an empty map alone can't tell refused text
        // from a valid map without entries.
        EXPECT_FALSE(SaveDic::IsValidJson(bad)) << bad;
    }
    // Kinds outside the enumeration and empty counts are dropped; the rest is kept.
    const auto dic = SaveDic::FromJson(R"({"m_keys":[4,61,-1,19,13],"m_values":[3,5,5,0,-2],"extra":1})");
    // Of the five pairs only 4 with 3 stays: 61 and -1 are no kinds, 19 has a count of 0 and 13 a
    // negative one. The unknown extra member does not spoil the text.
    EXPECT_EQ(dic.counts, (std::map<ItemType, int32_t>{{ItemType::ClownFish, 3}}));
}

namespace {
// Offers the key maker just the fish type, through the same interface a tank uses, so no real
// aquarium is needed.
struct FakeTank : eng::Component, game::IKeyedAquarium {
    ItemType fish = ItemType::ClownFish;
    ItemType KeyFishType() const override { return fish; }
};
struct FakeGate : eng::Component, game::IKeyedWorldSwitch {
    int target = 3;
    int KeyTargetScene() const override { return target; }
};
} // namespace

TEST(KeyMakers, KeysCarryTheWorldKeyCurrentAtEachCall) {
    eng::Engine engine;
    auto& hub = game::LevelLoad::Static();
    // Set by hand, as no hub runs in this engine to switch it.
    hub.WorldKey = "World_1";
    auto* o = engine.CreateObject("Spot");
    auto* manual = o->AddComponent<game::SaveKey_Manual>();
    manual->CustomKey = "Door";
    auto* tankKey = o->AddComponent<game::SaveKey_Aquarium>();
    tankKey->ConnectedAquarium = engine.CreateObject("Tank")->AddComponent<FakeTank>();
    auto* gateKey = o->AddComponent<game::SaveKey_WorldSwitch>();
    auto* gate = engine.CreateObject("Gate")->AddComponent<FakeGate>();
    gateKey->ConnectedSwitch = gate;

    EXPECT_EQ(manual->Level(), "World_1_");
    EXPECT_EQ(manual->GetKey(), "World_1_Door");
    EXPECT_EQ(tankKey->GetKey(), "World_1_ClownFish");
    // The maker supplies the stem and the caller adds its own suffix, so several values can be
    // kept for one gate.
    EXPECT_EQ(gateKey->GetKey() + "CashArea", "World_1_SwitchTo_3CashArea");

    hub.WorldKey = "World_7";
    // Nothing on the component was touched since the last call. A key kept from before would still
    // say World_1 and mix the two worlds' saves.
    EXPECT_EQ(manual->GetKey(), "World_7_Door");
    EXPECT_EQ(tankKey->GetKey(), "World_7_ClownFish");

    // The maker must notice that the gate is gone rather than read through a dead pointer.
    engine.Destroy(&gate->Object());
    EXPECT_EQ(gateKey->GetKey(), "World_7_"); // a missing gate adds nothing
}
