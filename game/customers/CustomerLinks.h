// What the customers need of the rest of the shop floor — the tanks, the world's customer
// bookkeeping, the cashier and the exit — gathered in one per-engine table of calls. The world's
// spawner fills it from the scene's customer manager and tanks at start; tests fill it with small
// stand-ins. Every call has a safe answer when its link is missing (no tank, no fish, no desk),
// so a customer in a half-built scene walks out instead of failing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace eng {
class Engine;
}

namespace game {

class Cashier;
class Customer_Buyer;
class Fish;

// A place a customer walks to and looks from, and the tank it belongs to (none for a default
// place).
struct CustomerSpot {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Ref<eng::Component> Tank;
};

struct CustomerLinks {
    // Bookkeeping of the world.
    std::function<int32_t()> AvailableFishCount;  // fish in tanks not yet promised
    std::function<void(int32_t)> AddFishRequests; // promise (+) or release (-) fish
    std::function<int32_t()> BuyerTotalLimit;
    std::function<void(int32_t)> AddBuyerWait; // buyers waiting at empty tanks
    std::function<int32_t()> BuyerWaitCount;
    std::function<int32_t()> BuyerCount;                  // buyers alive
    std::function<void(Customer_Buyer&, bool)> ListBuyer; // joins (true) or leaves the buyers alive
    // Places: a stand point of a random filled tank (`filled`) or of any open tank; nothing when
    // there is none.
    std::function<bool(bool filled, CustomerSpot&)> GetStand;
    // The legendary tank's watchers.
    std::function<int32_t()> LegendaryAquariumLimit;   // watchers let through at once
    std::function<bool(CustomerSpot&)> GetStand_Watch; // the next watch point in turn
    std::function<void(int32_t)> AddWatcherCount;
    std::function<int32_t()> RandomTip;
    // Tanks.
    std::function<bool(eng::Component& tank)> TankHasFish;
    std::function<Fish*(eng::Component& tank)> TankGetFish;
    std::function<void(eng::Component& tank, eng::Component& owner, std::function<void()>)> TankEnqueue;
    std::function<void(eng::Component& tank, const eng::Component& owner)> TankCancel;
    // The desk and the way out.
    std::function<Cashier*()> BuyCashier;
    std::function<glm::vec3()> ExitPoint;

    // The links of the running engine, filled from the world's customer manager and tanks on
    // first use; a test may replace any of them.
    static CustomerLinks& Of(eng::Engine& engine);
    bool filledFromShop = false;

    int32_t Available() const { return AvailableFishCount ? std::max(AvailableFishCount(), 0) : 0; }
    void Promise(int32_t delta) const {
        if (AddFishRequests && delta != 0) AddFishRequests(delta);
    }
    void Wait(int32_t delta) const {
        if (AddBuyerWait && delta != 0) AddBuyerWait(delta);
    }
    void List(Customer_Buyer& b, bool in) const {
        if (ListBuyer) ListBuyer(b, in);
    }
    bool Stand(bool filled, CustomerSpot& out) const { return GetStand && GetStand(filled, out); }
    bool HasFish(eng::Component& tank) const { return TankHasFish && TankHasFish(tank); }
    Fish* TakeFish(eng::Component& tank) const { return TankGetFish ? TankGetFish(tank) : nullptr; }
    bool Enqueue(eng::Component& tank, eng::Component& owner, std::function<void()> call) const {
        if (!TankEnqueue) return false;
        TankEnqueue(tank, owner, std::move(call));
        return true;
    }
    void Cancel(eng::Component& tank, const eng::Component& owner) const {
        if (TankCancel) TankCancel(tank, owner);
    }
    Cashier* Desk() const { return BuyCashier ? BuyCashier() : nullptr; }
    glm::vec3 Exit() const { return ExitPoint ? ExitPoint() : glm::vec3(0.0f); }
    int32_t WatchLimit() const { return LegendaryAquariumLimit ? LegendaryAquariumLimit() : 0; }
    bool WatchStand(CustomerSpot& out) const { return GetStand_Watch && GetStand_Watch(out); }
    void Watchers(int32_t delta) const {
        if (AddWatcherCount) AddWatcherCount(delta);
    }
    int32_t Tip() const { return RandomTip ? RandomTip() : 0; }
    int32_t Limit() const { return BuyerTotalLimit ? BuyerTotalLimit() : 0; }
};

} // namespace game
