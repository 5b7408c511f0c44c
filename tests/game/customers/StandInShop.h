// Stand-ins for the tanks and the world's customer bookkeeping, as the customers see them through
// their links: tanks with real fish in arrival order that serve waiting requests one per arriving
// fish, the promised-fish and waiting counts, and the list of buyers alive.
#pragma once
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/Customer_Buyer.h"
#include "game/fishing/Fish.h"

namespace test {

// The front of each queue is the oldest entry: fish leave and requests are served in order of
// arrival.
struct StandInTank : eng::Component {
    std::deque<eng::Ref<game::Fish>> fish;
    std::deque<std::function<void()>> requests;
    glm::vec3 stand{0.0f};
};

// Engine and fishTemplate must be set before tanks are added. The links capture this object's
// address, so it must stay in place and outlive their use.
struct StandInShop {
    eng::Engine* engine = nullptr;
    std::string fishTemplate;
    int32_t limit = 9;
    // Fish promised to buyers. It changes through the AddFishRequests link only; taking a fish
    // from a tank does not lower it here.
    int32_t requests = 0;
    int32_t waiting = 0;
    // Fish ever added. Nothing in the shop lowers it, so a test can compare it with the fish in
    // tanks, held and sold.
    int32_t poured = 0;
    std::vector<game::Customer_Buyer*> buyers;
    std::vector<StandInTank*> tanks;
    std::function<game::Cashier*()> desk;
    glm::vec3 exit{-10, 0, 0};

    StandInTank* AddTank(const glm::vec3& at, const glm::vec3& stand, int fishCount) {
        eng::GameObject* o = engine->CreateObject("StandInTank");
        o->SetLocalPosition(at);
        auto* t = o->AddComponent<StandInTank>();
        t->stand = stand;
        tanks.push_back(t);
        Pour(*t, fishCount);
        return t;
    }
    // Fish arriving in a tank; each one serves the oldest waiting request, as a tank does.
    void Pour(StandInTank& t, int count) {
        for (int i = 0; i < count; ++i) {
            auto* f =
                dynamic_cast<game::Fish*>(game::Item::Create(fishTemplate, &t.Object(), glm::vec3(0.0f)));
            // A fish that could not be created is neither counted nor used to serve a request.
            if (!f) continue;
            f->MakeInert();
            t.fish.emplace_back(f);
            ++poured;
            // The fish is already in the tank at this point, so the callback can take it straight
            // away.
            if (!t.requests.empty()) {
                // Moved out and removed before the call, because the callback may queue a new
                // request on this same tank.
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
            n += b->PickedFishCount();
        return n;
    }

    void Link() {
        game::CustomerLinks& l = game::CustomerLinks::Of(*engine);
        // Can go below zero: with 2 fish in the tanks and 3 promised it gives -1.
        l.AvailableFishCount = [this] { return FishInTanks() - requests; };
        l.AddFishRequests = [this](int32_t d) { requests += d; };
        l.BuyerTotalLimit = [this] { return limit; };
        l.AddBuyerWait = [this](int32_t d) { waiting += d; };
        l.BuyerWaitCount = [this] { return waiting; };
        l.BuyerCount = [this] { return static_cast<int32_t>(buyers.size()); };
        l.ListBuyer = [this](game::Customer_Buyer& b, bool in) {
            // Erasing first keeps a buyer in the list once even when listed twice; the second time
            // moves it to the end.
            std::erase(buyers, &b);
            if (in) buyers.push_back(&b);
            // The world's bookkeeping keeps the same list, for its saves.
            if (in)
                game::CustomerManager::AddBuyer(*engine, b);
            else
                game::CustomerManager::RemoveBuyer(*engine, b);
        };
        // Draws at random among the tanks, or among those with fish when filled is set. If none
        // qualifies it returns false and leaves out untouched, so the caller must check the result
        // first.
        l.GetStand = [this](bool filled, game::CustomerSpot& out) {
            std::vector<StandInTank*> pick;
            for (StandInTank* t : tanks)
                if (!filled || !t->fish.empty()) pick.push_back(t);
            if (pick.empty()) return false;
            StandInTank* t =
                pick[static_cast<size_t>(engine->GetRandom().Range(0, static_cast<int>(pick.size())))];
            out = {t->stand, glm::quat(1, 0, 0, 0), eng::Ref<eng::Component>(t)};
            return true;
        };
        l.TankHasFish = [](eng::Component& c) { return !static_cast<StandInTank&>(c).fish.empty(); };
        l.TankGetFish = [](eng::Component& c) -> game::Fish* {
            auto& t = static_cast<StandInTank&>(c);
            // A reference may be empty because its fish was destroyed meanwhile. Such entries are
            // dropped until a live fish turns up; a tank without one gives null.
            while (!t.fish.empty()) {
                game::Fish* f = t.fish.front().Get();
                t.fish.pop_front();
                if (f) return f;
            }
            return nullptr;
        };
        // The shop offers no way to cancel: a queued request stays until an arriving fish serves
        // it.
        l.TankCancel = nullptr;
        // The cast is unchecked, so the component must be a StandInTank, as GetStand hands out.
        // The requester is ignored; only the callback is kept.
        l.TankEnqueue = [](eng::Component& c, eng::Component&, std::function<void()> call) {
            static_cast<StandInTank&>(c).requests.push_back(std::move(call));
        };
        // Gives null while no desk function is set.
        l.BuyCashier = [this] { return desk ? desk() : nullptr; };
        l.ExitPoint = [this] { return exit; };
    }
};

} // namespace test
