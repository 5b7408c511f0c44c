/*
 * Links input, inventory, shop panels and special modes on top of Carrier. Controls are switched
 * in one place, Plug, which panels, dives, boarding and the sunglasses show all use.
 * UpdateInventory refreshes the full notice and the swim speed and tells listeners. Modes that
 * change capacity go through HoldCapacity and ReleaseCapacity, so an upgrade bought meanwhile is
 * kept until the mode ends. OnCreate publishes the instance and reads the fishing level; OnStart
 * then connects events, sets the capacity and loads the backpack.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/services/ServiceLog.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/LevelLoad.h"
#include "game/core/ParticlePool.h"
#include "game/items/BackPack.h"
#include "game/items/CarrierPack.h"
#include "game/items/Item.h"
#include "game/player/Character.h"
#include "game/player/DeepDive.h"
#include "game/player/InputManager.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/CameraController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
struct PlayerState {
    eng::Ref<PlayerController> instance;
    eng::Ref<Character> character;
};

constexpr int kPlayerShopPanel = 0;
const glm::vec3 kSunglassHandPos{0.118f, -0.366f, 0.592f};
const glm::vec3 kSunglassHandEuler{334.95f, 309.5f, 18.77f};

void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (eng::GameObject* g = o.Get()) g->SetActive(shown);
}
} // namespace

PlayerController* PlayerController::Instance(eng::Engine& engine) {
    return engine.State<PlayerState>().instance.Get();
}

Character* PlayerController::Char(eng::Engine& engine) {
    return engine.State<PlayerState>().character.Get();
}

void PlayerController::Fields(eng::FieldVisitor& v) {
    Carrier::Fields(v);
    FieldAsset(v, "TypeData", TypeData, "ItemTypeData");
    eng::FieldRef(v, "Maxed_obj", Maxed_obj);
    eng::FieldRefList(v, "CharOutlines", CharOutlines);
    eng::FieldRef(v, "deepDive", deepDive);
    eng::FieldRef(v, "CatchCol", CatchCol);
    eng::FieldRef(v, "Bike", Bike);
    eng::FieldRef(v, "BikePS", BikePS);
    eng::FieldRef(v, "Jetski", Jetski);
    eng::FieldRef(v, "Back_Pack", Back_Pack);
    eng::FieldRef(v, "Tong_Pack", Tong_Pack);
    eng::FieldRef(v, "Sunglass", Sunglass);
    eng::FieldRef(v, "Sunglass_ps", Sunglass_ps);
    eng::FieldRef(v, "RightHand", RightHand);
    eng::FieldRef(v, "HeadBone", HeadBone);
    eng::FieldRefList(v, "ShowFins", ShowFins);
    v.Value("BonusCapacity", BonusCapacity);
}

void PlayerController::Report(const std::string& text) {
    GetEngine().State<eng::ServiceLog>().Report("player", text);
}

void PlayerController::OnCreate() {
    Carrier::OnCreate();
    auto& state = GetEngine().State<PlayerState>();
    state.instance = this;
    state.character = Object().GetComponent<Character>();
    if (BonusCapacity < 0) BonusCapacity = 0;
    const int32_t stored = GetEngine().GetPrefs().GetInt(FishingLevelKey, 0);
    // An out-of-range level is limited in memory and reported; the stored preference is not
    // rewritten here.
    FishingLevel = std::clamp(stored, 0, MaxFishingLevel);
    if (FishingLevel != stored) {
        Report(std::string(FishingLevelKey) + " holds " + std::to_string(stored) + "; read as " +
               std::to_string(FishingLevel));
    }
    // The hub may ask after this player is gone (while a scene is torn down): it then reads the
    // stored level, as it does before any player exists.
    UIManager::SetFishingLevelSource(
        GetEngine(), [self = eng::Ref<PlayerController>(this), &engine = GetEngine()] {
            if (const PlayerController* p = self.Get()) return p->FishingLevel;
            return std::clamp(engine.GetPrefs().GetInt(FishingLevelKey, 0), 0, MaxFishingLevel);
        });
}

void PlayerController::OnDestroy() {
    Plug(false);
    ListenToPanels(false);
    auto& state = GetEngine().State<PlayerState>();
    // Only the current instance clears the slot, so a newer player created before this one is
    // destroyed keeps its entry.
    if (state.instance.Get() == this) state = PlayerState{};
    Carrier::OnDestroy();
}

void PlayerController::OnStart() {
    Plug(true, false);
    if (Back_Pack && Back_Pack->Graphic) {
        // The bag model's resting pose is recorded here so that ActivateTong(false) can put it
        // back.
        const eng::GameObject& model = Back_Pack->Graphic->Object();
        BackPackPrePos = model.LocalPosition();
        BackPackPreRot = model.LocalRotation();
    }
    LevelLoad::OnSaveData().Add(this, [this] { SaveData(); });
    ListenToPanels(true);
    SetCapacityAmount(BaseCapacity);
    LoadBackpack();
    if (FishingLevel != 0) OnFishingLevelIncrease.Invoke(FishingLevel);
    BikeMode(true);
}

void PlayerController::LoadBackpack() {
    eng::Prefs& prefs = GetEngine().GetPrefs();
    // Must match the prefix in SaveData. The full key ends in the kind's name and not its number,
    // so reordering ItemType leaves saves readable, while renaming a kind loses its stored count.
    const std::string prefix = LevelLoad::WorldKey() + StorageKey;
    for (int32_t i = 0; i < kItemTypeCount; ++i) {
        const auto kind = static_cast<ItemType>(i);
        const std::string key = prefix + std::string(ItemTypeName(kind));
        if (!prefs.HasKey(key)) continue;
        int32_t count = prefs.GetInt(key, 0);
        if (count <= 0) continue;
        if (IsCurrency(kind)) {
            Report(key + " names a currency, which the backpack never holds; ignored");
            continue;
        }
        if (count > MaxStoredCount) {
            Report(key + " holds " + std::to_string(count) + "; read as " + std::to_string(MaxStoredCount));
            count = MaxStoredCount;
        }
        AddToInventory(kind, count);
    }
}

void PlayerController::SaveData() {
    eng::Prefs& prefs = GetEngine().GetPrefs();
    const std::string prefix = LevelLoad::WorldKey() + StorageKey;
    for (const auto& [kind, count] : Items)
        prefs.SetInt(prefix + std::string(ItemTypeName(kind)), count);
}

void PlayerController::ListenToPanels(bool listen) {
    UIManager* hub = UIManager::Instance(GetEngine());
    // The count of open panels is dropped with the listener, so the next listen starts from zero.
    if (!listen) {
        if (hub) hub->OnOpenPanel.Remove(panelListener_);
        panelListener_ = 0;
        openPanels_ = 0;
        return;
    }
    // Listening twice has no effect; a second listener would count each panel event double.
    if (hub && panelListener_ == 0)
        panelListener_ = hub->OnOpenPanel.Add(this, [this](bool open) { OnPanelOpen(open); });
}

// Two panels can be open at once; the player moves again only when the last one closes.
void PlayerController::OnPanelOpen(bool open) {
    // The floor of 0 absorbs a close whose open was not heard. Without it the count would drop to
    // -1, and the next open would bring it to 0 and plug the controls in while that panel is
    // showing.
    openPanels_ = std::max(0, openPanels_ + (open ? 1 : -1));
    Plug(openPanels_ == 0);
}

// Connects the joystick to the character or cuts it off; a call that asks for the present state
// does nothing. KeepMovement matters only when unplugging, where it leaves the character able to
// move without steering from the player.
void PlayerController::Plug(bool In, bool KeepMovement) {
    if (IsPluged == In) return;
    IsPluged = In;
    InputManager* input = InputManager::Instance(GetEngine());
    Character* ch = Object().GetComponent<Character>();
    // Listeners are added only if nothing else listens to Drag yet. The ids are zeroed on removal,
    // so they do not refer to listeners that are gone.
    if (input) {
        if (!In) {
            input->OnDrag.Remove(setMoveListener_);
            input->OnDrag.Remove(touchListener_);
            input->Drag.Remove(moveListener_);
            setMoveListener_ = touchListener_ = moveListener_ = 0;
        } else if (!input->IsConnected() && ch) {
            setMoveListener_ = input->OnDrag.Add(ch, [ch](bool touching) { ch->SetMove(touching); });
            touchListener_ =
                input->OnDrag.Add(this, [this](bool touching) { OnDeplete().Invoke(*this, !touching); });
            moveListener_ = input->Drag.Add(ch, [ch](glm::vec3 d, float s) { ch->Move(d, s); });
        }
    }
    // The character is told directly, because a touch released after the listeners are removed no
    // longer reaches it.
    if (ch) {
        ch->SetMove(In);
        ch->SetCanMove(In || KeepMovement, In);
    }
}

glm::vec3 PlayerController::CamVelocity() const {
    const Character* ch = Object().GetComponent<Character>();
    return ch ? ch->RawMovementDir * 0.2f : glm::vec3(0.0f);
}

bool PlayerController::PickItem(Item& item) {
    if (const ItemTypeData* data = TypeData.Get(); data && data->IsLegendary(item.Type))
        AnalyticsManager::TrackDesignEventWithoutValue("Catch_Rare_Fish:" +
                                                       std::string(ItemTypeName(item.Type)));
    // While AddMode is set, UpdateInventory also raises OnCatch. The flag spans only the Carrier
    // call, so capacity changes that run UpdateInventory at other times do not count as catches.
    AddMode = true;
    const bool picked = Carrier::PickItem(item);
    AddMode = false;
    return picked;
}

void PlayerController::ItemReach(Item& item) {
    // Copied first, so that the event does not read the item after Carrier has dealt with it.
    const ItemType kind = item.Type;
    Carrier::ItemReach(item);
    OnCatchReach.Invoke(kind);
}

void PlayerController::ShowFullNotice() {
    AnimationPlayer* notice = Maxed_obj.Get();
    if (!notice) return;
    if (!IsBoarded && !HasStoreSpace())
        notice->Show();
    else
        notice->Close();
}

void PlayerController::UpdateInventory(ItemType Type) {
    if (!IsBoarded) {
        // The time is put ahead of now, so MaxPickup stays quiet for the delay plus the interval
        // after a change. With a delay of 1 and an interval of 2, a change at 10 stores 11 and the
        // notice can play again only after 13.
        PreNotifTime = static_cast<float>(GetEngine().GetTime().time) + NoticeDelay;
        ShowFullNotice();
        if (Character* ch = Object().GetComponent<Character>())
            ch->SwimSpeedMultiplier = HasStoreSpace() ? SwimFactorWithSpace : SwimFactorFull;
    }
    if (AddMode) OnCatch.Invoke(Type);
    OnInventoryUpdate.Invoke(Type, ItemCount(Type));
}

void PlayerController::MaxPickup() {
    const float now = static_cast<float>(GetEngine().GetTime().time);
    // Calls can come in quick succession while the bag is full; this limits the notice to one per
    // interval.
    if (now - PreNotifTime <= NoticeInterval) return;
    if (AnimationPlayer* notice = Maxed_obj.Get()) notice->Notif();
    PreNotifTime = now;
}

void PlayerController::SetCapacityAmount(int32_t Amount) {
    Carrier::SetCapacityAmount(Amount);
    // Written after the Carrier call so that this sum, bonus included, is the value that stands.
    inventoryCapacity = BaseInventoryCapacity + BonusCapacity;
}

void PlayerController::SetPlayerCapcity(int32_t Amount) {
    if (CapacityFixed) {
        // Held by a mode: the upgrade takes effect when the mode ends.
        modeBase_ = Amount;
        return;
    }
    SetCapacityAmount(Amount);
    // No item has changed here. The call is made to refresh the notice, the swim speed and the
    // listeners for the new capacity, and ClownFish only fills the kind argument.
    UpdateInventory(ItemType::ClownFish);
}

void PlayerController::HoldCapacity(int32_t base) {
    // The base is remembered only by the first hold. If a second hold came during a mode, saving
    // again would record the mode's raised capacity as the one to return to.
    if (!CapacityFixed) modeBase_ = BaseInventoryCapacity;
    // Calls SetCapacityAmount directly, since SetPlayerCapcity only stores the amount while a mode
    // holds the capacity.
    SetCapacityAmount(base);
    CapacityFixed = true;
    UpdateInventory(ItemType::ClownFish);
}

// The base from before the mode (or an upgrade bought during it) comes back first, so a world
// without the upgrade panel still gets its capacity back; the panel then applies its level.
void PlayerController::ReleaseCapacity() {
    if (!CapacityFixed) return;
    // Cleared first, or SetPlayerCapcity would store the amount again and not apply it.
    CapacityFixed = false;
    SetPlayerCapcity(modeBase_);
}

void PlayerController::ReapplyUpgrades() {
    if (UIManager* hub = UIManager::Instance(GetEngine())) hub->RefreshShopPanel(kPlayerShopPanel);
}

void PlayerController::IncreaseFishingLevel(int32_t Level) {
    // Level is an amount to add. The sum is made in 64 bits so that a huge amount cannot overflow
    // before the cap is applied.
    FishingLevel = static_cast<int32_t>(std::min<int64_t>(int64_t{FishingLevel} + Level, MaxFishingLevel));
    eng::Prefs& prefs = GetEngine().GetPrefs();
    prefs.SetInt(FishingLevelKey, FishingLevel);
    OnFishingLevelIncrease.Invoke(FishingLevel);
}

void PlayerController::BoardShip(bool Board) {
    if (Board) {
        HoldCapacity(BaseInventoryCapacity + BoardCapacityBonus);
        // Panel events are not heard aboard, because closing the last panel would plug the
        // controls back in through OnPanelOpen.
        ListenToPanels(false);
    } else {
        ReleaseCapacity();
        ReapplyUpgrades();
        ListenToPanels(true);
    }
    if (Character* ch = Object().GetComponent<Character>()) ch->BoardedShip(Board, Bike.Get());
    IsBoarded = Board;
    Plug(!Board);
    // Comes after IsBoarded is set, since the notice is closed for a boarded player whatever the
    // bag holds.
    ShowFullNotice();
}

void PlayerController::FrenzyMode(bool Activate) {
    Character* ch = Object().GetComponent<Character>();
    IsFrenzy = Activate;
    SetShown(Jetski, Activate);
    if (AnimationPlayer* notice = Maxed_obj.Get())
        if (eng::GameObject* holder = notice->Object().Parent())
            holder->SetLocalPosition(Activate ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f));
    if (Activate) {
        // Only the base is doubled: a base of 10 with a bonus of 5 gives 20 + 5 = 25, not 30.
        HoldCapacity(BaseInventoryCapacity * 2);
        if (ch) ch->Frenzy(true);
        if (eng::GameObject* zone = CatchCol.Get()) zone->SetLocalScale(glm::vec3(FrenzyCatchZoneScale));
        MaxHookedFishes = 3;
        return;
    }
    ReleaseCapacity();
    if (eng::GameObject* zone = CatchCol.Get()) zone->SetLocalScale(glm::vec3(CatchZoneScale));
    if (ch) ch->Frenzy(false);
    MaxHookedFishes = 1;
    ReapplyUpgrades();
    // Checked last, against the restored capacity with upgrades applied. A bag of 18 that fitted
    // the frenzy's 20 has no space once the capacity is back to 10, so the catches are cleared.
    if (!HasStoreSpace()) ClearCatches();
}

void PlayerController::ActivateTong(bool Activate) {
    IsTong = Activate;
    BackPack* model = Back_Pack && Back_Pack->Graphic ? Back_Pack->Graphic.Get() : nullptr;
    if (!Activate && model) {
        const eng::GameObject* figure =
            Object().GetComponent<Character>() ? Object().GetComponent<Character>()->Graphics.Get() : nullptr;
        // The recorded pose was taken at start, so it is turned by the figure's present rotation
        // to stay on its back. With a quarter turn of +90 degrees about y, an offset of (0, 0, -1)
        // becomes (-1, 0, 0).
        const glm::quat turn = figure ? figure->LocalRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        model->Object().SetLocalPosition(turn * BackPackPrePos);
        model->Object().SetLocalRotation(turn * BackPackPreRot);
    }
    if (model)
        if (eng::Rigidbody* rb = model->rb.Get()) rb->isKinematic = Activate;
    if (!Activate)
        if (CarrierPack_tong* tank = Tong_Pack.Get()) tank->Reset();
    if (CarrierPack_tong* tank = Tong_Pack.Get()) tank->Object().SetActive(Activate);
    if (CarrierPack_Bag* bag = Back_Pack.Get()) bag->Object().SetActive(!Activate);
    if (Activate)
        CurrentPack = Tong_Pack.Get();
    else
        CurrentPack = Back_Pack.Get();
}

void PlayerController::BikeMode(bool Activate) {
    eng::GameObject* bike = Bike.Get();
    // The effect plays only when the bike really appears or vanishes, so it must be checked before
    // SetActive.
    if (bike && bike->ActiveSelf() != Activate)
        if (eng::ParticleEffect* ps = BikePS.Get()) ps->Play();
    if (bike) bike->SetActive(Activate);
    if (Character* ch = Object().GetComponent<Character>()) ch->Bike(Activate);
    if (!Activate) ReapplyUpgrades();
}

// Switching on starts a show that runs on animation events: Sunglass_Activate puts the glasses in
// the hand, Sunglass_PutOn moves them to the head, and Sunglass_Finish gives back controls and
// camera. The glasses stay visible until this is called with false.
void PlayerController::DoubleIncome(bool Activate) {
    IsDoubleIncome = Activate;
    if (!Activate) {
        SetShown(Sunglass, false);
        return;
    }
    Plug(false);
    Character* ch = Object().GetComponent<Character>();
    if (!ch) return;
    ch->SetFaceDirection({0.0f, 0.0f, -1.0f});
    if (CameraController* cam = CameraController::Instance(GetEngine())) {
        cam->SetCustomeOffset(glm::vec3(0.0f, 1.0f, 0.0f) + 0.3f * glm::vec3(0.0f, 0.0f, 1.0f));
        cam->SetZoomAmount(0.35f);
    }
    if (eng::Animator* a = ch->Anim()) a->Play("Sunglass", 0, 0.0f);
}

void PlayerController::Sunglass_Activate() {
    eng::GameObject* glasses = Sunglass.Get();
    if (!glasses) return;
    if (eng::GameObject* hand = RightHand.Get()) glasses->SetParent(hand, false);
    // Set after the change of parent, because the pose is relative to the hand.
    glasses->SetLocalPosition(kSunglassHandPos);
    glasses->SetLocalRotation(eng::EulerDegrees(kSunglassHandEuler));
    glasses->SetActive(true);
}

void PlayerController::Sunglass_PutOn() {
    if (eng::ParticleEffect* ps = Sunglass_ps.Get()) ps->Play();
    if (eng::GameObject* glasses = Sunglass.Get())
        if (eng::GameObject* head = HeadBone.Get()) glasses->SetParent(head, true);
}

void PlayerController::Sunglass_Finish() {
    Plug(true);
    if (CameraController* cam = CameraController::Instance(GetEngine())) {
        cam->SetCustomeOffset(glm::vec3(0.0f));
        cam->SetZoomAmount(1.0f);
    }
}

void PlayerController::CapacityUpgradeShow() {
    if (Character* ch = Object().GetComponent<Character>()) ch->SetFaceDirection({1.0f, 0.0f, 2.0f});
    // The bag model is hidden while the tong is in use, so its upgrade effect plays only when the
    // bag is the current pack.
    if (Back_Pack && CurrentPack.Get() == static_cast<CarrierPack*>(Back_Pack.Get()))
        if (BackPack* model = Back_Pack->Graphic.Get()) model->Upgrade();
}

void PlayerController::SpeedUpgradeShow() {
    Character* ch = Object().GetComponent<Character>();
    if (!ch) return;
    ch->SetFaceDirection({0.0f, 0.0f, -1.0f});
    if (eng::Animator* a = ch->Anim()) a->Play("FinShow", 0, 0.0f);
    // Both delays count from this call, so the fins show from 0.1 to 3 seconds, about 2.9 seconds
    // in all.
    Invoke("ShowFins", 0.1f, [this] {
        for (auto& fin : ShowFins)
            SetShown(fin, true);
    });
    Invoke("HideFins", 3.0f, [this] {
        for (auto& fin : ShowFins)
            SetShown(fin, false);
    });
}

void PlayerController::DiveDeep(std::function<void()> OnPick, std::function<void()> OnFinish) {
    Plug(false);
    DeepDive* dive = deepDive.Get();
    if (!dive) {
        // Without the animation there is nothing to wait for: the dive is over at once.
        if (OnPick) OnPick();
        Plug(true);
        if (OnFinish) OnFinish();
        return;
    }
    // Controls return before the caller's handler runs. A handler that starts another dive unplugs
    // them again, and plugging in after it would undo that.
    dive->GoForDive(std::move(OnPick), [this, finish = std::move(OnFinish)] {
        Plug(true);
        if (Character* ch = Object().GetComponent<Character>(); ch && !ch->DivePs.empty()) {
            // The splash takes the player's x and z but a fixed height, whatever height the player
            // is at.
            const glm::vec3 p = Object().Position();
            ParticlePool::Play(ch->DivePs, {p.x, Character::SplashHeight, p.z}, ch->DivePsSize, true);
        }
        if (finish) finish();
    });
}

void PlayerController::ActivateOutline(bool Active) {
    // Entries that no longer point to an outline are skipped.
    for (auto& outline : CharOutlines)
        if (eng::Outline* o = outline.Get()) o->SetEnabled(Active);
}

void PlayerController::SetDive(bool active) {
    if (Character* ch = Object().GetComponent<Character>()) ch->CanDive = active;
}

} // namespace game
