// Watchers: customers who come to look at the world's legendary tank. They line up in the watch
// queue, are let through as many at a time as the legendary tank allows, may watch at several of
// its watch points, drop a tip when they leave and walk out. During a rush they skip the line.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Curve.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/CustomerManager.h"

namespace game {

class Customer_Watcher;

class WatchQueue : public eng::Component, public IWatchQueue {
public:
    static constexpr float Spacing = 1.5f;

    static WatchQueue* Instance(eng::Engine& engine);
    void Fields(eng::FieldVisitor& v) override;

    int32_t MaxIndex = 6;
    int32_t MinFishingLevel = 1000; // out of reach where the world has no legendary tank

    std::vector<eng::Ref<Customer_Watcher>> CustomersInQueue;
    std::vector<eng::Ref<Customer_Watcher>> CustomersStadingInQueue;
    int32_t CurrentWatchCount = 0;
    bool IsInRush = false;
    bool IsQueueActive = false;

    bool HasSpace() const { return static_cast<int32_t>(CustomersInQueue.size()) < MaxIndex; }
    bool CanSpawnWatcher() const override { return HasSpace() && IsQueueActive; }
    int32_t QueueCount() const override { return static_cast<int32_t>(CustomersStadingInQueue.size()); }
    eng::Component& QueueComponent() override { return *this; }
    glm::vec3 SpotOf(int32_t index) const;

    void AddToQueue(Customer_Watcher& Target);
    void StandInQueue(Customer_Watcher& Target);
    void SendWatcher();
    void SetToRush(bool Active) { IsInRush = Active; }
    void CustomerWatchFinished();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Prune();
};

class Customer_Watcher : public Customer {
public:
    static constexpr const char* TipSource = "Tunnel";

    static void Bind(eng::TypeBinder<Customer_Watcher>& b);
    void Fields(eng::FieldVisitor& v) override;

    eng::Curve WatchChance = eng::Curve::Constant(100.0f);
    CustomerSpot targetStand;
    int32_t WatchCount = 0;
    bool HasStandedInQueue = false;
    std::function<void()> FinishCallBack;

    static Customer_Watcher* Create(eng::Engine& engine, const std::string& templateName,
                                    const glm::vec3& Pos);

    void GoForWatch(std::function<void()> FinishCallBack);
    void UpdateQueuePos(const glm::vec3& pos);
    void ForceQueue() { BoostPath(0.7f, 1.0f); }
    void WatchFinished() override;
    void Exit();

    void OnDisable() override;

private:
    void CheckSpot();
    bool counted_ = false;
};

} // namespace game
