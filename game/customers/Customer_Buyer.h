// The customer who turns fish into money: walks to a tank's stand point, looks, maybe moves on,
// then takes up to its promised count of fish into the little carry tanks it holds, lines up at
// the cashier and, once served, pays the catalogue price of its fish in notes that fly onto the
// cashier's pile. The whole payment is promised to the pile the moment it is served, so money
// still flying is saved with the pile. A persistent buyer who finds its tank empty waits there
// for the next fish.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Curve.h"
#include "game/core/AssetRef.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/CustomerManager.h"
#include "game/economy/ItemType.h"

namespace game {

class Fish;
class ItemTypeData;

// Running totals of the buyers of one engine (one run), for checks and reports.
struct BuyerTotals {
    int32_t Served = 0;    // buyers who paid
    int32_t FishSold = 0;  // fish carried out by paying buyers
    int32_t CashPaid = 0;  // money promised to the pile by paying buyers
    int32_t FishTaken = 0; // fish buyers took out of tanks (sold or still held)
};

class Customer_Buyer : public Customer, public IBuyer {
public:
    static constexpr float NoteInterval = 0.1f;
    static constexpr float TagHeight = 3.5f;
    static constexpr float TagAboveHolder = 1.5f;
    static constexpr float FlightSizeIncrease = 0.2f;
    static constexpr const char* TipSource = "Tip";

    static void Bind(eng::TypeBinder<Customer_Buyer>& b);
    void Fields(eng::FieldVisitor& v) override;

    AssetRef<ItemTypeData> ItemData;
    eng::Curve WatchChance = eng::Curve::Constant(100.0f);
    std::vector<int32_t> BuyCountRange{1, 3}; // both ends included
    std::vector<eng::Ref<eng::GameObject>> Tanks;
    eng::Ref<eng::GameObject> Tag;
    eng::Ref<eng::GameObject> Warning;
    bool VIP = false;
    int32_t TipAmount = 20; // the VIP tip

    ItemType PickedFish = ItemType::Cash;
    int32_t BuyCount = 0;
    int32_t WatchCount = 0;
    int32_t FishPrice = 0;
    int32_t CustomerIndex = -1;
    CustomerSpot targetStand;
    std::string CashNote = "cash_note";
    bool LookOnce = false;
    bool IsPersistant = false;
    bool IsLoaded = false;
    bool IsWaiting = false; // at an empty tank, its request queued
    int32_t CurrentTankIndex = 0;
    int32_t FishLevel = 0;

    bool IsWaitingForCashier() const { return CustomerIndex != -1; }
    int32_t PickedFishCount() const { return CurrentTankIndex; }
    bool IsPaying() const { return paying_; }

    // What the world's bookkeeping saves of a buyer.
    int32_t CashierIndex() const override { return CustomerIndex; }
    ItemType PickedType() const override { return PickedFish; }
    int32_t PickedCount() const override { return CurrentTankIndex; }
    bool IsVIP() const override { return VIP; }
    eng::Component& BuyerComponent() override { return *this; }

    // A buyer from the pool of `templateName` at `Pos`; it decides at once unless `IsLoaded`.
    static Customer_Buyer* Create(eng::Engine& engine, const std::string& templateName, const glm::vec3& Pos,
                                  const std::string& cashNote, bool LookOnce, bool Persistant, bool IsLoaded);
    static BuyerTotals& Totals(eng::Engine& engine);

    void CheckSpot(bool ForceFinish);
    void ChooseFish(eng::Component& Target);
    void TakeFish(Fish& fish, bool Drop);
    void GoToCashier();
    void WaitForCashier();
    void Paid();
    void GoToExit();
    void DropTip();
    void ForceCashier(const std::vector<Fish*>& fishes);
    void WatchFinished() override;

    void OnDisable() override;

private:
    void Begin(const glm::vec3& pos, const std::string& cashNote, bool lookOnce, bool persistant,
               bool loaded);
    void Look();
    void Watch();
    void WaitAtTank(eng::Component& tank);
    void QueueRequest(eng::Component& tank);
    void OnAquariumCollect();
    void UpdateQueuePos();
    void ReleasePromise();
    void ReleaseFish();
    eng::Routine PayRoutine(int32_t total, int32_t noteValue, float firstWait);

    std::vector<eng::Ref<Fish>> carried_;
    uint64_t queueListener_ = 0;
    bool listening_ = false;
    bool paying_ = false;
    bool exiting_ = false;
    eng::Ref<eng::Component> waitingAt_;
};

} // namespace game
