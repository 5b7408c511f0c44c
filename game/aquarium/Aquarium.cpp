/*
 * Runs a display tank: fish enter by a carrier's pour, as a bonus or from the save, and leave
 * oldest first through GetFish. These ways in all go through AddFish, which together with GetFish
 * keeps the customer bookkeeping in step with the list of fish. Poured and bonus fish are counted
 * at once but cannot swim until their flight ends, and that arrival also calls back one waiting
 * customer. OnStart must run before a pour is accepted, since it empties the list and then
 * restores the saved count.
 */
#include "game/aquarium/Aquarium.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceLog.h"
#include "game/aquarium/TankCalculator.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/core/DeviceServices.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/customers/CustomerManager.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/items/Carrier.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIManager.h"

namespace game {

void Aquarium::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Tank", Tank);
    v.Enum("FishType", FishType, std::span<const std::string_view>(ItemTypeNames()));
    v.Field("DepleteRate", DepleteRate);
    v.Field("MaxCount", MaxCount);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    eng::FieldRef(v, "CollectCol", CollectCol);
    eng::FieldRef(v, "PointManager", PointManager);
    eng::FieldRef(v, "Icon", Icon);
    eng::FieldRef(v, "UnlockPS", UnlockPS);
    FieldAsset(v, "Open_sfx", Open_sfx, "HyperAudioEvent");
    eng::FieldRef(v, "UnlockAnim", UnlockAnim);
    eng::FieldRef(v, "DropPoint", DropPoint);
}

void Aquarium::Bind(eng::TypeBinder<Aquarium>& b) {
    b.Op("Unlock", &Aquarium::Unlock);
    b.Op("JustUnlocked", &Aquarium::JustUnlocked);
    b.Op("SpawnADFish", &Aquarium::SpawnADFish);
}

// The result has to fit the pattern "{W}Aquarium_{*}" declared in kAquariumSaveKeys. A changed
// prefix or kind name leaves counts already saved under the old key unread.
std::string Aquarium::Key() const {
    return LevelLoad::WorldKey() + KeyPrefix + std::string(ItemTypeName(FishType));
}

// The fallback offset is added without the tank's rotation: a tank at (1, 0, 2) gives (1, 0, 6)
// whichever way it faces.
glm::vec3 Aquarium::WorkerDropPos() const {
    if (const eng::GameObject* drop = DropPoint.Get()) return drop->Position();
    return Object().Position() + glm::vec3(0.0f, 0.0f, 4.0f);
}

// An empty result means no template is known; Restore and ADFishRoutine both test for it before
// spawning.
std::string Aquarium::FishTemplate() const {
    if (const ItemTypeData* data = ItemData.Get()) return data->GetTemplate(FishType);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Opening

void Aquarium::Unlock(bool Active) {
    Object().SetActive(Active);
    // Hiding a tank does not clear opened_, so hiding and showing it again changes only its
    // visibility and does not register it a second time.
    if (!Active || opened_) return;
    opened_ = true; // once per scene: the buyer limit grows by one tank's worth only
    eng::Engine& engine = GetEngine();
    // Two open tanks of one kind share one save key: the last to save would win.
    for (Aquarium* other : CustomerManager::AllAquariums(engine))
        if (other != this && other->Key() == Key())
            engine.State<eng::ServiceLog>().Report(
                "aquarium", Object().Path() + " and " + other->Object().Path() + " both save under " + Key());
    CustomerManager::AddOpenAquarium(engine, *this);
    CustomerManager::IncreaseBuyerLimit(engine);
}

void Aquarium::JustUnlocked() {
    // Registration comes first; the rest is what a fresh opening adds to a plain Unlock: showcase,
    // event, fishing level and effects.
    Unlock(true);
    eng::Engine& engine = GetEngine();
    if (UIManager* hub = UIManager::Instance(engine))
        hub->OpenShowCasePanel(FishType, ShowCaseDelay, eng::Ref<eng::GameObject>(&Object()));
    // Without item data the event is still sent, with level 0.
    const int32_t level = ItemData ? ItemData->GetLevel(FishType) : 0;
    engine.State<eng::Analytics>().DesignEvent("Aquarium_Open:" + std::to_string(level));
    if (PlayerController* player = PlayerController::Instance(engine)) player->IncreaseFishingLevel(1);
    StartRoutine(OpeningEffects());
}

eng::Routine Aquarium::OpeningEffects() {
    co_await eng::EndOfFrame{};
    if (HyperAudioEvent* sfx = Open_sfx.Get()) sfx->PlayClip(GetEngine());
    if (eng::ParticleEffect* ps = UnlockPS.Get()) ps->Play();
    if (eng::ClipPlayer* anim = UnlockAnim.Get()) anim->Play();
}

// ---------------------------------------------------------------------------------------------
// Start, save, restore

void Aquarium::OnStart() {
    PersistantRequest.clear();
    if (eng::SpriteRenderer* icon = Icon.Get(); icon && ItemData) icon->sprite = ItemData->GetIcon(FishType);
    if (CustomerStandPoint* points = PointManager.Get()) {
        // A host set beforehand is kept. The tank fills in itself only where none is set, and does
        // so before the points are initialised.
        if (!points->Host) points->Host = this;
        points->Initilize();
    }
    // The callback holds a bare this, so OnDestroy has to remove it, or a later save would call
    // into a destroyed tank.
    LevelLoad::OnSaveData().Add(this, [this] { SaveData(); });
    Spawner = Object().GetComponent<FishSpawner>();
    CurrentFishs.clear();
    // StartDeplete refuses until this is set; a fish poured in earlier would have been dropped by
    // the clear above while still counted by CustomerManager. Restore comes last because it needs
    // the spawner found above.
    started_ = true;
    Restore();
}

void Aquarium::OnDestroy() {
    LevelLoad::OnSaveData().RemoveOwner(this);
}

void Aquarium::Restore() {
    eng::Engine& engine = GetEngine();
    const std::string key = Key();
    // The game:: prefix is needed because the member function SaveData hides the class of that
    // name here.
    const int32_t stored = game::SaveData::GetInt(engine.GetPrefs(), key, 0);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With MaxCount 10, a stored 14 gives 10 and a stored -2 gives 0.
    const int32_t n = std::clamp(stored, 0, std::max(MaxCount, 0));
    if (n != stored)
        engine.State<eng::ServiceLog>().Report("aquarium", key + " held " + std::to_string(stored) +
                                                               " fish; restored " + std::to_string(n));
    FishSpawner* spawner = Spawner.Get();
    const std::string name = FishTemplate();
    for (int32_t i = 0; i < n; ++i) {
        Fish* fish = spawner && !name.empty() ? spawner->Spawn(name, false) : nullptr;
        if (!fish) {
            engine.State<eng::ServiceLog>().Report("aquarium", key + ": no fish template for " +
                                                                   std::string(ItemTypeName(FishType)) +
                                                                   "; saved fish not restored");
            // Further tries would fail for the same reason, so the loss is reported once and not
            // per fish.
            break;
        }
        // Restored fish skip FlyIn and SetCanMove: they join the tank directly, with no flight and
        // no customer called.
        AddFish(*fish);
    }
}

void Aquarium::SaveData() {
    GetEngine().GetPrefs().SetInt(Key(), FishCount());
}

// ---------------------------------------------------------------------------------------------
// Fish in and out

void Aquarium::AddFish(Fish& fish) {
    fish.SetTank(Tank.Get());
    fish.ActivateCol(false);
    CurrentFishs.emplace_back(&fish);
    eng::Engine& engine = GetEngine();
    // The size is tested after the insertion, so the tank is listed as having fish exactly when it
    // goes from none to one; GetFish takes it off the list when the last slot goes.
    if (CurrentFishs.size() == 1) CustomerManager::AddAquarium(engine, *this);
    CustomerManager::AddFishCount(engine, 1);
}

bool Aquarium::HasFish() const {
    return !CurrentFishs.empty();
}

Fish* Aquarium::GetFish() {
    // A fish destroyed by something else leaves an empty slot; it no longer counts.
    eng::Engine& engine = GetEngine();
    // Each slot removed lowers the shared count, whether its fish still exists or not, to balance
    // the increase made in AddFish. With the slots gone, A, B the loop runs twice, takes 2 off the
    // count, returns A and leaves B.
    while (!CurrentFishs.empty()) {
        Fish* fish = CurrentFishs.front().Get();
        CurrentFishs.erase(CurrentFishs.begin());
        CustomerManager::AddFishCount(engine, -1);
        if (CurrentFishs.empty()) CustomerManager::RemoveAquarium(engine, *this);
        if (fish) return fish;
    }
    return nullptr;
}

StandPoint Aquarium::GetStandPoint() {
    if (CustomerStandPoint* points = PointManager.Get()) return points->GetPoint();
    return {};
}

void Aquarium::EnqueuePersitant(eng::Component& owner, RequestCallback target) {
    // An empty callback is not queued, as it would use up a place without serving anyone.
    if (target) PersistantRequest.push_back({eng::Ref<eng::Component>(&owner), std::move(target)});
}

void Aquarium::CancelPersitant(const eng::Component& owner) {
    // Requests whose owner no longer exists are cleared out in the same pass.
    std::erase_if(PersistantRequest, [&](const Request& r) { return !r.owner || r.owner.Get() == &owner; });
}

// ---------------------------------------------------------------------------------------------
// Pouring

void Aquarium::OnTriggerEnter(eng::Collider& other) {
    if (!other.Object().CompareTag("Carrier")) return;
    // The tag is checked on the collider's own object, but the Carrier may sit on a parent of it.
    Carrier* carrier = other.Object().GetComponentInParent<Carrier>();
    // The carrier is passed twice: as the container to take fish from, and as the component whose
    // lifetime the pour watches.
    if (carrier) StartDeplete(*carrier, *carrier);
}

void Aquarium::OnTriggerExit(eng::Collider&) {
    // A pour that started runs to its end: the fish it counted on are already on their way.
}

bool Aquarium::StartDeplete(IItemContainer& container, eng::Component& owner) {
    // A refused call is not remembered; another pour needs a new call.
    if (!started_ || IsFull() || IsPouring()) return false;
    pourOwner_ = &owner;
    CurrentDeplete = StartRoutine(Deplete(&container, eng::Ref<eng::Component>(&owner)));
    return true;
}

void Aquarium::FlyIn(Fish& fish) {
    TankCalculator* tank = Tank.Get();
    eng::GameObject* parent = &Object();
    const glm::vec3 pos = tank ? tank->GetSpawnPos() : glm::vec3(0.0f);
    // The flight may outlast the tank, so the callback holds a Ref and does nothing if the tank is
    // gone.
    eng::Ref<Aquarium> self(this);
    fish.GoTo(
        parent, pos,
        [self](Item& item) {
            if (Aquarium* a = self.Get()) a->OnFishReach(item);
        },
        FlightSizeIncrease, FlightArcHeight, true);
}

eng::Routine Aquarium::Deplete(IItemContainer* container, eng::Ref<eng::Component> owner) {
    // The number is fixed at the start: with 7 of 10 places taken and 5 fish carried, n is 3. The
    // container is a plain pointer, so it may be used only while owner still resolves.
    const int32_t n = std::min(FreeSpace(), owner ? container->ItemCount(FishType) : 0);
    eng::Engine& engine = GetEngine();
    for (int32_t i = 0; i < n; ++i) {
        // The carrier may be gone, full of room again or emptied by another taker meanwhile.
        if (!owner || IsFull()) break;
        Item* item = nullptr;
        if (!container->GetItems(FishType, item) || !item) break;
        auto* fish = dynamic_cast<Fish*>(item);
        if (!fish) {
            // An item of another class has already left the container, so it is deactivated and
            // the pour ends.
            item->Deactive();
            break;
        }
        device::Vibrate(engine, PourHapticMs);
        fish->SetCanMove(false);
        // Counting the fish before it lands reserves its place; otherwise fish still in the air
        // could overfill the tank.
        AddFish(*fish);
        FlyIn(*fish);
        // The wait also follows the last fish, so at 0.12 seconds each, three fish keep the tank
        // pouring for about 0.36 seconds.
        co_await eng::WaitSeconds{DepleteRate};
    }
    // Reached after an early break too, so OnFullDeplete marks the end of a pour and not that the
    // carrier was emptied.
    pourOwner_.Reset();
    OnFullDeplete();
    CurrentDeplete = 0;
}

void Aquarium::OnFishReach(Item& item) {
    if (auto* fish = dynamic_cast<Fish*>(&item)) fish->SetCanMove(true);
    // One call per arriving fish, so that every fish serves one waiting customer.
    Invoke("CallFishCollect", 0.0f, [this] { CallFishCollect(); });
}

void Aquarium::CallFishCollect() {
    while (!PersistantRequest.empty()) {
        Request request = std::move(PersistantRequest.front());
        // The request leaves the queue before its callback runs, so the callback may queue or
        // cancel requests without disturbing this loop.
        PersistantRequest.pop_front();
        if (!request.owner || !request.call) continue; // that customer is gone; serve the next
        request.call();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Bonus fish

void Aquarium::SpawnADFish(int32_t Count) {
    // Zero and negative counts do nothing.
    if (Count > 0) StartRoutine(ADFishRoutine(Count));
}

eng::Routine Aquarium::ADFishRoutine(int32_t count) {
    co_await eng::WaitSeconds{DepleteRate};
    // Free space is measured after the first wait: a bonus of 5 with 2 places left gives 2 fish.
    const int32_t n = std::min(count, FreeSpace());
    FishSpawner* spawner = Spawner.Get();
    const std::string name = FishTemplate();
    auto& random = GetEngine().GetRandom();
    for (int32_t i = 0; i < n; ++i) {
        // A pour can take places between two bonus fish, so room is checked again each time.
        if (!spawner || name.empty() || IsFull()) break;
        Fish* fish = spawner->Spawn(name, false);
        if (!fish) break;
        eng::GameObject& o = fish->Object();
        // The fish starts its flight 12 units above the point where the spawner put it.
        o.SetPosition(o.Position() + glm::vec3(0.0f, 12.0f, 0.0f));
        fish->SetCanMove(false);
        FlyIn(*fish);
        AddFish(*fish);
        co_await eng::WaitSeconds{random.Range(0.1f, 0.25f)};
    }
}

} // namespace game
