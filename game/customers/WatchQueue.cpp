/*
 * Runs the watchers' line and each watcher's visit, from spawn to exit. Create takes a watcher
 * from the pool and hands it to AddToQueue; reaching its spot puts it in the standing list, and
 * SendWatcher lets it through while CurrentWatchCount is below the limit. CheckSpot then picks a
 * stand or sends the watcher out. The callback given to GoForWatch is the way back: it ends in
 * CustomerWatchFinished, which frees the place and calls SendWatcher again, so these methods can
 * re-enter one another.
 */
#include "game/customers/WatchQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/ClassInstance.h"
#include "game/core/Pool.h"
#include "game/economy/CurrencyManager.h"
#include "game/player/PlayerController.h"

namespace game {

WatchQueue* WatchQueue::Instance(eng::Engine& engine) {
    return ClassInstance<WatchQueue>::Get(engine);
}

void WatchQueue::Fields(eng::FieldVisitor& v) {
    v.Value("MaxIndex", MaxIndex);
    v.Value("MinFishingLevel", MinFishingLevel);
}

void WatchQueue::OnCreate() {
    ClassInstance<WatchQueue>::Set(*this);
    CustomerManager::SetWatchQueue(GetEngine(), this);
}

void WatchQueue::OnDestroy() {
    ClassInstance<WatchQueue>::Clear(*this);
    auto& s = CustomerManager::Static(GetEngine());
    // Another queue may have registered itself by now, so the link is cut only while it still
    // points here.
    if (s.watchQueue == this) CustomerManager::SetWatchQueue(GetEngine(), nullptr);
}

// Without a player the queue stays inactive and subscribes to nothing. At or above MinFishingLevel
// it opens at once; below it, it waits for the level event.
void WatchQueue::OnStart() {
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player || player->FishingLevel >= MinFishingLevel) {
        IsQueueActive = player != nullptr;
        return;
    }
    // Add returns the id only after the handler is built, so the handler shares a holder that is
    // filled afterwards. With it the handler can remove itself once the level is reached.
    auto id = std::make_shared<uint64_t>(0);
    *id = player->OnFishingLevelIncrease.Add(
        this, [this, id, ref = eng::Ref<PlayerController>(player)](int32_t level) {
            if (level < MinFishingLevel) return;
            IsQueueActive = true;
            if (PlayerController* p = ref.Get()) p->OnFishingLevelIncrease.Remove(*id);
        });
}

// Index 0 is the object's own position and the line grows against Right: index 3 lies 3 * 1.5 =
// 4.5 units along it.
glm::vec3 WatchQueue::SpotOf(int32_t index) const {
    return Object().Position() - static_cast<float>(index) * Spacing * Object().Right();
}

void WatchQueue::Prune() {
    std::erase_if(CustomersInQueue, [](const auto& r) { return !r; });
    std::erase_if(CustomersStadingInQueue, [](const auto& r) { return !r; });
}

void WatchQueue::AddToQueue(Customer_Watcher& Target) {
    // No callback is passed in a rush, so this watcher neither takes nor frees a place in
    // CurrentWatchCount.
    if (IsInRush) {
        Target.GoForWatch(nullptr);
        return;
    }
    CustomersInQueue.emplace_back(&Target);
    Target.UpdateQueuePos(SpotOf(static_cast<int32_t>(CustomersInQueue.size())));
}

void WatchQueue::StandInQueue(Customer_Watcher& Target) {
    CustomersStadingInQueue.emplace_back(&Target);
    SendWatcher();
}

void WatchQueue::SendWatcher() {
    Prune();
    const int32_t limit = CustomerLinks::Of(GetEngine()).WatchLimit();
    // Checked afresh for each one: a watcher with nothing to watch leaves at once, and its
    // leaving lets the next ones in from within this loop.
    bool sent = false;
    while (CurrentWatchCount < limit && QueueCount() > 0) {
        Customer_Watcher* w = CustomersStadingInQueue.front().Get();
        // Both lists and the count change before GoForWatch, because its callback can run inside
        // that call and re-enter SendWatcher, which must not find this watcher again.
        CustomersStadingInQueue.erase(CustomersStadingInQueue.begin());
        std::erase(CustomersInQueue, eng::Ref<Customer_Watcher>(w));
        ++CurrentWatchCount;
        sent = true;
        w->GoForWatch([self = eng::Ref<WatchQueue>(this)] {
            if (WatchQueue* q = self.Get()) q->CustomerWatchFinished();
        });
    }
    if (!sent) return;
    for (size_t j = 0; j < CustomersInQueue.size(); ++j)
        if (Customer_Watcher* c = CustomersInQueue[j].Get())
            c->UpdateQueuePos(SpotOf(static_cast<int32_t>(j)));
}

void WatchQueue::CustomerWatchFinished() {
    CurrentWatchCount = std::max(CurrentWatchCount - 1, 0);
    SendWatcher();
}

void Customer_Watcher::Fields(eng::FieldVisitor& v) {
    Customer::Fields(v);
    v.Value("WatchChance", WatchChance);
}

void Customer_Watcher::Bind(eng::TypeBinder<Customer_Watcher>& b) {
    b.Op("WatchFinished", &Customer_Watcher::WatchFinished);
    b.Op("ForceQueue", &Customer_Watcher::ForceQueue);
}

Customer_Watcher* Customer_Watcher::Create(eng::Engine& engine, const std::string& templateName,
                                           const glm::vec3& Pos) {
    auto* w = dynamic_cast<Customer_Watcher*>(
        Pool::Of(templateName).Get(nullptr, Pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false));
    if (!w) return nullptr;
    w->Object().SetActive(true);
    w->Place(Pos);
    // A pooled watcher may still carry its last visit, so that state is reset before it joins the
    // queue.
    w->WatchCount = 0;
    w->HasStandedInQueue = false;
    w->FinishCallBack = nullptr;
    w->counted_ = true;
    CustomerLinks::Of(engine).Watchers(1);
    if (WatchQueue* q = WatchQueue::Instance(engine))
        q->AddToQueue(*w);
    else
        w->GoForWatch(nullptr);
    return w;
}

void Customer_Watcher::UpdateQueuePos(const glm::vec3& pos) {
    SetDestination(pos, [this] {
        // Moving up the line ends here too; the flag lets just the first arrival join the standing
        // list.
        if (HasStandedInQueue) return;
        HasStandedInQueue = true;
        if (WatchQueue* q = WatchQueue::Instance(GetEngine())) q->StandInQueue(*this);
    });
}

void Customer_Watcher::GoForWatch(std::function<void()> callBack) {
    FinishCallBack = std::move(callBack);
    CheckSpot();
}

void Customer_Watcher::CheckSpot() {
    eng::Engine& engine = GetEngine();
    const CustomerLinks& links = CustomerLinks::Of(engine);
    const int32_t r = engine.GetRandom().Range(0, 100);
    CustomerSpot spot;
    // The roll must be below the curve's value at the number of stands already taken: a value of
    // 30 accepts rolls 0 to 29. Even then WatchStand has to yield a stand.
    if (WatchChance.Evaluate(static_cast<float>(WatchCount)) > static_cast<float>(r) &&
        links.WatchStand(spot)) {
        targetStand = spot;
        SetDestination(spot.Position, [this] {
            DesiredRot = targetStand.Rotation;
            PlayWatch(GetEngine().GetRandom().Range(0, 2));
        });
        DesiredRot = GraphicRotation();
        ++WatchCount;
        return;
    }
    // Reported before the walk out, so the place opens at once. The member is then cleared because
    // a moved-from std::function has no guaranteed state, and OnDisable must not report the visit
    // twice.
    if (auto done = std::move(FinishCallBack)) done();
    FinishCallBack = nullptr;
    // A tip below nothing is no tip: the wallet never loses money to a leaving watcher.
    const int32_t tip = std::max(links.Tip(), 0);
    if (CurrencyManager* wallet = CurrencyManager::Instance(engine); wallet && tip > 0)
        wallet->CollectCurrency(ItemType::Cash, Object().Position(), tip, TipSource);
    SetDestination(links.Exit(), [this] { Exit(); });
}

void Customer_Watcher::WatchFinished() {
    if (!IsActiveAndEnabled() || IsMoving) return;
    CheckSpot();
}

void Customer_Watcher::Exit() {
    Object().SetActive(false);
}

void Customer_Watcher::OnDisable() {
    // The flag pairs this -1 with the +1 in Create, so a second disable subtracts nothing.
    if (counted_) CustomerLinks::Of(GetEngine()).Watchers(-1);
    counted_ = false;
    // A watcher leaving while let through frees its place for the next one.
    if (auto done = std::move(FinishCallBack)) done();
    FinishCallBack = nullptr;
    Customer::OnDisable();
}

} // namespace game
