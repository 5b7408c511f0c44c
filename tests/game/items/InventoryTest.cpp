/*
 * Follows a catch from the player's bag to the inventory panel, whose parts the fixture builds
 * around a real player. The player's count changes at once, but the tab holds a caught fish back
 * in InWay until its icon has landed. The fill label follows the player's count directly, without
 * waiting for icons.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Pool.h"
#include "game/economy/CurrencyTab.h"
#include "game/items/CarrierPack.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/player/PlayerFixture.h"

using namespace game;

namespace {
class InventoryTest : public test::PlayerFixture {
protected:
    InventoryTest() {
        // Both kinds use the same template, so the fish gets its kind from Catch and not from the
        // pool.
        catalogue.RawData = {{ItemType::ClownFish, "InvFish", "Icon_ClownFish", 80, 1},
                             {ItemType::SeaHorse, "InvFish", "Icon_SeaHorse", 120, 2}};
        Pool::RegisterTemplate("InvTab", [this] {
            auto* o = engine.CreateObject("Tab");
            auto* tab = o->AddComponent<CurrencyTab>();
            auto* label = engine.CreateObject("Num", o)->AddComponent<eng::Text>();
            tab->Num_txt = label;
            return o;
        });
        Pool::RegisterTemplate("InvFish", [this] {
            auto* o = engine.CreateObject("Fish");
            auto* item = o->AddComponent<Item>();
            item->PickDuration = 0.5f;
            return o;
        });
        auto* panel = engine.CreateObject("Inventory");
        inventory = panel->AddComponent<Inventory>();
        inventory->TabsPref = "InvTab";
        inventory->ItemData = &catalogue;
        space = panel->AddComponent<InventorySpace>();
        space->Value_txt = engine.CreateObject("Space", panel)->AddComponent<eng::Text>();
        popup = panel->AddComponent<InventoryPopup>();
        popup->ItemData = &catalogue;
        popup->ItemIcon = engine.CreateObject("PopupIcon", panel)->AddComponent<eng::Image>();
        MakePlayer();
        auto* bag = engine.CreateObject("Bag", figure)->AddComponent<CarrierPack_Bag>();
        bag->ItemData = &catalogue;
        player->CurrentPack = bag;
        // One frame runs before any test body, because the label test reads its text without
        // stepping first.
        engine.Step(test::kFrame);
    }

    // The kind is set before PickItem, which counts the fish under it. A failed ASSERT leaves only
    // this helper, and the test goes on.
    void Catch(ItemType type) {
        Item* item = Item::Create("InvFish", nullptr, glm::vec3(3, 0, 3));
        item->Type = type;
        ASSERT_TRUE(player->PickItem(*item));
    }
    std::string TabText(ItemType type) {
        CurrencyTab* tab = inventory->TabOf(type);
        // A missing tab gives a text of its own, so a failed check prints a difference and does
        // not follow a null pointer.
        return tab ? tab->ShownText() : "(none)";
    }

    ItemTypeData catalogue;
    Inventory* inventory = nullptr;
    InventorySpace* space = nullptr;
    InventoryPopup* popup = nullptr;
};
} // namespace

TEST_F(InventoryTest, ACatchShowsOnItsTabOnlyOnceItsIconHasLanded) {
    Catch(ItemType::ClownFish);
    // The tab is there at once, but shows the count of 1 less the 1 still on its way.
    EXPECT_EQ(TabText(ItemType::ClownFish), "0");
    EXPECT_EQ(inventory->InWay[ItemType::ClownFish], 1);
    engine.Run(60, test::kFrame); // the fish has landed, its icon waits 1.35 s
    EXPECT_EQ(popup->Shown, ItemType::ClownFish);
    EXPECT_EQ(popup->ItemIcon->sprite, "Icon_ClownFish");
    EXPECT_EQ(TabText(ItemType::ClownFish), "0");
    // The icon must land between frame 60 and frame 90 after the catch.
    engine.Run(30, test::kFrame);
    EXPECT_EQ(TabText(ItemType::ClownFish), "1");
    EXPECT_EQ(inventory->InWay[ItemType::ClownFish], 0);
}

TEST_F(InventoryTest, TabsComeAndGoWithTheCountsAndNeverShowBelowZero) {
    Catch(ItemType::SeaHorse);
    Catch(ItemType::SeaHorse);
    // Both poured out before their icons land.
    Item* out = nullptr;
    ASSERT_TRUE(player->GetItems(ItemType::SeaHorse, out));
    ASSERT_TRUE(player->GetItems(ItemType::SeaHorse, out));
    // Nothing is held while two icons are still on their way, so the plain difference would be -2;
    // the tab stays and shows 0.
    EXPECT_EQ(TabText(ItemType::SeaHorse), "0");
    // Long enough for both icons to land, after which nothing keeps a tab with a count of 0 open.
    engine.Run(120, test::kFrame);
    EXPECT_EQ(inventory->TabOf(ItemType::SeaHorse), nullptr);
    player->AddToInventory(ItemType::ClownFish, 0);
    EXPECT_EQ(inventory->TabOf(ItemType::ClownFish), nullptr); // no tab for a count of 0
}

TEST_F(InventoryTest, FillLabelCountsUpAndBlanksWhenFull) {
    const int capacity = player->FishCapacity();
    // With a capacity of 1 the next step would add nothing, and the label would not be seen
    // counting up.
    ASSERT_GT(capacity, 1);
    EXPECT_EQ(space->Value_txt->text, "0/" + std::to_string(capacity));
    player->AddToInventory(ItemType::ClownFish, capacity - 1);
    EXPECT_EQ(space->Value_txt->text, std::to_string(capacity - 1) + "/" + std::to_string(capacity));
    player->AddToInventory(ItemType::ClownFish, 1);
    // Blank means exactly five spaces here, not an empty text.
    EXPECT_EQ(space->Value_txt->text, "     ");
    player->SetCapacityAmount(capacity + 3);
    // Adding 0 changes no count, but it makes the label take in the new capacity.
    player->AddToInventory(ItemType::ClownFish, 0);
    EXPECT_EQ(space->CurrentMax, player->FishCapacity());
}
