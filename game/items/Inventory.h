// The on-screen inventory of the player: one tab per kind carried (a caught fish shows on its tab
// once its collect icon has flown there), the fill label and the catch pop-up over the player.
#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemType.h"
#include "game/economy/ItemTypeData.h"

namespace eng {
class ClipPlayer;
class Image;
class Text;
} // namespace eng

namespace game {

class CurrencyTab;
class PlayerController;

class Inventory : public eng::Component {
public:
    static constexpr float IconDelay = 1.35f;

    std::string TabsPref;   // tab template
    std::string Items_pref; // collect icon template
    AssetRef<ItemTypeData> ItemData;
    std::map<ItemType, eng::Ref<CurrencyTab>> Tabs;
    std::map<ItemType, int32_t> InWay; // icons still flying to each tab
    float TabSpacing = 120.0f;         // shown tabs stack downwards in kind order

    // The player caught a fish of kind k.
    void OnPlayerCatch(ItemType k);
    // The player's count of k is now c.
    void OnInventoryChanged(ItemType k, int32_t c);
    CurrencyTab* TabOf(ItemType k) const;

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;

private:
    eng::Routine FlyIcon(ItemType k);
    void IconArrived(ItemType k);
    PlayerController* Player() const;
    void ArrangeTabs();
};

// "n/C" while there is room; blank when full, where the full notice shows instead.
class InventorySpace : public eng::Component {
public:
    eng::Ref<eng::Text> Value_txt;
    eng::Ref<eng::ClipPlayer> Anim;
    std::string PopClip = "Space_Pop";
    int32_t CurrentMax = -1;

    void Refresh(int32_t count, int32_t capacity);
    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

// The icon of the last catch to land, popping over the player.
class InventoryPopup : public eng::Component {
public:
    eng::Ref<eng::Image> ItemIcon;
    AssetRef<ItemTypeData> ItemData;
    eng::Ref<eng::ClipPlayer> Anim;
    std::string PopClip = "Popup";
    float ShowTime = 1.2f; // the icon hides again after this long
    ItemType Shown = ItemType::Cash;

    void Show(ItemType k);
    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

} // namespace game
