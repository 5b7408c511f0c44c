/*
 * Connects the customers' table of calls to the real shop floor. CustomerLinks::Of keeps one table
 * per engine and has FillFromShop fill it on first use. The calls reach the manager through the
 * engine at the time they run, turn its stand points into CustomerSpot values, and cast plain
 * components back to Aquarium before using them as tanks.
 */
#include "game/customers/CustomerLinks.h"

#include "engine/core/Engine.h"
#include "game/aquarium/Aquarium.h"
#include "game/customers/Cashier.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/Customer_Buyer.h"

namespace game {

namespace {
// The links over the real shop floor: the class-wide bookkeeping, the scene's manager (found
// each time, so a new world's manager takes over) and the tanks.
void FillFromShop(eng::Engine& e, CustomerLinks& l) {
    // The calls keep this pointer, so they must not be run after the engine is gone.
    eng::Engine* engine = &e;
    l.AvailableFishCount = [engine] { return CustomerManager::AvailableFishCount(*engine); };
    l.AddFishRequests = [engine](int32_t d) { CustomerManager::AddFishRequest(*engine, d); };
    l.BuyerTotalLimit = [engine] { return CustomerManager::BuyerTotalLimit(*engine); };
    // BuyerWait hands out the counter itself, so the signed change is written straight into it: +1
    // when a wait begins, -1 when it ends.
    l.AddBuyerWait = [engine](int32_t d) { CustomerManager::BuyerWait(*engine) += d; };
    l.BuyerWaitCount = [engine] { return CustomerManager::BuyerWait(*engine); };
    l.BuyerCount = [engine] { return static_cast<int32_t>(CustomerManager::CurrentBuyers(*engine).size()); };
    l.ListBuyer = [engine](Customer_Buyer& b, bool in) {
        if (in)
            CustomerManager::AddBuyer(*engine, b);
        else
            CustomerManager::RemoveBuyer(*engine, b);
    };
    l.GetStand = [engine](bool filled, CustomerSpot& out) {
        const StandPoint p = CustomerManager::GetStand(*engine, filled);
        Aquarium* tank = p.ConnectedAquarium.Get();
        // A stand point without a tank counts as no place, and out is left untouched.
        if (!tank) return false;
        out = {p.Position, p.Rotation, eng::Ref<eng::Component>(tank)};
        return true;
    };
    l.LegendaryAquariumLimit = [engine] { return CustomerManager::LegendaryAquariumLimit(*engine); };
    l.GetStand_Watch = [engine](CustomerSpot& out) {
        CustomerManager* m = CustomerManager::Instance(*engine);
        // An empty list is ruled out first, so the manager is asked for the next point only when
        // there is one.
        if (!m || m->WatchPoints.empty()) return false;
        const StandPoint p = m->GetStand_Watch();
        // The tank stays empty here, so users of a watch place must not expect one in the spot.
        out = {p.Position, p.Rotation, {}};
        return true;
    };
    l.AddWatcherCount = [engine](int32_t d) { CustomerManager::WatcherCount(*engine) += d; };
    l.RandomTip = [engine] {
        CustomerManager* m = CustomerManager::Instance(*engine);
        return m ? m->RandomTip() : 0;
    };
    l.TankHasFish = [](eng::Component& c) {
        auto* tank = dynamic_cast<Aquarium*>(&c);
        return tank && tank->HasFish();
    };
    l.TankGetFish = [](eng::Component& c) -> Fish* {
        auto* tank = dynamic_cast<Aquarium*>(&c);
        // GetFish is called only on a tank that reports fish; an empty tank or another kind of
        // component gives null.
        return tank && tank->HasFish() ? tank->GetFish() : nullptr;
    };
    // The owner passed here is the key that TankCancel needs to withdraw the waiting call.
    l.TankEnqueue = [](eng::Component& c, eng::Component& owner, std::function<void()> call) {
        if (auto* tank = dynamic_cast<Aquarium*>(&c)) tank->EnqueuePersitant(owner, std::move(call));
    };
    l.TankCancel = [](eng::Component& c, const eng::Component& owner) {
        if (auto* tank = dynamic_cast<Aquarium*>(&c)) tank->CancelPersitant(owner);
    };
    l.BuyCashier = [engine]() -> Cashier* {
        CustomerManager* m = CustomerManager::Instance(*engine);
        return m ? m->GetCashier<Cashier>() : nullptr;
    };
    l.ExitPoint = [engine] {
        CustomerManager* m = CustomerManager::Instance(*engine);
        // Without a manager the exit is the world origin, so a leaving customer still has a goal.
        return m ? m->exitPoint() : glm::vec3(0.0f);
    };
}
} // namespace

// Filling happens once, so a link replaced after the first call stays replaced. One set directly
// in the engine's state before that call is overwritten, unless filledFromShop was set as well.
CustomerLinks& CustomerLinks::Of(eng::Engine& engine) {
    CustomerLinks& l = engine.State<CustomerLinks>();
    if (!l.filledFromShop) {
        l.filledFromShop = true;
        FillFromShop(engine, l);
    }
    return l;
}

} // namespace game
