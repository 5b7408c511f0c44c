// Pay-to-unlock spots. While the player stands still on the pad, cash leaves the wallet in notes
// that fly to it, each worth the curve's value for its index, until the price is paid; then the
// target is unlocked and the connected areas appear. Partial payments are saved per spot. The
// lighter DummyCashArea has a price and a key but no pad: a panel pays it.
#pragma once
#include "engine/render/TextLabel3D.h"
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"
#include "game/cash/Cash.h"
#include "game/cash/ISpendable.h"
#include "game/core/SaveKey.h"

namespace game {

class IItemContainer;

class CashArea : public eng::Component, public ICashArea {
public:
    static constexpr const char* KeySuffix = "CashArea";
    static constexpr const char* Source = "Aquarium";

    int32_t Price = 100; // the full price ("CashAmount" in content)
    eng::Ref<eng::Component> Target;
    std::string Cash_pref = "cash_note";
    float CashSpawnRate = 0.03f;
    eng::Ref<eng::GameObject> CollectPoint;
    eng::Ref<eng::TextLabel3D> UIPanel; // the price label over the pad
    eng::Curve VPCCurve = eng::Curve::Linear(0.0f, 1.0f, 40.0f, 40.0f);
    eng::Ref<eng::ClipPlayer> Anim;
    bool FocusConnected = false;
    float FocusDuration = 2.0f;
    float Delay = 0.2f;
    eng::Ref<SaveKey> keyMaker;
    std::vector<eng::Ref<eng::GameObject>> ConnectedAreas;

    int32_t CurrentAmount = 0;   // still to land
    int32_t CalculateAmount = 0; // still to send from the wallet
    bool Closed = false;

    // ICashArea
    int32_t CashAmount() const override { return Price; }
    void ForceValue(int32_t Amount) override;
    bool IsTouched() const override;
    const SaveKey* KeyMaker() const override { return keyMaker.Get(); }

    std::string Key() const;
    ISpendable* TargetBuilding() const;
    void StartDepletion(IItemContainer& container, bool Deplete);
    void GetMoney(Cash& cash);
    virtual void Finished();
    void WatchedAD();
    void Forcesave();
    virtual void UnlockAreas(bool IgnoreZero);
    bool IsPaying() const { return IsRoutineRunning(CurrentDepletion); }

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    eng::Routine Payment();
    void SaveData();
    void Leave();
    void ShowPrice();
    void FocusFirstArea(float duration, float delay);

    IItemContainer* CurrentContainer = nullptr;
    eng::Ref<eng::Component> containerOwner_; // keeps CurrentContainer honest across frames
    eng::ListenerId depleteListener_ = 0;
    eng::RoutineHandle CurrentDepletion;
    std::vector<eng::Ref<Cash>> inFlight_;
};

class DummyCashArea : public eng::Component, public ICashArea {
public:
    eng::Event<> CashAmountChanged;
    int32_t cashAmount = 100;
    eng::Ref<eng::Component> Target;
    eng::Ref<SaveKey> keyMaker;
    std::vector<eng::Ref<eng::GameObject>> connectedAreas;
    bool focusConnected = false;
    float focusDuration = 2.0f;
    float focusDelay = 0.2f;

    int32_t CashAmount() const override { return cashAmount; }
    void ForceValue(int32_t amount) override;
    bool IsTouched() const override { return IsUnlocked(); }
    const SaveKey* KeyMaker() const override { return keyMaker.Get(); }

    int32_t RemainingAmount() const;
    void SetRemainingAmount(int32_t amount);
    bool IsUnlocked() const { return RemainingAmount() <= 0; }
    void Unlock();
    void ForceSave() { SetRemainingAmount(0); }
    void UnlockAreas(bool IgnoreZero);

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;

private:
    std::string Key() const;
};

} // namespace game
