/*
 * Keeps customers coming by a delayed call that spawns at most one buyer or watcher and then
 * schedules itself again. A rush or a bunch cancels the pending call, spawns its customers from a
 * routine with pauses, and schedules the call again at its end. Both limit their buyers by the
 * unpromised fish read through CustomerLinks. LoadCustomers rebuilds the customers of a saved
 * record when the manager hands it over. BuyerSpawnCount and CanFocus carry over between spawns
 * and decide the VIP chance and the size of a bunch.
 */
#include "game/customers/CustomerSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "game/core/ClassInstance.h"
#include "game/core/Pool.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/CustomerRules.h"
#include "game/customers/Customer_Buyer.h"
#include "game/customers/WatchQueue.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"
#include "game/items/Item.h"
#include "game/ui/CameraFocusManager.h"

namespace game {

CustomerSpawner* CustomerSpawner::Instance(eng::Engine& engine) {
    return ClassInstance<CustomerSpawner>::Get(engine);
}

void CustomerSpawner::Fields(eng::FieldVisitor& v) {
    v.Value("Buyer", Buyer);
    v.Value("Buyer_VIP", Buyer_VIP);
    v.Value("Watcher", Watcher);
    v.Value("CashNote", CashNote);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    v.Value("VIPSpawnChance", VIPSpawnChance);
    v.Value("PersitantCustomerChance", PersitantCustomerChance);
    v.Value("SpawnRate", SpawnRate);
    v.Value("TimePerStand", TimePerStand);
    eng::FieldRef(v, "_SpawnPoint", _SpawnPoint);
    eng::FieldRef(v, "RushFocusPoint", RushFocusPoint);
    eng::FieldRef(v, "RushPs", RushPs);
    v.Value("VIPChanceMultiplier", VIPChanceMultiplier);
    v.Value("PersistentActive", PersistentActive);
}

void CustomerSpawner::Bind(eng::TypeBinder<CustomerSpawner>& b) {
    b.Op("CustomerRush", &CustomerSpawner::CustomerRush);
    b.Op("TutorialPrepare", &CustomerSpawner::TutorialPrepare);
    b.Op("Spawn", &CustomerSpawner::Spawn);
    b.Op("OnTutorialTargeted", &CustomerSpawner::OnTutorialTargeted);
    b.Op("VIPtutorial", &CustomerSpawner::VIPtutorial);
}

void CustomerSpawner::OnCreate() {
    ClassInstance<CustomerSpawner>::Set(*this);
    ScheduleSpawn();
}

// Must subscribe here, before the manager's LateStart fires the event shortly after the start.
// Without a manager no saved customers come back.
void CustomerSpawner::OnStart() {
    if (CustomerManager* manager = CustomerManager::Instance(GetEngine()))
        manager->OnLoadCustomers.Add(this, [this](const CustomerData& data) { LoadCustomers(data); });
}

void CustomerSpawner::OnDestroy() {
    ClassInstance<CustomerSpawner>::Clear(*this);
}

float CustomerSpawner::SpawnDelay() {
    // The two ends of SpawnRate may be set in either order.
    const float lo = std::min(SpawnRate.x, SpawnRate.y), hi = std::max(SpawnRate.x, SpawnRate.y);
    const float base = GetEngine().GetRandom().Range(lo, hi);
    return customers::SpawnDelay(base, TimePerStand, CustomerLinks::Of(GetEngine()).Available());
}

// The jitter runs along z only and spreads out customers created at the same moment, as in a rush.
glm::vec3 CustomerSpawner::SpawnPoint() {
    const eng::GameObject* p = _SpawnPoint.Get();
    const glm::vec3 at = p ? p->Position() : Object().Position();
    return at +
           glm::vec3(0.0f, 0.0f, 1.0f) * GetEngine().GetRandom().Range(-StartSpawnJitter, StartSpawnJitter);
}

void CustomerSpawner::ScheduleSpawn() {
    // The delay drops below zero when many fish wait: a draw of 5 less 0.5 for each of 12 fish is
    // -1, which is raised to 0.
    Invoke("Spawn", std::max(SpawnDelay(), 0.0f), [this] { Spawn(); });
}

void CustomerSpawner::Spawn() {
    eng::Engine& engine = GetEngine();
    const CustomerLinks& links = CustomerLinks::Of(engine);
    // A missing limit link means no limit, not a limit of zero.
    const bool canBuyer = links.Available() > 0 && (!links.BuyerTotalLimit || BuyersAlive() < links.Limit());
    const WatchQueue* queue = WatchQueue::Instance(engine);
    const bool canWatcher = queue && queue->CanSpawnWatcher() && !Watcher.empty();
    // With both open, a coin picks which one comes.
    if (canBuyer && (!canWatcher || engine.GetRandom().Range(0, 2) == 1))
        SpawnBuyer(false);
    else if (canWatcher)
        Customer_Watcher::Create(engine, Watcher, SpawnPoint());
    // Reached even when nothing could be spawned, because this call alone keeps the loop going; an
    // early return above it would end regular spawning.
    ScheduleSpawn();
}

int32_t CustomerSpawner::BuyersAlive() const {
    const CustomerLinks& links = CustomerLinks::Of(GetEngine());
    return links.BuyerCount ? links.BuyerCount() : 0;
}

// VIPSpawnChance is read at the number of ordinary buyers since the last VIP, and a VIP sets that
// number back to 0. Chances are percentages against a draw of 0 to 99: a product of 5 wins on 0 to
// 4, so 5 times in 100. A forced VIP resets the count too.
Customer_Buyer* CustomerSpawner::SpawnBuyer(bool ForceVIP) {
    eng::Engine& engine = GetEngine();
    eng::Random& random = engine.GetRandom();
    const float c = VIPSpawnChance.Evaluate(static_cast<float>(BuyerSpawnCount));
    const int32_t r = random.Range(0, 100);
    if (c * VIPChanceMultiplier > static_cast<float>(r) || ForceVIP) {
        BuyerSpawnCount = 0;
        return Customer_Buyer::Create(engine, Buyer_VIP, SpawnPoint(), CashNote, false, false, false);
    }
    ++BuyerSpawnCount;
    const CustomerLinks& links = CustomerLinks::Of(engine);
    const int32_t waiting = links.BuyerWaitCount ? links.BuyerWaitCount() : 0;
    // With persistence off the chance is 0, which is not above any draw from 0 to 99.
    const float p = PersistentActive ? PersitantCustomerChance.Evaluate(static_cast<float>(waiting)) : 0.0f;
    const bool persistent = p > static_cast<float>(random.Range(0, 100));
    return Customer_Buyer::Create(engine, Buyer, SpawnPoint(), CashNote, false, persistent, false);
}

void CustomerSpawner::CustomerRush() {
    CancelInvoke("Spawn");
    InRush = true;
    // The camera may call this after the spawner is gone, so it holds a checked reference instead
    // of `this`. Without a camera or a focus point the rush starts at once.
    auto run = [self = eng::Ref<CustomerSpawner>(this)] {
        if (CustomerSpawner* s = self.Get()) s->StartRoutine(s->RushRoutine());
    };
    CameraFocusManager* camera = CameraFocusManager::Instance(GetEngine());
    if (camera && RushFocusPoint)
        camera->SetTemporaryFocus(RushFocusPoint, run, RushFocusTime, FocusAfterPanelDelay);
    else
        run();
}

eng::Routine CustomerSpawner::RushRoutine() {
    eng::Engine& engine = GetEngine();
    eng::Random& random = engine.GetRandom();
    if (eng::ParticleEffect* ps = RushPs.Get()) ps->Play();
    if (WatchQueue* q = WatchQueue::Instance(engine)) q->SetToRush(true);
    const int32_t total = random.Range(RushMin, RushMax + 1);
    const customers::RushSplit split =
        customers::SplitRush(total, random.Range(0.7f, 1.0f), CustomerLinks::Of(engine).Available());
    int32_t buyers = split.buyers, watchers = split.watchers;
    for (int32_t i = 0; i < total; ++i) {
        // Draws over the customers still to come, so the order is mixed but the split comes out
        // exactly. With 7 buyers and 5 watchers left, a draw below 7 out of 12 makes a buyer. The
        // test for no watchers left covers a draw that lands on the upper end.
        const float r = random.Range(0.0f, static_cast<float>(buyers + watchers));
        if (r < static_cast<float>(buyers) || watchers <= 0) {
            --buyers;
            if (Customer_Buyer* b =
                    Customer_Buyer::Create(engine, Buyer, SpawnPoint(), CashNote, false, false, false))
                b->SetRushMode(true);
        } else {
            // Counted down even without a watcher template, as the draw relies on the two numbers
            // shrinking by one each turn.
            --watchers;
            if (!Watcher.empty())
                if (Customer_Watcher* w = Customer_Watcher::Create(engine, Watcher, SpawnPoint()))
                    w->SetRushMode(true);
        }
        // The first RushAtOnce customers come without a pause: with 4, the first wait follows the
        // fourth.
        if (i >= RushAtOnce - 1) co_await eng::WaitSeconds{RushInterval};
    }
    // Looked up again because the queue may have gone during the waits.
    if (WatchQueue* q = WatchQueue::Instance(engine)) q->SetToRush(false);
    InRush = false;
    ScheduleSpawn();
}

// Until a first bunch has finished, the requested size counts; afterwards it is BunchLater. Either
// is cut to the unpromised fish, so 5 requested with 3 fish give 3. With none, the routine still
// runs, for it is what restarts the regular spawning.
void CustomerSpawner::BunchSpawn(int32_t requested) {
    CancelInvoke("Spawn");
    const int32_t n = std::min(CanFocus ? requested : BunchLater, CustomerLinks::Of(GetEngine()).Available());
    StartRoutine(BunchRoutine(std::max(n, 0)));
}

eng::Routine CustomerSpawner::BunchRoutine(int32_t count) {
    eng::Engine& engine = GetEngine();
    for (int32_t i = 0; i < count; ++i) {
        Customer_Buyer* b = Customer_Buyer::Create(engine, Buyer, SpawnPoint(), CashNote, true, false, false);
        if (i == 0 && b && CanFocus)
            if (CameraFocusManager* camera = CameraFocusManager::Instance(engine))
                camera->SetTemporaryFocus(&b->Object(), nullptr, 2.0f, FocusAfterPanelDelay);
        co_await eng::WaitSeconds{BunchInterval};
    }
    // Cleared only after the loop, so the first buyer above can still get the camera.
    CanFocus = false;
    ScheduleSpawn();
}

void CustomerSpawner::OnTutorialTargeted() {
    OnTutorialStart.Invoke();
    BunchSpawn(BunchFocused);
    // Fires as soon as the bunch has been started, while its routine may still be spawning buyers.
    OnTutorialComplete.Invoke();
}

void CustomerSpawner::VIPtutorial() {
    eng::Engine& engine = GetEngine();
    if (CustomerLinks::Of(engine).Available() <= 0) return;
    Customer_Buyer* vip = SpawnBuyer(true);
    // Kept as a reference because the tip drops 1.5 s later, when the buyer may already be gone.
    Viptut = vip;
    if (!vip) return;
    if (CameraFocusManager* camera = CameraFocusManager::Instance(engine))
        camera->SetTemporaryFocus(&vip->Object(), nullptr, RushFocusTime, FocusAfterPanelDelay);
    Invoke("VipTip", 1.5f, [this] {
        if (Customer_Buyer* b = Viptut.Get()) b->DropTip();
    });
}

void CustomerSpawner::LoadCustomers(const CustomerData& Data) {
    eng::Engine& engine = GetEngine();
    const ItemTypeData* catalogue = ItemData.Get();
    for (const CustomerSaveData& saved : Data.CashierCustomers) {
        const std::string fishTemplate = catalogue ? catalogue->GetTemplate(saved.type) : std::string();
        // A kind without a template cannot be rebuilt, so its buyer is skipped instead of coming
        // to the cashier with no fish.
        if (fishTemplate.empty()) continue;
        Customer_Buyer* b = Customer_Buyer::Create(engine, saved.IsVIP ? Buyer_VIP : Buyer, SpawnPoint(),
                                                   CashNote, false, false, true);
        if (!b) continue;
        std::vector<Fish*> fishes;
        for (int32_t i = 0; i < saved.Count; ++i)
            if (auto* f = dynamic_cast<Fish*>(Item::Create(fishTemplate, nullptr, glm::vec3(0.0f))))
                fishes.push_back(f);
        // The list can be shorter than the saved count, since items that are not fish are left
        // out.
        b->ForceCashier(fishes);
    }
    // These go through SpawnBuyer, so they can turn out VIP by chance and they advance
    // BuyerSpawnCount. The boost applies only to a buyer that already has a way to walk.
    for (int32_t i = 0; i < Data.BuyerInWay; ++i)
        if (Customer_Buyer* b = SpawnBuyer(false); b && b->IsMoving) b->BoostPath(0.1f, 0.7f);
    for (int32_t i = 0; i < Data.WatcherCount && !Watcher.empty(); ++i)
        if (Customer_Watcher* w = Customer_Watcher::Create(engine, Watcher, SpawnPoint()); w && w->IsMoving)
            w->ForceQueue();
}

} // namespace game
