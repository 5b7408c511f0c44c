// The player's carrier: the backpack contents (saved per world), the carrying capacity, the global
// fishing level, the joystick plugged into the figure (and out of it while a panel covers the
// play area), and the player's modes: on board, frenzy on the jet ski, the carried tank, the bike,
// the sunglasses show, the upgrade shows and the deep dive. Other subsystems reach the player
// through Instance() and Char().
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemTypeData.h"
#include "game/items/Carrier.h"

namespace eng {
class Outline;
class ParticleEffect;
} // namespace eng

namespace game {

class AnimationPlayer;
class Character;
class CarrierPack_Bag;
class CarrierPack_tong;
class DeepDive;

class PlayerController : public Carrier {
public:
    static constexpr const char* FishingLevelKey = "player_Level_";
    static constexpr const char* StorageKey = "Player_Storage_"; // after the world key
    static constexpr int32_t BaseCapacity = 5;
    static constexpr int32_t BoardCapacityBonus = 4;
    static constexpr int32_t MaxStoredCount = 9999;
    static constexpr int32_t MaxFishingLevel = 9999; // far above any world's last level
    static constexpr float NoticeDelay = 0.5f;
    static constexpr float NoticeInterval = 1.0f;
    static constexpr float SwimFactorWithSpace = 0.5f;
    static constexpr float SwimFactorFull = 0.65f;
    static constexpr float CatchZoneScale = 5.0f;
    static constexpr float FrenzyCatchZoneScale = 7.0f;

    static PlayerController* Instance(eng::Engine& engine);
    static Character* Char(eng::Engine& engine);

    // Settings.
    AssetRef<ItemTypeData> TypeData;
    eng::Ref<AnimationPlayer> Maxed_obj;
    std::vector<eng::Ref<eng::Outline>> CharOutlines;
    eng::Ref<DeepDive> deepDive;
    eng::Ref<eng::GameObject> CatchCol;
    eng::Ref<eng::GameObject> Bike;
    eng::Ref<eng::ParticleEffect> BikePS;
    eng::Ref<eng::GameObject> Jetski;
    eng::Ref<CarrierPack_Bag> Back_Pack;
    eng::Ref<CarrierPack_tong> Tong_Pack;
    eng::Ref<eng::GameObject> Sunglass;
    eng::Ref<eng::ParticleEffect> Sunglass_ps;
    eng::Ref<eng::GameObject> RightHand, HeadBone; // where the sunglasses go during the show
    std::vector<eng::Ref<eng::GameObject>> ShowFins;
    int32_t BonusCapacity = 0; // game data, fixed during a run

    // State.
    eng::Event<int32_t> OnFishingLevelIncrease;
    eng::Event<ItemType> OnCatch;
    eng::Event<ItemType> OnCatchReach;
    eng::Event<ItemType, int32_t> OnInventoryUpdate;
    int32_t inventoryCapacity = BaseCapacity;
    float PreNotifTime = 0.0f;
    bool CapacityFixed = false;
    bool AddMode = false;
    bool IsPluged = false;
    bool IsBoarded = false;
    bool IsFrenzy = false;
    bool IsTong = false;
    bool IsDoubleIncome = false;
    glm::vec3 BackPackPrePos{0.0f};
    glm::quat BackPackPreRot{1.0f, 0.0f, 0.0f, 0.0f};

    int32_t FishCount() const { return InventoryItems; }
    int32_t FishCapacity() const { return inventoryCapacity; }

    // Carrier.
    int32_t InventoryCapacity() const override { return inventoryCapacity; }
    void SetCapacityAmount(int32_t Amount) override;
    bool IsPlayer() const override { return true; }
    glm::vec3 CamVelocity() const override;
    bool PickItem(Item& item) override;
    void ItemReach(Item& item) override;
    void UpdateInventory(ItemType Type) override;
    void MaxPickup() override;
    void Plug(bool In, bool KeepMovement) override;
    void Plug(bool In) { Plug(In, false); }

    void SetPlayerCapcity(int32_t Amount);
    void IncreaseFishingLevel(int32_t Level);
    void BoardShip(bool Board);
    void FrenzyMode(bool Activate);
    void ActivateTong(bool Activate);
    void BikeMode(bool Activate);
    void DoubleIncome(bool Activate);
    void CapacityUpgradeShow();
    void SpeedUpgradeShow();
    void DiveDeep(std::function<void()> OnPick, std::function<void()> OnFinish);
    void ActivateOutline(bool Active);
    void SetDive(bool active);
    // The hub's panel-open callback: the player stands still while any panel is open.
    void OnPanelOpen(bool open);
    // Events of the sunglasses animation, relayed from the model.
    void Sunglass_Activate();
    void Sunglass_PutOn();
    void Sunglass_Finish();

    void SaveData();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void ListenToPanels(bool listen);
    void LoadBackpack();
    void HoldCapacity(int32_t base);
    void ReleaseCapacity();
    void ReapplyUpgrades();
    void ShowFullNotice();
    void Report(const std::string& text);

    eng::ListenerId setMoveListener_ = 0, touchListener_ = 0, moveListener_ = 0, panelListener_ = 0;
    int openPanels_ = 0;
    int32_t modeBase_ = BaseCapacity; // the base to restore when a mode lets go of the capacity
};

} // namespace game
