/*
 * Sells a spot for cash in two steps that are counted apart. Payment takes money from the wallet
 * and lowers CalculateAmount at once; each note's arrival runs GetMoney, which lowers
 * CurrentAmount, so the gap between the two is money in the air. The trigger methods only attach
 * to the player's container, whose deplete event starts and stops Payment. When CurrentAmount
 * reaches zero, Finished stores 0, unlocks the target and shows the connected areas. DummyCashArea
 * uses the same keys and helpers but reads its remaining price from the store on each query.
 */
#include "game/cash/CashArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/services/ServiceLog.h"
#include "game/cash/PlayerContact.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyManager.h"
#include "game/items/IItemContainer.h"
#include "game/ui/CameraFocusManager.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
// Both kinds of spot build their key here. Without a maker the key is the bare suffix, so spots
// need distinct makers to keep separate prices.
std::string KeyOf(const SaveKey* maker) {
    return (maker ? maker->GetKey() : std::string()) + CashArea::KeySuffix;
}

// The remaining price under a spot's key; a negative store reads as bought.
int32_t ReadRemaining(eng::Engine& engine, const std::string& key, int32_t def) {
    const int32_t v = engine.GetPrefs().GetInt(key, def);
    if (v < 0) {
        engine.State<eng::ServiceLog>().Report("cash",
                                               "stored " + key + " was " + std::to_string(v) + "; read as 0");
        return 0;
    }
    return v;
}

// IgnoreZero leaves out the first area because the caller reveals that one through Focus, timed
// with the camera.
void ShowAreas(const std::vector<eng::Ref<eng::GameObject>>& areas, bool IgnoreZero) {
    for (size_t i = IgnoreZero ? 1 : 0; i < areas.size(); ++i)
        if (eng::GameObject* a = areas[i].Get()) a->SetActive(true);
}

void Focus(eng::Engine& engine, eng::Ref<eng::GameObject> area, float duration, float delay) {
    // The reference is captured by value and checked when the call runs, as the area may be gone
    // by then. With no focus manager the area is shown at once, so it can't stay hidden.
    auto show = [area] {
        if (eng::GameObject* a = area.Get()) a->SetActive(true);
    };
    if (CameraFocusManager* focus = CameraFocusManager::Instance(engine))
        focus->SetTemporaryFocus(area, show, duration, delay);
    else
        show();
}
} // namespace

std::string CashArea::Key() const {
    return KeyOf(keyMaker.Get());
}

ISpendable* CashArea::TargetBuilding() const {
    return dynamic_cast<ISpendable*>(Target.Get());
}

// True once a price is stored, or when part of it was paid in this session and not saved yet.
bool CashArea::IsTouched() const {
    return GetEngine().GetPrefs().HasKey(Key()) || (CalculateAmount > 0 && CalculateAmount < Price);
}

void CashArea::Fields(eng::FieldVisitor& v) {
    v.Value("CashAmount", Price);
    FieldRefTo<ISpendable>(v, "Target", Target, "ISpendable");
    v.Value("Cash_pref", Cash_pref);
    v.Value("CashSpawnRate", CashSpawnRate);
    eng::FieldRef(v, "CollectPoint", CollectPoint);
    eng::FieldRef(v, "UIPanel", UIPanel);
    v.Value("VPCCurve", VPCCurve);
    eng::FieldRef(v, "Anim", Anim);
    v.Value("FocusConnected", FocusConnected);
    v.Value("FocusDuration", FocusDuration);
    v.Value("Delay", Delay);
    eng::FieldRef(v, "KeyMaker", keyMaker);
    eng::FieldRefList(v, "ConnectedAreas", ConnectedAreas);
}

void CashArea::OnStart() {
    // Read at start, not creation: save migrations and price tests change keys and prices at
    // creation, and a spot must see their result in the same session.
    CurrentAmount = CalculateAmount = ReadRemaining(GetEngine(), Key(), Price);
    LevelLoad::OnSaveData().Add(this, [this] { SaveData(); });
    const bool bought = CalculateAmount <= 0;
    Closed = bought;
    ISpendable* target = TargetBuilding();
    if (!target && Target)
        GetEngine().State<eng::ServiceLog>().Report("cash",
                                                    Object().Path() + ": the target cannot be unlocked");
    if (target) target->Unlock(bought);
    ShowPrice();
    // A spot bought earlier shows all its areas without the camera move and switches its own pad
    // off.
    if (bought) {
        UnlockAreas(false);
        Object().SetActive(false);
    }
}

void CashArea::ShowPrice() {
    ui::SetText(UIPanel, std::to_string(std::max(CurrentAmount, 0)));
}

void CashArea::OnDisable() {
    Leave();
}

void CashArea::OnTriggerEnter(eng::Collider& other) {
    auto [container, owner] = ContainerOf(other.Object());
    // The first player container keeps the pad until Leave; a second contact is ignored, so only
    // one deplete listener is registered at a time.
    if (!container || !container->IsPlayer() || CurrentContainer) return;
    CurrentContainer = container;
    containerOwner_ = owner;
    depleteListener_ = container->OnDeplete().Add(
        this, [this](IItemContainer& c, bool deplete) { StartDepletion(c, deplete); });
}

void CashArea::OnTriggerExit(eng::Collider& other) {
    if (ContainerOf(other.Object()).first == CurrentContainer) Leave();
}

// Runs on exit, on disable and on finish, and may run twice in a row: after the first pass there
// is no container left to detach from. The owner is checked before the raw container pointer is
// used.
void CashArea::Leave() {
    StopRoutine(CurrentDepletion);
    if (CurrentContainer && containerOwner_) CurrentContainer->OnDeplete().Remove(depleteListener_);
    CurrentContainer = nullptr;
    containerOwner_.Reset();
    depleteListener_ = 0;
}

void CashArea::StartDepletion(IItemContainer&, bool Deplete) {
    // Stopping first keeps a single Payment alive. A new one counts notes from index 0, so note
    // values climb the curve from its start again.
    StopRoutine(CurrentDepletion);
    if (Deplete && !Closed) CurrentDepletion = StartRoutine(Payment());
}

eng::Routine CashArea::Payment() {
    eng::Engine& engine = GetEngine();
    int32_t i = 0;
    // A curve value below 1 would send notes of 0 for ever.
    auto noteValue = [this](int32_t index) {
        return std::max(static_cast<int32_t>(std::trunc(VPCCurve.Evaluate(static_cast<float>(index)))), 1);
    };
    // A note never exceeds what is still to be sent, and the floor of 1 keeps it positive. With
    // the default curve index 0 gives 1 and index 20 gives 20.5, cut to 20.
    int32_t need = std::max(std::min(CalculateAmount, noteValue(0)), 1);
    for (;;) {
        CurrencyManager* wallet = CurrencyManager::Instance(engine);
        // When any condition fails nothing is taken and the loop just waits one spawn interval and
        // tries again. After the last note has left, CalculateAmount is 0 and it idles here until
        // Finished or Leave stops it.
        if (CalculateAmount > 0 && CurrentContainer && containerOwner_ && wallet &&
            wallet->Has(ItemType::Cash, need) && wallet->Spend(ItemType::Cash, need, Source)) {
            CalculateAmount -= need;
            const glm::vec3 from = CurrentContainer->BasePos();
            const glm::vec3 to = CollectPoint ? CollectPoint->Position() : Object().Position();
            // A note can outlive the spot, so its arrival call holds a checked reference instead
            // of this.
            eng::Ref<CashArea> self(this);
            Cash* note = Cash::Create(Cash_pref, from, to, need, [self](Cash& c) {
                if (CashArea* area = self.Get()) area->GetMoney(c);
            });
            // Create starts no flight between equal points and then never runs the arrival call,
            // so the landing is booked here.
            if (!note || from == to) {
                // No note to fly: the money lands at once.
                CurrentAmount -= need;
                ShowPrice();
                if (note) note->Object().SetActive(false);
                if (CurrentAmount <= 0) {
                    Finished();
                    // Finished has already stopped this routine and closed the spot, so the loop
                    // must not go on.
                    co_return;
                }
            } else {
                inFlight_.emplace_back(note);
            }
            ++i;
            // The next note is the least of the remaining price, the curve value and the wallet:
            // with 30 to pay, a curve value of 12 and 7 in the wallet, it is 7. An empty wallet
            // gives 1, which waits until cash comes in.
            need = std::max(
                std::min({CalculateAmount, noteValue(i), std::max(wallet->GetAmount(ItemType::Cash), 1)}), 1);
        }
        co_await eng::WaitSeconds{CashSpawnRate};
    }
}

void CashArea::GetMoney(Cash& cash) {
    // Forgets the landed note along with references that have died, which keeps the list to notes
    // still on their way.
    std::erase_if(inFlight_, [&](const eng::Ref<Cash>& r) { return !r || r.Get() == &cash; });
    cash.Object().SetActive(false);
    CurrentAmount -= cash.Value;
    ShowPrice();
    if (eng::ClipPlayer* a = Anim.Get()) {
        a->Rewind();
        a->Play();
    }
    if (CurrentAmount <= 0) Finished();
}

void CashArea::Finished() {
    // Several paths lead here, such as a landing note, the delayed call of WatchedAD and SaveData;
    // this check lets only the first one unlock the target.
    if (Closed) return;
    Leave();
    StopAllRoutines();
    // Written at once rather than at the next save, because SaveData skips closed spots and would
    // not store it.
    GetEngine().GetPrefs().SetInt(Key(), 0);
    Closed = true;
    CurrentAmount = CalculateAmount = 0;
    if (ISpendable* target = TargetBuilding()) target->JustUnlocked();
    UnlockAreas(FocusConnected);
    if (FocusConnected && !ConnectedAreas.empty())
        Focus(GetEngine(), ConnectedAreas.front(), FocusDuration, Delay);
    Object().SetActive(false);
}

void CashArea::WatchedAD() {
    // Zeroing both counters stops further spending. A note that lands before the delayed call
    // takes CurrentAmount below zero and finishes the spot itself; ShowPrice displays that as 0.
    CurrentAmount = CalculateAmount = 0;
    Invoke("Finished", 0.0f, [this] { Finished(); });
}

void CashArea::ForceValue(int32_t Amount) {
    // Restarts the sale at the new price and drops progress held in memory. If called before
    // OnStart, it sets the default that is used when no remainder is stored.
    CurrentAmount = CalculateAmount = Price = Amount;
    ShowPrice();
}

void CashArea::Forcesave() {
    // Changes the store only; the live counters, the target and the pad stay as they are.
    GetEngine().GetPrefs().SetInt(Key(), 0);
}

void CashArea::UnlockAreas(bool IgnoreZero) {
    ShowAreas(ConnectedAreas, IgnoreZero);
}

void CashArea::SaveData() {
    // An untouched spot writes no key, so IsTouched stays false and a later change of Price still
    // applies.
    if (Closed || CalculateAmount == Price) return;
    if (CalculateAmount == 0 && CurrentAmount > 0) {
        // Every note has left the wallet: land them now, so the spot is bought and never paid
        // twice after a restart.
        auto flying = inFlight_;
        for (const auto& ref : flying)
            if (Cash* note = ref.Get(); note && note->IsFlying()) note->Land();
        // Some notes may have vanished without landing. The wallet has paid the full price by now,
        // so the spot is finished anyway.
        if (!Closed) {
            CurrentAmount = 0;
            Finished();
        }
        return;
    }
    // Saves what is still to be sent, not what is still to land: with 30 to send and 50 to land,
    // 30 is stored, and the 20 in the air count as paid after a restart.
    GetEngine().GetPrefs().SetInt(Key(), CalculateAmount);
}

std::string DummyCashArea::Key() const {
    return KeyOf(keyMaker.Get());
}

int32_t DummyCashArea::RemainingAmount() const {
    return ReadRemaining(GetEngine(), Key(), cashAmount);
}

void DummyCashArea::SetRemainingAmount(int32_t amount) {
    GetEngine().GetPrefs().SetInt(Key(), amount);
}

void DummyCashArea::ForceValue(int32_t amount) {
    // Changes the default price and tells listeners; a remainder already in the store still takes
    // precedence in RemainingAmount.
    cashAmount = amount;
    CashAmountChanged.Invoke();
}

void DummyCashArea::Fields(eng::FieldVisitor& v) {
    v.Value("cashAmount", cashAmount);
    FieldRefTo<ISpendable>(v, "Target", Target, "ISpendable");
    eng::FieldRef(v, "keyMaker", keyMaker);
    eng::FieldRefList(v, "connectedAreas", connectedAreas);
    v.Value("focusConnected", focusConnected);
    v.Value("focusDuration", focusDuration);
    v.Value("focusDelay", focusDelay);
}

void DummyCashArea::OnStart() {
    const bool bought = IsUnlocked();
    if (auto* target = dynamic_cast<ISpendable*>(Target.Get())) target->Unlock(bought);
    if (bought) UnlockAreas(false);
}

void DummyCashArea::Unlock() {
    // Stored before the target is told, so IsUnlocked is already true for code that runs from
    // JustUnlocked.
    SetRemainingAmount(0);
    if (auto* target = dynamic_cast<ISpendable*>(Target.Get())) target->JustUnlocked();
    UnlockAreas(focusConnected);
    if (focusConnected && !connectedAreas.empty())
        Focus(GetEngine(), connectedAreas.front(), focusDuration, focusDelay);
}

void DummyCashArea::UnlockAreas(bool IgnoreZero) {
    ShowAreas(connectedAreas, IgnoreZero);
}

} // namespace game
