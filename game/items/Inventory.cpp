/*
 * Shows the player's held items on screen, driven by PlayerController events that the widgets
 * subscribe to in OnStart. Inventory has one tab per kind and holds back fish whose icon is still
 * flying: a catch raises InWay, FlyIcon sends an icon to the tab, and IconArrived lowers InWay and
 * redraws the count. InventorySpace shows the count against the capacity, and InventoryPopup
 * briefly shows the icon of a kind reported by OnCatchReach. Each raise of InWay must be matched
 * by one IconArrived, or the tab keeps showing too few.
 */
#include "game/items/Inventory.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Pool.h"
#include "game/economy/CurrencyTab.h"
#include "game/player/PlayerController.h"
#include "game/ui/OnScreenFollower.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Rewinding first makes a repeated pop start over instead of carrying on from where the clip
// stood.
void Replay(const eng::Ref<eng::ClipPlayer>& anim, const std::string& clip) {
    if (eng::ClipPlayer* a = anim.Get()) {
        a->Rewind(clip);
        a->Play(clip);
    }
}
} // namespace

void Inventory::Fields(eng::FieldVisitor& v) {
    v.Value("TabsPref", TabsPref);
    v.Value("Items_pref", Items_pref);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    v.Value("TabSpacing", TabSpacing);
}

void Inventory::ArrangeTabs() {
    float y = 0.0f;
    for (eng::GameObject* child : Object().Children()) {
        // Inactive tabs take no row, so those below close the gap: with a spacing of 100 the
        // active ones sit at 0, -100, -200.
        if (!child->ActiveSelf() || !child->GetComponent<CurrencyTab>()) continue;
        if (auto* rect = child->GetComponent<eng::RectTransform>()) rect->SetAnchoredPosition({0.0f, y});
        y -= TabSpacing;
    }
}

PlayerController* Inventory::Player() const {
    return PlayerController::Instance(GetEngine());
}

void Inventory::OnStart() {
    PlayerController* player = Player();
    if (!player) return;
    player->OnCatch.Add(this, [this](ItemType k) { OnPlayerCatch(k); });
    player->OnInventoryUpdate.Add(this, [this](ItemType k, int32_t c) { OnInventoryChanged(k, c); });
    // A pack restored before this start is shown at once.
    for (ItemType k : player->GetContainingTypes())
        OnInventoryChanged(k, player->ItemCount(k));
}

CurrencyTab* Inventory::TabOf(ItemType k) const {
    auto it = Tabs.find(k);
    return it == Tabs.end() ? nullptr : it->second.Get();
}

void Inventory::OnPlayerCatch(ItemType k) {
    InWay[k] += 1;
    StartRoutine(FlyIcon(k));
}

eng::Routine Inventory::FlyIcon(ItemType k) {
    co_await eng::WaitSeconds{IconDelay};
    // Looked up after the wait, as the player, the hub or the tab may have gone meanwhile. The
    // early exits still call IconArrived to balance InWay.
    PlayerController* player = Player();
    UIManager* hub = UIManager::Instance(GetEngine());
    CurrencyTab* tab = TabOf(k);
    if (!player || !hub || !tab) {
        IconArrived(k);
        co_return;
    }
    const glm::vec3 from = player->Object().Position() + glm::vec3(0.2f, 3.3f, 0.0f);
    const glm::vec3 to = hub->CanvasPointOf(tab->CollectPoint());
    eng::Ref<Inventory> self(this);
    Collectible_UI* icon = hub->SpawnUIItem(
        Items_pref, from, to,
        [self, k](ItemType, int32_t) {
            if (Inventory* inv = self.Get()) inv->IconArrived(k);
        },
        k, 1);
    if (!icon) {
        IconArrived(k);
        co_return;
    }
    if (const ItemTypeData* catalogue = ItemData.Get()) icon->SetPicture(catalogue->GetIcon(k));
}

void Inventory::IconArrived(ItemType k) {
    // Lowered before OnInventoryChanged, which reads it to work out the number shown.
    InWay[k] = std::max(InWay[k] - 1, 0);
    PlayerController* player = Player();
    const int32_t count = player ? player->ItemCount(k) : 0;
    if (CurrencyTab* tab = TabOf(k)) tab->Pop();
    OnInventoryChanged(k, count);
}

void Inventory::OnInventoryChanged(ItemType k, int32_t c) {
    CurrencyTab* tab = TabOf(k);
    if (!tab) {
        if (c <= 0) return;
        tab = dynamic_cast<CurrencyTab*>(Pool::Of(TabsPref).Get(&Object(), false));
        if (!tab) return;
        // ArrangeTabs lays tabs out in child order, so the index is set before it runs.
        tab->Object().SetSiblingIndex(static_cast<int>(k));
        if (const ItemTypeData* catalogue = ItemData.Get()) tab->SetIcon(catalogue->GetIcon(k));
        Tabs[k] = tab;
        ArrangeTabs();
    }
    auto it = InWay.find(k);
    const int32_t w = it == InWay.end() ? 0 : it->second;
    // The tab stays while icons are on the way: count 4 with 1 flying shows 3, and count 0 with 1
    // flying shows 0 but keeps the icon's target. With both at 0 it is removed.
    if (c + w > 0) {
        // Fish still flying are not shown yet; a count poured out meanwhile never shows below 0.
        tab->Show(std::max(c - w, 0));
    } else {
        // Switched off before ArrangeTabs, which skips inactive tabs. With the entry erased, a
        // later gain asks the pool for a tab again.
        tab->Object().SetActive(false);
        Tabs.erase(k);
        ArrangeTabs();
    }
}

void InventorySpace::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Value_txt", Value_txt);
    eng::FieldRef(v, "Anim", Anim);
    v.Value("PopClip", PopClip);
}

void InventorySpace::OnStart() {
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    eng::Ref<PlayerController> p(player);
    player->OnInventoryUpdate.Add(this, [this, p](ItemType, int32_t) {
        if (PlayerController* pl = p.Get()) Refresh(pl->FishCount(), pl->FishCapacity());
    });
    // Fills the label at once, without waiting for the first inventory change.
    Refresh(player->FishCount(), player->FishCapacity());
}

void InventorySpace::Refresh(int32_t count, int32_t capacity) {
    // The clip marks a change of capacity, not of count.
    if (capacity != CurrentMax) {
        Replay(Anim, PopClip);
        CurrentMax = capacity;
    }
    // 3 of 5 reads 3/5; at or above capacity the label holds only spaces.
    if (eng::Text* label = Value_txt.Get())
        label->text = count < capacity ? std::to_string(count) + "/" + std::to_string(capacity) : "     ";
}

void InventoryPopup::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "ItemIcon", ItemIcon);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    eng::FieldRef(v, "Anim", Anim);
    v.Value("PopClip", PopClip);
    v.Value("ShowTime", ShowTime);
}

void InventoryPopup::OnStart() {
    if (eng::Image* icon = ItemIcon.Get()) icon->Object().SetActive(false);
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    player->OnCatchReach.Add(this, [this](ItemType k) { Show(k); });
    // Shown over the player when the element follows a world target.
    if (auto* follower = Object().GetComponent<OnScreenFollower>()) follower->SetTarget(&player->Object());
}

void InventoryPopup::Show(ItemType k) {
    Shown = k;
    if (eng::Image* icon = ItemIcon.Get()) {
        if (const ItemTypeData* catalogue = ItemData.Get()) icon->sprite = catalogue->GetIcon(k);
        icon->Object().SetActive(true);
        eng::Ref<eng::Image> shown(icon);
        // Restarts the countdown so another catch extends the display: with ShowTime 2 and catches
        // at 0 and 1.5, the icon hides at 3.5.
        CancelInvoke("Hide");
        Invoke("Hide", ShowTime, [shown] {
            if (eng::Image* i = shown.Get()) i->Object().SetActive(false);
        });
    }
    Replay(Anim, PopClip);
}

} // namespace game
