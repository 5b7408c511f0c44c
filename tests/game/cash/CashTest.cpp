/*
 * Tests how cash moves between the wallet, flying notes, the pile that collects them and the pads
 * that take payment, and what the saved preferences hold at each point. Boot fills the
 * preferences, starts an engine and enters the world, where the fixture's BuildWorld puts the
 * objects under test; values a test wants in place go into stored or curve before that. Seconds
 * then runs time on, and results are read from the wallet, the component fields and the
 * preferences. Price changes, save migrations and a timed zone are tested at the end.
 */
#include <gtest/gtest.h>

#include "engine/services/RemoteConfig.h"

#include <optional>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/services/ServiceLog.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/cash/PriceTests.h"
#include "game/cash/SaveMigrations.h"
#include "game/core/SaveData.h"
#include "game/economy/WalletFixture.h"
#include "game/support/StandInPlayer.h"

using game::Cash;
using game::CashArea;
using game::CashStack;
using game::ItemType;
using game::LevelLoad;

namespace {

struct Tank : eng::Component, game::ISpendable {
    std::vector<std::string> calls;
    void Unlock(bool on) override { calls.push_back(on ? "Unlock(true)" : "Unlock(false)"); }
    void JustUnlocked() override { calls.push_back("JustUnlocked"); }
};

class CashFixture : public test::WalletFixture {
protected:
    void Boot(int32_t walletCash) {
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt("Currency_Cash", walletCash);
        prefs->SetInt("World_1CashCheck", 0);
        prefs->SetInt("World_2CashCheck", 0);
        for (const auto& [k, v] : stored)
            prefs->SetInt(k, v);
        WalletFixture::Boot(std::move(prefs));
        engine->State<eng::RemoteConfig>().Start(0.0f); // as the program does at start
        game::Pool::RegisterTemplate("cash_note", [this] {
            eng::GameObject* o = engine->CreateObject("Note");
            // Notes fly for 0.3 seconds, and the waits in the tests are measured against this:
            // 0.07 seconds finds notes still in the air, 0.5 finds them landed.
            o->AddComponent<Cash>()->TrasnferDuration = 0.3f;
            return o;
        });
        Enter();
    }
    void BuildWorld() override {
        WalletFixture::BuildWorld();
        if (!withStack) return;
        eng::GameObject* o = engine->CreateObject("Pile");
        // The object stays inactive until its fields are set, so that the pile first wakes with
        // the right cell counts and rate.
        o->SetActive(false);
        o->SetLocalPosition({10, 0, 0});
        pile = o->AddComponent<CashStack>();
        pile->CellsCount = {4, 3, 5};
        pile->DepleteRate = 0.1f;
        o->SetActive(true);
    }
    Cash* NoteOnPile(int32_t value) {
        const glm::vec3 at = pile->GetPos();
        return Cash::Create("cash_note", at, at, value, nullptr);
    }
    int32_t Balance() { return W().GetAmount(ItemType::Cash); }

    bool withStack = true;
    std::vector<std::pair<std::string, int32_t>> stored;
    CashStack* pile = nullptr;
};

class Pile : public CashFixture {};

// CellsCount is {4, 3, 5}: four cells along x, five rows back along z and three layers up. A cell
// is 0.5 by 0.3 by 0.1 and the offset is its middle in x and z, so index 4 starts the second row
// at z -0.45 and index 20, after 4 times 5 cells, the second layer.
TEST_F(Pile, CellsRunAlongXThenBackThenUp) {
    Boot(0);
    struct Case {
        int32_t index;
        glm::vec3 offset;
    } cases[] = {{0, {0.25f, 0, -0.15f}},
                 {3, {1.75f, 0, -0.15f}},
                 {4, {0.25f, 0, -0.45f}},
                 {20, {0.25f, 0.1f, -0.15f}}};
    for (const Case& c : cases)
        EXPECT_LT(glm::length(pile->CellOffset(c.index) - c.offset), 1e-5f) << c.index;
    EXPECT_EQ(pile->MaxCount, 60);
}

TEST_F(Pile, AFullPileCountsOverflowAndAPickUpPaysItFirstUnmultiplied) {
    Boot(0);
    // The 61st note finds the 60 cells full, so its 11 goes to StoredAmount, and CashAmount counts
    // both: 61 times 11 is 671.
    for (int i = 0; i < 61; ++i)
        pile->AddCash(*NoteOnPile(11));
    EXPECT_EQ(pile->ShownCount(), 60u);
    EXPECT_EQ(pile->StoredAmount, 11);
    EXPECT_EQ(pile->CashAmount, 671);

    game::CurrencyManager::AddCashMultiplier(*engine, 20); // 11 collects 13
    pile->Deplete();
    EXPECT_EQ(pile->StoredAmount, 0) << "the overflow goes first, at once";
    Seconds(1.0f);
    EXPECT_NEAR(static_cast<double>(pile->ShownCount()), 50.0, 1.0) << "then one note per deplete time";
    Seconds(6.0f);
    EXPECT_FALSE(pile->IsDepleting());
    // The overflow is paid as 11, while each of the 60 shown notes pays 11 plus 20 percent, 13.2
    // cut to 13, for 791 in all.
    EXPECT_EQ(Balance(), 11 + 13 * 60);
    EXPECT_EQ(pile->CashAmount, 0);
    LevelLoad::CallSave(false);
    EXPECT_EQ(Prefs().GetInt("World_1SavedCash", -1), 0);
}

TEST_F(Pile, NotesLandingDuringAPickUpAreTakenByIt) {
    Boot(0);
    for (int i = 0; i < 5; ++i)
        pile->AddCash(*NoteOnPile(10));
    pile->Deplete();
    Seconds(0.05f);
    const glm::vec3 cell = pile->GetPos();
    // The five notes take about half a second to clear at 0.1 seconds each. This one lands after
    // 0.05 plus 0.3 seconds, while the pick-up is still going, so it is taken too and the total is
    // 60.
    Cash::Create("cash_note", cell + glm::vec3(0, 0, 5), cell, 10, [this](Cash& c) { pile->AddCash(c); });
    Seconds(2.0f);
    EXPECT_EQ(pile->ShownCount(), 0u);
    EXPECT_EQ(Balance(), 60);
}

TEST_F(Pile, SavedValueIsRebuiltWholeAndKeptUntilTheNextSave) {
    stored = {{"World_1SavedCash", 245}};
    Boot(0);
    EXPECT_EQ(pile->ShownCount(), 25u) << "24 notes of 10 and one of 5";
    EXPECT_EQ(pile->CashAmount, 245);
    EXPECT_EQ(Prefs().GetInt("World_1SavedCash", -1), 245) << "a kill before the next save keeps it";
    pile->Deplete();
    Seconds(4.0f);
    EXPECT_EQ(Balance(), 245);
}

TEST_F(Pile, HugeOrNegativeSavedValuesReadSafely) {
    stored = {{"World_1SavedCash", 2000000000}};
    Boot(0);
    EXPECT_EQ(pile->ShownCount(), 60u);
    EXPECT_EQ(pile->StoredAmount, 2000000000 - 600);
    EXPECT_EQ(pile->CashAmount, 2000000000);
    TearDown();
    stored = {{"World_1SavedCash", -50}};
    Boot(0);
    EXPECT_EQ(pile->CashAmount, 0);
    EXPECT_TRUE(engine->State<eng::ServiceLog>().Contains("SavedCash"));
}

TEST_F(Pile, MoneyPromisedToThePileIsSavedUntilItsNotesLand) {
    Boot(0);
    pile->AddIncoming(240);
    for (int i = 0; i < 3; ++i)
        pile->AddCash(*NoteOnPile(10));
    LevelLoad::CallSave(false);
    // Landing turns promised money into shown money: 210 still to come plus 30 on the pile. Adding
    // the notes without lowering the promise would save 270.
    EXPECT_EQ(Prefs().GetInt("World_1SavedCash"), 240);
}

// A pad with a tank behind it and the stand-in player beside it.
class Pad : public CashFixture {
protected:
    void BuildWorld() override {
        withStack = false;
        CashFixture::BuildWorld();
        eng::GameObject* t = engine->CreateObject("Tank");
        tank = t->AddComponent<Tank>();
        next = engine->CreateObject("NextSpot");
        next->SetActive(false);
        eng::GameObject* o = engine->CreateObject("Spot");
        o->SetActive(false);
        o->SetLocalPosition({0, 0, 5});
        auto* key = o->AddComponent<game::SaveKey_Manual>();
        key->CustomKey = "Tank1";
        area = o->AddComponent<CashArea>();
        area->Price = 100;
        area->Target = tank;
        area->keyMaker = key;
        // The curve is taken when the world is built, so a test has to set it before Boot.
        area->VPCCurve = curve;
        area->CashSpawnRate = 0.05f;
        area->ConnectedAreas = {next};
        o->SetActive(true);
        eng::GameObject* p = engine->CreateObject("Player");
        player = p->AddComponent<test::StandInPlayer>();
        body = p->AddComponent<eng::BoxCollider>();
    }
    void StepOn() {
        area->OnTriggerEnter(*body);
        player->onDeplete.Invoke(*player, true);
    }
    std::vector<int32_t> NotesInFlight() {
        std::vector<int32_t> values;
        for (eng::GameObject* root : engine->Roots())
            if (root->Name() == "Note" && root->ActiveSelf())
                if (Cash* c = root->GetComponent<Cash>(); c && c->IsFlying()) values.push_back(c->Value);
        return values;
    }

    eng::Curve curve = eng::Curve::Linear(0, 1, 100, 101); // note i is worth i + 1
    Tank* tank = nullptr;
    eng::GameObject* next = nullptr;
    CashArea* area = nullptr;
    test::StandInPlayer* player = nullptr;
    eng::BoxCollider* body = nullptr;
};

// The notes are worth 1, 2, 3 and so on. Thirteen of them make 91, so the fourteenth is cut from
// 14 to 9 to meet the price of 100. At one note each 0.05 seconds that is about 0.7 seconds of
// sending plus 0.3 of flight, which puts the 0.4 second check in the middle.
TEST_F(Pad, PaysInNotesOfTheCurveAndUnlocksWhenTheLastLands) {
    Boot(500);
    StepOn();
    Seconds(0.4f);
    EXPECT_FALSE(area->Closed);
    EXPECT_FALSE(NotesInFlight().empty());
    Seconds(1.5f);
    EXPECT_TRUE(area->Closed);
    EXPECT_TRUE(NotesInFlight().empty());
    EXPECT_EQ(Balance(), 400);
    EXPECT_EQ(tank->calls, (std::vector<std::string>{"Unlock(false)", "JustUnlocked"}));
    EXPECT_FALSE(area->Object().ActiveSelf());
    EXPECT_TRUE(next->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("World_1_Tank1CashArea", -1), 0);
}

TEST_F(Pad, NoteValuesFollowTheCurveCappedByPriceAndWallet) {
    // In the last case the wallet of 30 pays 10, then 11, and the third note is cut from 12 to the
    // 9 that are left. In the second, a first note of 10 does not fit a wallet of 5, so nothing is
    // paid at all.
    struct Case {
        int32_t wallet;
        int32_t price;
        eng::Curve curve;
        int32_t paid; // after 3 s on the pad
        bool closed;
    } cases[] = {
        {500, 100, eng::Curve::Linear(0, 1, 100, 101), 100, true},
        {5, 100, eng::Curve::Constant(10), 0, false},             // the first note is not capped
        {500, 3, eng::Curve::Constant(0.4f), 3, true},            // notes below 1 still pay 1
        {30, 100, eng::Curve::Linear(0, 10, 100, 110), 30, false} // later notes never exceed the wallet
    };
    for (const Case& c : cases) {
        curve = c.curve;
        Boot(c.wallet);
        area->ForceValue(c.price);
        StepOn();
        Seconds(3.0f);
        SCOPED_TRACE(c.price);
        EXPECT_EQ(c.wallet - Balance(), c.paid);
        EXPECT_EQ(area->Closed, c.closed);
        TearDown();
    }
}

TEST_F(Pad, PartialPaymentSurvivesLeavingAndAWorldChange) {
    curve = eng::Curve::Linear(0, 1, 100, 101);
    Boot(500);
    StepOn();
    Seconds(0.13f); // a few notes
    area->OnTriggerExit(*body);
    Seconds(0.5f);
    const int32_t paid = 500 - Balance();
    ASSERT_GT(paid, 0);
    ASSERT_LT(paid, 100);
    ChangeWorld(3);
    EXPECT_EQ(Prefs().GetInt("World_1_Tank1CashArea", -1), 100 - paid);
    // World 2 is built anew here and area now points at the new pad, so the amount can only have
    // come from the preferences.
    ChangeWorld(2);
    EXPECT_EQ(area->CurrentAmount, 100 - paid);
    EXPECT_TRUE(area->IsTouched());
    EXPECT_TRUE(area->Object().ActiveSelf());
}

TEST_F(Pad, SavingWhileTheLastNotesFlyBuysTheSpotInsteadOfChargingTwice) {
    curve = eng::Curve::Constant(50);
    Boot(500);
    StepOn();
    Seconds(0.07f); // both notes of 50 have left the wallet, neither has landed
    // CalculateAmount falls as notes leave the wallet, CurrentAmount as they land. With the first
    // at 0 and the second above it the price is fully paid but not yet received, so a save must
    // close the spot; saving CurrentAmount would ask for the same money again.
    ASSERT_EQ(area->CalculateAmount, 0);
    ASSERT_GT(area->CurrentAmount, 0);
    LevelLoad::CallSave(false);
    EXPECT_EQ(Prefs().GetInt("World_1_Tank1CashArea", -1), 0);
    EXPECT_EQ(tank->calls.back(), "JustUnlocked");
    EXPECT_EQ(Prefs().GetInt("Currency_Cash"), 400);
    Seconds(1.0f);
    EXPECT_EQ(std::count(tank->calls.begin(), tank->calls.end(), "JustUnlocked"), 1);
}

TEST_F(Pad, AWatchedVideoCompletesTheSpotWithoutCash) {
    Boot(0);
    area->WatchedAD();
    Seconds(0.1f);
    EXPECT_TRUE(area->Closed);
    EXPECT_EQ(tank->calls.back(), "JustUnlocked");
}

} // namespace

namespace {

struct KeyedTank : Tank, game::IKeyedAquarium {
    ItemType KeyFishType() const override { return ItemType::ClownFish; }
};

// Spots built by content order: the migrations and price tests sit before or after them.
class Prices : public CashFixture {
protected:
    void BuildWorld() override {
        withStack = false;
        CashFixture::BuildWorld();
        eng::GameObject* root = engine->CreateObject("Shop");
        // The whole shop is built under an inactive root and woken together, so the spots,
        // migration and prices start with their references set.
        root->SetActive(false);
        spots.clear();
        catalogue.RawData = {{ItemType::ClownFish, "", "", 0, 9}};
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* o = engine->CreateObject("Spot" + std::to_string(i), root);
            auto* key = o->AddComponent<game::SaveKey_Manual>();
            key->CustomKey = "Spot" + std::to_string(i);
            auto* spot = o->AddComponent<CashArea>();
            spot->keyMaker = key;
            spot->Price = 300;
            spot->Target = o->AddComponent<KeyedTank>();
            spots.push_back(spot);
        }
        if (withMigration) {
            auto* m = engine->CreateObject("Migration", root)->AddComponent<game::SaveTransfer>();
            m->StartLevel = 1;
            m->TargetAreas = {spots[0], spots[1], spots[2]};
        }
        auto* ab = engine->CreateObject("Prices", root)->AddComponent<game::CashAreaABTest>();
        ab->ItemData = &catalogue;
        ab->TargetAquariums = {spots[0], spots[1], spots[2]};
        root->SetActive(true);
    }
    game::ItemTypeData catalogue;
    std::vector<CashArea*> spots;
    bool withMigration = false;
};

// A saved amount marks a spot as touched. Spot 1 has one and keeps 250, while spots 0 and 2 drop
// their built price of 300 for the 4000 of fish level 9, found through KeyFishType and the
// catalogue.
TEST_F(Prices, UntouchedTankSpotsTakeTheTunableOfTheirFishLevelAndPaidOnesKeepTheirs) {
    stored = {{"World_1_Spot1CashArea", 250}};
    Boot(0);
    EXPECT_EQ(spots[0]->CurrentAmount, 4000) << "level 9 costs 4000 by default";
    EXPECT_EQ(spots[1]->CurrentAmount, 250) << "50 paid of 300 stays paid";
    EXPECT_EQ(spots[2]->CashAmount(), 4000);
}

TEST_F(Prices, SaveTransferMarksPassedSpotsPaidInTheSameSessionAndOnlyOnce) {
    withMigration = true;
    stored = {{"player_Level_", 3}, {"World_1_Spot1CashArea", 120}};
    Boot(0);
    // Spot 0 (0 + 1 < 3) is bought; spot 1 was touched and keeps its payment; spot 2 (3 < 3) is not.
    EXPECT_TRUE(spots[0]->Closed);
    EXPECT_FALSE(spots[0]->Object().ActiveSelf());
    EXPECT_EQ(spots[1]->CurrentAmount, 120);
    EXPECT_FALSE(spots[2]->Closed);
    EXPECT_TRUE(game::SaveData::GetBool(Prefs(), "World_1SaveTransfer", false));

    // With its saved amount gone, spot 0 would be closed again if the migration ran a second time.
    // It stays open because the World_1SaveTransfer flag is already set.
    Prefs().DeleteKey("World_1_Spot0CashArea");
    ChangeWorld(3);
    ChangeWorld(2);
    EXPECT_FALSE(spots[0]->Closed) << "the migration ran once for this world";
}

// The amounts are what is still to pay, so the smaller one means more already paid: 1500 against
// 2000 gives 1500.
TEST(GateKeyFixer, CarriesTheSmallerRemainingAmountToTheNewKey) {
    struct Case {
        std::optional<int32_t> oldValue, newValue;
        std::optional<int32_t> result;
    } cases[] = {{1500, 2000, 1500},
                 {1500, std::nullopt, 1500},
                 {std::nullopt, 800, 800},
                 {2000, 800, 800},
                 {std::nullopt, std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        eng::Engine engine;
        auto& prefs = engine.GetPrefs();
        if (c.oldValue) prefs.SetInt("World_1_SwitchTo_1CashArea", *c.oldValue);
        if (c.newValue) prefs.SetInt("World_1_SwitchTo_3CashArea", *c.newValue);
        engine.CreateObject("Fixer")->AddComponent<game::Aquarium2KeyFixer>();
        if (c.result) {
            EXPECT_EQ(prefs.GetInt("World_1_SwitchTo_3CashArea", -1), *c.result);
        } else {
            EXPECT_FALSE(prefs.HasKey("World_1_SwitchTo_3CashArea"));
        }
    }
}

} // namespace

namespace {

TEST(TimedZone, OpensAfterItsDurationOfNetStayAndDrainsOutside) {
    eng::Engine engine;
    eng::GameObject* z = engine.CreateObject("Zone");
    z->SetActive(false);
    auto* zone = z->AddComponent<game::EntranceZone_timed>();
    zone->OpenDuration = 1.0f;
    int opened = 0;
    zone->Finished.Add([&] { ++opened; });
    z->SetActive(true);
    eng::GameObject* p = engine.CreateObject("Player");
    p->SetTag("Carrier");
    p->AddComponent<test::StandInPlayer>();
    auto* body = p->AddComponent<eng::BoxCollider>();
    eng::GameObject* w = engine.CreateObject("Worker");
    w->SetTag("Carrier");
    auto* workerBody = w->AddComponent<eng::BoxCollider>();
    // Half a frame is added before the cast, so a product just under a whole number is not cut to
    // one frame less.
    auto seconds = [&](float s) { engine.Run(static_cast<int>(s * 60.0f + 0.5f), 1.0f / 60.0f); };

    // Both bodies carry the tag Carrier, but only the player's object has StandInPlayer, so the
    // tag alone must not start the timer.
    zone->OnTriggerEnter(*workerBody); // not a player
    seconds(2.0f);
    EXPECT_EQ(opened, 0);
    zone->OnTriggerEnter(*body);
    seconds(0.6f);
    zone->OnTriggerExit(*body);
    seconds(0.3f); // drains back to 0.3
    zone->OnTriggerEnter(*body);
    seconds(0.6f);
    EXPECT_EQ(opened, 0) << "0.3 + 0.6 is not yet a second";
    // 0.6 in, 0.3 out and 0.6 in leave 0.9 on the timer; 0.2 more passes the second, fires
    // Finished once and sets the timer back to 0.
    seconds(0.2f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(zone->FillTimer, 0.0f);
    seconds(2.0f);
    EXPECT_EQ(opened, 1) << "once per stay";
}

} // namespace
