// Decides when a customer comes and of which kind. Every check is a timed call that reschedules
// itself after a delay that shrinks with the unpromised fish in the tanks, so buyers come faster
// when there is more to sell. Also runs the customer rush (a burst of 20 to 24 customers) and
// recreates the customers a world saved: buyers at the cashier with their fish, buyers part-way
// along.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"
#include "game/core/AssetRef.h"
#include "game/customers/CustomerManager.h"

namespace eng {
class ParticleEffect;
class Random;
} // namespace eng

namespace game {

class Customer_Buyer;
class ItemTypeData;

class CustomerSpawner : public eng::Component {
public:
    static constexpr float StartSpawnJitter = 1.5f;
    static constexpr int32_t RushMin = 20, RushMax = 24; // both included
    static constexpr int32_t RushAtOnce = 6;
    static constexpr float RushInterval = 0.15f;
    static constexpr float RushFocusTime = 3.0f;
    static constexpr float FocusAfterPanelDelay = 0.2f;
    static constexpr int32_t BunchFocused = 5, BunchLater = 3;
    static constexpr float BunchInterval = 0.3f;

    static CustomerSpawner* Instance(eng::Engine& engine);
    static void Bind(eng::TypeBinder<CustomerSpawner>& b);
    void Fields(eng::FieldVisitor& v) override;

    std::string Buyer = "customer_buyer";
    std::string Buyer_VIP = "customer_buyer_vip";
    std::string Watcher;
    std::string CashNote = "cash_note";
    AssetRef<ItemTypeData> ItemData;
    eng::Curve VIPSpawnChance = eng::Curve::Constant(0.0f);
    eng::Curve PersitantCustomerChance = eng::Curve::Constant(0.0f);
    glm::vec2 SpawnRate{8.0f, 12.0f};
    float TimePerStand = 1.0f;
    eng::Ref<eng::GameObject> _SpawnPoint;
    eng::Ref<eng::GameObject> RushFocusPoint;
    eng::Ref<eng::ParticleEffect> RushPs;
    // The VIP upgrade's chance multiplier; 0 keeps VIPs away until that upgrade exists.
    float VIPChanceMultiplier = 0.0f;
    // The lessons' advert flag that lets persistent buyers come; on where no lesson runs.
    bool PersistentActive = true;

    int32_t BuyerSpawnCount = 0;
    bool CanFocus = true;
    bool InRush = false;

    float SpawnDelay();
    glm::vec3 SpawnPoint();
    void Spawn();
    Customer_Buyer* SpawnBuyer(bool ForceVIP);
    void CustomerRush();
    void BunchSpawn(int32_t requested);
    void LoadCustomers(const CustomerData& Data);
    // The lessons: a bunch of look-once buyers, and the VIP lesson's forced VIP who drops its tip.
    void TutorialPrepare() { CancelInvoke(); }
    void OnTutorialTargeted();
    std::string EventName() const { return CanFocus ? "Customers1" : "Customers2"; }
    void VIPtutorial();
    eng::Event<> OnTutorialStart, OnTutorialComplete;
    eng::Ref<Customer_Buyer> Viptut;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void ScheduleSpawn();
    int32_t BuyersAlive() const;
    eng::Routine RushRoutine();
    eng::Routine BunchRoutine(int32_t count);
};

} // namespace game
