// The world's customer bookkeeping: how many fish wait in the tanks and how many are promised,
// which tanks are open and which hold fish, the buyer limit, the buyers alive, the watch points,
// the exit and the cashier. It saves the buyers at the cashier and on their way at every save
// moment and hands the record back to the spawner shortly after the next start.
//
// The counters and lists are class-wide: they belong to the running engine, so a fresh engine
// starts from zero, and they are reset at every scene change. Tanks keep them current whether or
// not a manager exists in the scene.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/customers/StandPoint.h"
#include "game/economy/ItemType.h"

namespace game {

class Aquarium;
class Cashier;

// One buyer standing at the cashier (or in its queue) when the game saved.
struct CustomerSaveData {
    ItemType type = ItemType::Cash; // the kind it picked
    int32_t Count = 0;              // fish it holds
    bool IsVIP = false;
};

struct CustomerData {
    std::vector<CustomerSaveData> CashierCustomers;
    int32_t BuyerInWay = 0;
    int32_t WatcherCount = 0;

    // {"CashierCustomers":[{"type":4,"Count":2,"IsVIP":false}],"BuyerInWay":1,"WatcherCount":3}
    std::string ToJson() const;
    // Reads text written by ToJson, or by older builds. Unreadable text gives nothing; entries
    // with an unknown kind or no fish are dropped, counts and numbers are brought into range.
    // Every repair is described in `problems`.
    static std::optional<CustomerData> FromJson(const std::string& text, std::vector<std::string>* problems);
};

// What the manager needs of a buyer to save it. The buyer implements it and registers with
// `AddBuyer` at creation and `RemoveBuyer` at exit.
class IBuyer {
public:
    virtual ~IBuyer() = default;
    // -1 while the buyer is not yet in the cashier queue.
    virtual int32_t CashierIndex() const = 0;
    virtual ItemType PickedType() const = 0;
    virtual int32_t PickedCount() const = 0;
    virtual bool IsVIP() const = 0;
    // The component behind the buyer, for liveness.
    virtual eng::Component& BuyerComponent() = 0;
};

// What the manager needs of the watch queue (the queue registers itself through SetWatchQueue).
class IWatchQueue {
public:
    virtual ~IWatchQueue() = default;
    virtual bool CanSpawnWatcher() const = 0;
    virtual int32_t QueueCount() const = 0; // watchers standing in the queue
    virtual eng::Component& QueueComponent() = 0;
};

class CustomerManager : public eng::Component {
public:
    static constexpr const char* KeySuffix = "_Customers_Buyer";
    static constexpr int32_t BuyersPerTank = 3;

    // The class-wide values of one engine.
    struct Statics {
        int32_t FishCount = 0;
        int32_t FishRequestCount = 0;
        int32_t LegendaryAquariumLimit = 0;
        int32_t BuyerTotalLimit = 0;
        int32_t WatcherCount = 0;
        int32_t BuyerWait = 0;
        // Read through CurrentBuyers(), which skips buyers whose component is gone.
        struct BuyerEntry {
            eng::Ref<eng::Component> owner;
            IBuyer* buyer = nullptr; // valid while `owner` is live
        };
        std::vector<BuyerEntry> buyers;
        std::vector<eng::Ref<Aquarium>> FilledAquariums; // tanks with at least one fish
        std::vector<eng::Ref<Aquarium>> AllAquariums;    // open tanks
        bool resetRegistered = false;
        eng::Ref<eng::Component> watchQueueOwner;
        IWatchQueue* watchQueue = nullptr; // valid while `watchQueueOwner` is live
    };

    static CustomerManager* Instance(eng::Engine& engine);
    static Statics& Static(eng::Engine& engine);

    // Class-wide counters.
    static int32_t FishCount(eng::Engine& engine);
    static int32_t FishRequestCount(eng::Engine& engine);
    static void SetFishRequestCount(eng::Engine& engine, int32_t count);
    static void AddFishRequest(eng::Engine& engine, int32_t delta); // never below 0
    static int32_t BuyerTotalLimit(eng::Engine& engine);
    static int32_t LegendaryAquariumLimit(eng::Engine& engine);
    static void SetLegendaryAquariumLimit(eng::Engine& engine, int32_t limit);
    static int32_t& WatcherCount(eng::Engine& engine);
    static int32_t& BuyerWait(eng::Engine& engine);
    // FishCount - FishRequestCount; may be negative, so counts derived from it use max(0, ...).
    static int32_t AvailableFishCount(eng::Engine& engine);
    static bool CanSpawnBuyer(eng::Engine& engine);
    static bool CanSpawnWatcher(eng::Engine& engine);
    static bool CanSpawnSpecial(eng::Engine& engine);

    // Buyers alive, in order of creation.
    static std::vector<IBuyer*> CurrentBuyers(eng::Engine& engine);
    static void AddBuyer(eng::Engine& engine, IBuyer& buyer);
    static void RemoveBuyer(eng::Engine& engine, IBuyer& buyer);
    static void SetWatchQueue(eng::Engine& engine, IWatchQueue* queue);

    // Tank upkeep (kept by the tanks).
    static void AddFishCount(eng::Engine& engine, int32_t delta);
    static void AddAquarium(eng::Engine& engine, Aquarium& Target);    // now holds fish
    static void RemoveAquarium(eng::Engine& engine, Aquarium& Target); // emptied
    static void AddOpenAquarium(eng::Engine& engine, Aquarium& Target);
    static void IncreaseBuyerLimit(eng::Engine& engine);
    static std::vector<Aquarium*> FilledAquariums(eng::Engine& engine);
    static std::vector<Aquarium*> AllAquariums(eng::Engine& engine);

    // Settings.
    eng::Ref<eng::GameObject> ExitPoint;
    eng::Ref<eng::GameObject> SpecialStand;
    eng::Ref<eng::Component> BuyCashier; // the world's Cashier
    std::vector<int32_t> WatcherTipBase; // by world number - 1
    std::deque<StandPoint> WatchPoints;

    // Called with the saved record shortly after start (the spawner's LoadCustomers listens).
    eng::Event<const CustomerData&> OnLoadCustomers;

    template <class C = Cashier> C* GetCashier() const { return dynamic_cast<C*>(BuyCashier.Get()); }

    // A point of a random tank: among the tanks holding fish when `Filled`, else among all open
    // tanks. A default point (no tank) when the list is empty.
    StandPoint GetStand(bool Filled);
    static StandPoint GetStand(eng::Engine& engine, bool Filled);
    void SetWatchStand(const std::vector<StandPoint>& points);
    StandPoint GetStand_Watch();
    int32_t RandomTip();
    // Where customers walk out: the exit's position + (-1, 0, 0).
    glm::vec3 exitPoint() const;

    // Save moment: the buyers at the cashier and (halved) those on their way.
    void SaveData();
    CustomerData BuildSaveData();
    void LateStart();
    static void ResetStatic(eng::Engine& engine);
    std::string Key() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

} // namespace game
