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
#include "game/economy/ItemTypeData.h"
#include "game/economy/WalletFixture.h"
#include "game/fishing/Fish.h"

namespace test {

// A tank as the buyers see it: fish in arrival order and the waiting buyers' requests.
struct StandInTank : eng::Component {
    std::deque<eng::Ref<game::Fish>> fish;
    std::deque<std::function<void()>> requests;
    glm::vec3 stand{0.0f};
};

class ShopFixture : public WalletFixture {
protected:
    static constexpr const char* kBuyer = "TestBuyer";
    static constexpr const char* kFish = "TestFish";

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
            o->SetActive(false);
            auto* b = o->AddComponent<game::Customer_Buyer>();
            b->ItemData = &catalogue;
            b->WatchChance = eng::Curve::Linear(0.0f, 100.0f, 1.0f, 0.0f); // one look, then buy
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

    void BuildWorld() override {
        WalletFixture::BuildWorld();
        eng::GameObject* desk = engine->CreateObject("Desk");
        desk->SetActive(false);
        desk->SetLocalPosition({0, 0, 10});
        cashier = desk->AddComponent<game::Cashier>();
        eng::GameObject* head = engine->CreateObject("Head", desk);
        cashier->StandPoint = head;
        eng::GameObject* pileObject = engine->CreateObject("Pile", desk);
        pileObject->SetLocalPosition({3, 0, 0});
        pile = pileObject->AddComponent<game::CashStack>();
        cashier->CashierStack = pile;
        desk->SetActive(true);
    }

    StandInTank* AddTank(const glm::vec3& stand, int fishCount) {
        eng::GameObject* o = engine->CreateObject("Tank");
        auto* t = o->AddComponent<StandInTank>();
        t->stand = stand;
        tanks.push_back(t);
        Pour(*t, fishCount);
        return t;
    }
    // Fish arriving in a tank; each one serves the oldest waiting request, as a tank does.
    void Pour(StandInTank& t, int count) {
        for (int i = 0; i < count; ++i) {
            auto* f = dynamic_cast<game::Fish*>(game::Item::Create(kFish, &t.Object(), glm::vec3(0.0f)));
            t.fish.emplace_back(f);
            ++poured;
            if (!t.requests.empty()) {
                auto call = std::move(t.requests.front());
                t.requests.pop_front();
                call();
            }
        }
    }
    int32_t FishInTanks() const {
        int32_t n = 0;
        for (const StandInTank* t : tanks)
            n += static_cast<int32_t>(t->fish.size());
        return n;
    }
    int32_t FishHeld() const {
        int32_t n = 0;
        for (const game::Customer_Buyer* b : buyers)
            if (!b->IsPaying()) n += b->PickedFishCount();
        return n;
    }
    game::BuyerTotals& Totals() { return game::Customer_Buyer::Totals(*engine); }
    game::Customer_Buyer* NewBuyer(bool persistent = false) {
        return game::Customer_Buyer::Create(*engine, kBuyer, {0, 0, 0}, "cash_note", false, persistent, false);
    }

    void Link() {
        game::CustomerLinks& l = game::CustomerLinks::Of(*engine);
        l.AvailableFishCount = [this] { return FishInTanks() - requests; };
        l.AddFishRequests = [this](int32_t d) { requests += d; };
        l.BuyerTotalLimit = [this] { return limit; };
        l.AddBuyerWait = [this](int32_t d) { waiting += d; };
        l.BuyerWaitCount = [this] { return waiting; };
        l.BuyerCount = [this] { return static_cast<int32_t>(buyers.size()); };
        l.ListBuyer = [this](game::Customer_Buyer& b, bool in) {
            std::erase(buyers, &b);
            if (in) buyers.push_back(&b);
        };
        l.GetStand = [this](bool filled, game::CustomerSpot& out) {
            std::vector<StandInTank*> pick;
            for (StandInTank* t : tanks)
                if (!filled || !t->fish.empty()) pick.push_back(t);
            if (pick.empty()) return false;
            StandInTank* t = pick[static_cast<size_t>(engine->GetRandom().Range(0, static_cast<int>(pick.size())))];
            out = {t->stand, glm::quat(1, 0, 0, 0), eng::Ref<eng::Component>(t)};
            return true;
        };
        l.TankHasFish = [](eng::Component& c) { return !static_cast<StandInTank&>(c).fish.empty(); };
        l.TankGetFish = [](eng::Component& c) -> game::Fish* {
            auto& t = static_cast<StandInTank&>(c);
            if (t.fish.empty()) return nullptr;
            game::Fish* f = t.fish.front().Get();
            t.fish.pop_front();
            return f;
        };
        l.TankEnqueue = [](eng::Component& c, std::function<void()> call) {
            static_cast<StandInTank&>(c).requests.push_back(std::move(call));
        };
        l.BuyCashier = [this] { return cashier; };
        l.ExitPoint = [] { return glm::vec3(-10, 0, 0); };
    }

    game::ItemTypeData catalogue;
    std::vector<int32_t> buyRange{2, 2};
    int32_t price = 0;
    int32_t limit = 9;
    int32_t requests = 0;
    int32_t waiting = 0;
    int32_t poured = 0;
    std::vector<game::Customer_Buyer*> buyers;
    std::vector<StandInTank*> tanks;
    game::Cashier* cashier = nullptr;
    game::CashStack* pile = nullptr;
};

} // namespace test
