// A small shop floor for the customers: stand-in tanks with real fish, the real cashier desk with
// its pile, and the customer links filled from the stand-ins, inside the wallet's world scene.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Fields.h"
#include "game/cash/Cash.h"
#include "game/cash/CashStack.h"
#include "game/customers/Cashier.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/Customer_Buyer.h"
#include "game/customers/StandInShop.h"
#include "game/economy/ItemTypeData.h"
#include "game/economy/WalletFixture.h"
#include "game/fishing/Fish.h"

namespace test {

// Open() has to come first in a test: it boots the engine and links the shop, and adding tanks,
// pouring fish or making buyers all need both.
class ShopFixture : public WalletFixture {
protected:
    static constexpr const char* kBuyer = "TestBuyer";
    static constexpr const char* kFish = "TestFish";

    // Sets the catalogue and limit before booting, registers the pool templates, and links last,
    // when the engine and the desk exist.
    void Open(int32_t limit = 9) {
        catalogue.RawData = {{game::ItemType::ClownFish, kFish, "", 0, 1}};
        this->limit = limit;
        Boot();
        game::Pool::RegisterTemplate("cash_note", [this] {
            eng::GameObject* o = engine->CreateObject("Note");
            o->AddComponent<game::Cash>()->TrasnferDuration = 0.3f;
            return o;
        });
        game::Pool::RegisterTemplate(kFish, [this] {
            eng::GameObject* o = engine->CreateObject("Fish");
            o->AddComponent<game::Fish>()->Type = game::ItemType::ClownFish;
            return o;
        });
        game::Pool::RegisterTemplate(kBuyer, [this] {
            eng::GameObject* o = engine->CreateObject("Buyer");
            // Inactive while its fields are filled in. The template hands the buyer over in that
            // state and does not switch it on.
            o->SetActive(false);
            auto* b = o->AddComponent<game::Customer_Buyer>();
            b->ItemData = &catalogue;
            b->WatchChance = eng::Curve::Linear(0.0f, 100.0f, 1.0f, 0.0f); // one look, then buy
            // Read when the pool builds a buyer, so a test that wants another range must change
            // buyRange before then.
            b->BuyCountRange = buyRange;
            b->WatchFallback = 1.0f;
            for (int i = 0; i < 3; ++i)
                b->Tanks.emplace_back(engine->CreateObject("Holder", o));
            b->Warning = engine->CreateObject("Warning", o);
            return o;
        });
        price = catalogue.GetPrice(game::ItemType::ClownFish);
        Enter();
        Link();
    }

    // Adds the desk to the base world. The desk stays inactive until its stand point and pile are
    // assigned, so the cashier does not become active half connected.
    void BuildWorld() override {
        WalletFixture::BuildWorld();
        eng::GameObject* desk = engine->CreateObject("Desk");
        desk->SetActive(false);
        desk->SetLocalPosition({0, 0, 10});
        cashier = desk->AddComponent<game::Cashier>();
        eng::GameObject* head = engine->CreateObject("Head", desk);
        cashier->StandPoint = head;
        eng::GameObject* pileObject = engine->CreateObject("Pile", desk);
        // Relative to the desk: with the desk at (0, 0, 10) the pile stands at (3, 0, 10).
        pileObject->SetLocalPosition({3, 0, 0});
        pile = pileObject->AddComponent<game::CashStack>();
        cashier->CashierStack = pile;
        desk->SetActive(true);
    }

    StandInTank* AddTank(const glm::vec3& stand, int fishCount) {
        return shop.AddTank(stand, stand, fishCount);
    }
    void Pour(StandInTank& t, int count) { shop.Pour(t, count); }
    int32_t FishInTanks() const { return shop.FishInTanks(); }
    // Leaves out buyers who are paying, unlike the count of the same name in StandInShop, which
    // includes them.
    int32_t FishHeld() const {
        int32_t n = 0;
        for (const game::Customer_Buyer* b : buyers)
            if (!b->IsPaying()) n += b->PickedFishCount();
        return n;
    }
    // Open() creates no manager; it appears only when a test asks for it.
    game::CustomerManager& Manager() {
        if (!manager) manager = engine->CreateObject("Manager")->AddComponent<game::CustomerManager>();
        return *manager;
    }
    game::BuyerTotals& Totals() { return game::Customer_Buyer::Totals(*engine); }
    game::Customer_Buyer* NewBuyer(bool persistent = false) {
        return game::Customer_Buyer::Create(*engine, kBuyer, {0, 0, 0}, "cash_note", false, persistent,
                                            false);
    }

    // Hands the shop a plain pointer to the current engine, so it has to run again if the engine
    // is replaced. The desk goes in as a function, which reads cashier at each call.
    void Link() {
        shop.engine = engine.get();
        shop.fishTemplate = kFish;
        shop.limit = limit;
        shop.desk = [this] { return cashier; };
        shop.Link();
    }

    game::ItemTypeData catalogue;
    std::vector<int32_t> buyRange{2, 2};
    int32_t price = 0;
    // Copied into the shop by Link(). Changing it after Open() has no effect until the next
    // Link().
    int32_t limit = 9;
    StandInShop shop;
    // This and the references below are other names for the shop's own members, so tests see
    // changes made through the links at once. They must stay declared after shop, which they refer
    // to.
    int32_t& requests = shop.requests;
    int32_t& waiting = shop.waiting;
    int32_t& poured = shop.poured;
    std::vector<game::Customer_Buyer*>& buyers = shop.buyers;
    game::Cashier* cashier = nullptr;
    game::CustomerManager* manager = nullptr;
    game::CashStack* pile = nullptr;
};

} // namespace test
