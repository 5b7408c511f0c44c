/*
 * Counts items by kind against a capacity and runs the hooking of fish around one carrier. A fish
 * entering the range is listed in InRangeFishes, moves to HookedFishes when PickAFish gets a hook
 * on it, takes damage from OnUpdate, and comes back through CatchFish, which passes it to
 * PickItem. PickItem counts a stored item at once, while the item itself flies to the pack and
 * lands in ItemReach. An exit, a catch or a Forget that frees a hook then tries the next listed
 * fish. Carriers register themselves in engine state, which lets ForgetEverywhere reach them.
 */
#include "game/items/Carrier.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/items/CarrierPack.h"
#include "game/items/Item.h"
#include "game/ui/AlphaSetter.h"

namespace game {

HookableRef::HookableRef(IHookable& h) : handle_(h.HookableComponent().GetHandle()), ptr_(&h) {}

IHookable* HookableRef::Get() const {
    return ptr_ && eng::ResolveHandle(handle_) ? ptr_ : nullptr;
}

namespace {
// Compares addresses without resolving the handle, so a list that also holds destroyed entries can
// be searched. The list type is a template parameter so that const methods get a const iterator
// and the others one they can erase with.
template <class List> auto Find(List& list, const IHookable* fish) {
    return std::find_if(list.begin(), list.end(), [fish](const HookableRef& r) { return r.Is(fish); });
}
} // namespace

void Carrier::Fields(eng::FieldVisitor& v) {
    v.Value("BaseInventoryCapacity", BaseInventoryCapacity);
    eng::FieldRef(v, "CurrentPack", CurrentPack);
    eng::FieldRef(v, "FishCol_sprite", FishCol_sprite);
    v.Value("FishingPower", FishingPower);
    v.Value("FishingLevel", FishingLevel);
    v.Value("SendEvent", SendEvent);
    v.Value("MaxHookedFishes", MaxHookedFishes);
}

void Carrier::OnCreate() {
    // Appending keeps the registry in order of creation; OnDestroy takes the entry out again.
    GetEngine().State<Carriers>().all.emplace_back(this);
    FishingPower_mult = 1.0f;
    Items.clear();
    InventoryItems = 0;
    InRangeFishes.clear();
    HookedFishes.clear();
}

glm::vec3 Carrier::BasePos() const {
    return Object().Position() + glm::vec3(0.0f, 1.2f, 0.0f);
}

std::vector<ItemType> Carrier::GetContainingTypes() const {
    std::vector<ItemType> out;
    out.reserve(Items.size());
    // Kinds whose count fell to 0 are still listed, because entries are zeroed and not erased. A
    // caller that needs a real item must check ItemCount.
    for (const auto& [type, count] : Items)
        out.push_back(type);
    return out;
}

bool Carrier::HasItemType(ItemType Type) const {
    return Items.count(Type) != 0;
}

bool Carrier::HasItem(ItemType Type) const {
    auto it = Items.find(Type);
    return it != Items.end() && it->second > 0;
}

int32_t Carrier::ItemCount(ItemType Type) const {
    auto it = Items.find(Type);
    return it == Items.end() ? 0 : it->second;
}

bool Carrier::HasStoreSpaceForHook() const {
    // Each hooked fish reserves a place: with capacity 5, 3 items and 2 hooked, 5 < 5 fails and no
    // third fish is hooked.
    return InventoryItems + static_cast<int32_t>(HookedFishes.size()) < InventoryCapacity();
}

bool Carrier::HasStoreSpace() const {
    return InventoryItems < InventoryCapacity();
}

void Carrier::AddToInventory(ItemType Type, int32_t Count) {
    // The kind's count and the total change together before UpdateInventory, so an override sees
    // both up to date.
    Items[Type] += Count;
    InventoryItems += Count;
    UpdateInventory(Type);
}

void Carrier::ClearInventory() {
    for (auto& [type, count] : Items)
        count = 0;
    InventoryItems = 0;
}

void Carrier::GiveToCarrier(Carrier& Target) {
    for (auto& [type, count] : Items) {
        if (count <= 0) continue;
        const int32_t n = count;
        Target.AddToInventory(type, n);
        count = 0;
        InventoryItems -= n;
    }
}

bool Carrier::PickItem(Item& item) {
    if (!HasStoreSpace() && !item.IsConsumable) return false;
    item.Picked();
    item.ActivateCol(false);
    CarrierPack* pack = CurrentPack.Get();
    eng::GameObject* packObject = pack ? &pack->Object() : &Object();
    if (item.IsConsumable) {
        // The offset from the pack is fixed now, so it lands one unit above where the carrier was
        // relative to its pack at the pick.
        const glm::vec3 offset = Object().Position() + glm::vec3(0.0f, 1.0f, 0.0f) - packObject->Position();
        // The carrier may be destroyed during the flight, so the callback holds a reference it can
        // test instead of a bare this.
        eng::Ref<Carrier> self(this);
        item.GoTo(
            packObject, offset,
            [self](Item& it) {
                if (Carrier* c = self.Get())
                    it.Consume(*c);
                else
                    it.Deactive();
            },
            0.3f);
        return true;
    }
    const ItemType kind = item.Type;
    // GetStorePos can change the pack (the tank advances its slot and rescales), so it is called
    // once per stored item and only after the refusal check above.
    const glm::vec3 landing = pack ? pack->GetStorePos(kind) : glm::vec3(0.0f);
    eng::Ref<Carrier> self(this);
    item.GoTo(
        packObject, landing,
        [self](Item& it) {
            if (Carrier* c = self.Get())
                c->ItemReach(it);
            else
                it.Deactive();
        },
        0.3f);
    // Counted at take-off, not on landing, so items still in flight already fill places and later
    // picks see the reduced space.
    AddToInventory(kind, 1);
    return true;
}

void Carrier::ItemReach(Item& item) {
    if (CarrierPack* pack = CurrentPack.Get())
        pack->PutFish(item);
    else
        item.Deactive();
}

bool Carrier::GetItems(ItemType Type, Item*& TargetFish) {
    TargetFish = nullptr;
    if (ItemCount(Type) <= 0) return false;
    CarrierPack* pack = CurrentPack.Get();
    Item* fish = pack ? pack->GetFish(Type) : nullptr;
    // Nothing to hand over (no pack, no template): the count stays, so nothing is lost.
    if (!fish) return false;
    AddToInventory(Type, -1);
    TargetFish = fish;
    return true;
}

void Carrier::ShowMarker(bool visible) {
    if (AlphaSetter* marker = FishCol_sprite.Get()) marker->SetVisible(visible);
}

IHookable* Carrier::HookableOf(eng::Collider& other) {
    if (!other.CompareTag("Hookable")) return nullptr;
    // The collider may sit on a child of the fish, so the search climbs through the parents and
    // returns the first live hookable component.
    for (eng::GameObject* o = &other.Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (!c->IsDestroyed())
                if (auto* h = dynamic_cast<IHookable*>(c.get())) return h;
    return nullptr;
}

void Carrier::DropGone() {
    // Only prunes the lists; the marker and the next hook are left to the caller.
    auto gone = [](const HookableRef& r) { return !r; };
    InRangeFishes.erase(std::remove_if(InRangeFishes.begin(), InRangeFishes.end(), gone),
                        InRangeFishes.end());
    HookedFishes.erase(std::remove_if(HookedFishes.begin(), HookedFishes.end(), gone), HookedFishes.end());
}

void Carrier::OnFishTriggerEnter(eng::Collider& other) {
    IHookable* fish = HookableOf(other);
    if (!fish) return;
    // Told before the level and space checks, so a fish too strong for this carrier also hears
    // that it is in range. OnFishTriggerExit tells it the reverse just as unconditionally.
    fish->GotInRadious(*this);
    // Equal levels are enough: a carrier of level 2 takes fish of level 2 and ignores level 3.
    if (FishingLevel < fish->Level()) return;
    if (!HasStoreSpace()) {
        MaxPickup();
        return;
    }
    // A collider that re-enters without having left (switched off and on) is listed once.
    if (!IsInRange(*fish) && !IsHooked(*fish)) InRangeFishes.emplace_back(*fish);
    if (static_cast<int32_t>(HookedFishes.size()) < MaxHookedFishes) PickAFish();
}

// Hooks at most one fish, the earliest entered that passes the checks and accepts. MaxHookedFishes
// is not tested here: OnFishTriggerEnter tests it first, and the other callers in this class have
// just removed a hooked fish.
void Carrier::PickAFish() {
    DropGone();
    for (auto it = InRangeFishes.begin(); it != InRangeFishes.end(); ++it) {
        IHookable* fish = it->Get();
        if (!fish) continue;
        if (!HasStoreSpaceForHook()) continue;
        if (!HookCondition(*fish)) continue;
        if (!fish->Hook(*this)) continue;
        ShowMarker(true);
        HookedFishes.emplace_back(*fish);
        // The erase invalidates the iterator, so the method returns straight after it.
        InRangeFishes.erase(it);
        return;
    }
}

void Carrier::OnFishTriggerExit(eng::Collider& other) {
    IHookable* fish = HookableOf(other);
    if (!fish) return;
    fish->OutofRadious(*this);
    if (auto it = Find(InRangeFishes, fish); it != InRangeFishes.end()) InRangeFishes.erase(it);
    auto hooked = Find(HookedFishes, fish);
    if (hooked == HookedFishes.end()) return;
    fish->UnHook();
    HookedFishes.erase(hooked);
    // Hidden before PickAFish, which shows the marker again if it hooks another fish.
    if (HookedFishes.empty()) ShowMarker(false);
    PickAFish();
}

bool Carrier::IsHooked(const IHookable& fish) const {
    return Find(HookedFishes, &fish) != HookedFishes.end();
}

bool Carrier::IsInRange(const IHookable& fish) const {
    return Find(InRangeFishes, &fish) != InRangeFishes.end();
}

bool Carrier::CatchFish(Item& Target) {
    // Stored before the next fish is chosen, since PickAFish counts places. At capacity 5 with 4
    // items and this fish hooked, the total becomes 5 and 5 < 5 stops a new hook; choosing first
    // would still see 4 + 0 and hook one too many.
    const bool r = PickItem(Target);
    auto* fish = dynamic_cast<IHookable*>(&Target);
    bool wasHooked = false;
    if (fish) {
        if (auto it = Find(HookedFishes, fish); it != HookedFishes.end()) {
            wasHooked = true;
            HookedFishes.erase(it);
            if (HookedFishes.empty()) ShowMarker(false);
            PickAFish();
        }
    }
    if (!r) {
        // A refusal releases all remaining hooks, including one PickAFish may have just made. The
        // loop runs on a copy with the member already empty, so a call back into this carrier from
        // UnHook cannot disturb it.
        const std::vector<HookableRef> hooked = HookedFishes;
        HookedFishes.clear();
        for (const HookableRef& h : hooked)
            if (IHookable* f = h.Get()) f->UnHook();
        // The refused fish is no longer listed here either, so it must not stay hooked.
        if (wasHooked) fish->UnHook();
        ShowMarker(false);
    }
    if (SendEvent)
        AnalyticsManager::TrackDesignEvent("Fish_Catch:" + std::to_string(FishingLevel) + ":" +
                                               std::string(ItemTypeName(Target.Type)),
                                           0.0f);
    return r;
}

// Releases everything this carrier lists or holds hooked; fish hooked by other carriers are not
// touched.
void Carrier::ClearCatches() {
    // Both lists are taken out before any fish is told, so a fish that calls back finds nothing
    // listed and no next one gets hooked.
    const std::vector<HookableRef> listed = std::move(InRangeFishes);
    const std::vector<HookableRef> hooked = std::move(HookedFishes);
    InRangeFishes.clear();
    HookedFishes.clear();
    for (const HookableRef& r : listed)
        if (IHookable* fish = r.Get()) fish->OutofRadious(*this);
    for (const HookableRef& r : hooked)
        if (IHookable* fish = r.Get()) {
            fish->OutofRadious(*this);
            fish->UnHook();
        }
    ShowMarker(false);
}

void Carrier::Forget(IHookable& fish) {
    if (auto it = Find(InRangeFishes, &fish); it != InRangeFishes.end()) InRangeFishes.erase(it);
    auto hooked = Find(HookedFishes, &fish);
    if (hooked == HookedFishes.end()) return;
    HookedFishes.erase(hooked);
    if (HookedFishes.empty()) ShowMarker(false);
    PickAFish();
}

void Carrier::ForgetEverywhere(eng::Engine& engine, IHookable& fish) {
    auto& all = engine.State<Carriers>().all;
    // Forget can hook another fish and so run code outside this class; the copy keeps the loop
    // valid if the registry changes meanwhile.
    const std::vector<eng::Ref<Carrier>> snapshot = all;
    for (const auto& r : snapshot)
        if (Carrier* c = r.Get()) c->Forget(fish);
}

const std::vector<eng::Ref<Carrier>>& Carrier::All(eng::Engine& engine) {
    // Dead entries are pruned before the list is handed out. The result refers to the registry
    // itself, so creating or destroying a carrier while looping over it can invalidate the loop.
    auto& all = engine.State<Carriers>().all;
    all.erase(std::remove_if(all.begin(), all.end(), [](const eng::Ref<Carrier>& r) { return !r; }),
              all.end());
    return all;
}

void Carrier::OnDestroy() {
    auto& all = GetEngine().State<Carriers>().all;
    all.erase(std::remove_if(all.begin(), all.end(),
                             [this](const eng::Ref<Carrier>& r) { return !r || r == this; }),
              all.end());
}

void Carrier::OnUpdate() {
    if (HookedFishes.empty()) return;
    // A rate per second, dealt in full to each hooked fish and not split among them: power 10 with
    // multiplier 1.5 gives 15 to each.
    const float damage = FishingPower * FishingPower_mult;
    // A catch changes the list, so deal to the fish hooked when the frame began.
    const std::vector<HookableRef> hooked = HookedFishes;
    // A catch earlier in this loop may have been refused and released the rest, hence the second
    // check that the fish is still hooked.
    for (const HookableRef& h : hooked)
        if (IHookable* fish = h.Get())
            if (IsHooked(*fish)) fish->TakeDamage(*this, damage);
    if (HookedFishes.empty()) return;
    // Fish destroyed without a Forget leave dead entries. If those were the last ones, the marker
    // has to be turned off here, as no exit or catch follows for them.
    DropGone();
    if (HookedFishes.empty()) ShowMarker(false);
}

} // namespace game
