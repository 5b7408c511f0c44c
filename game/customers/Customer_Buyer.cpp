/*
 * Drives one buyer's visit, from leaving the pool to going inactive at the exit. Begin resets the
 * visit and starts the first walk; each finished look leads through CheckSpot to another look, to
 * taking fish, or to waiting at an empty tank. The buyer then lines up, pays in notes and leaves.
 * Counts shared through CustomerLinks (promised fish, waiting buyers, listed buyers) must be given
 * back once, so member flags record what is still owed and OnDisable settles the rest.
 */
#include "game/customers/Customer_Buyer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "game/cash/Cash.h"
#include "game/cash/CashStack.h"
#include "game/core/Pool.h"
#include "game/customers/Cashier.h"
#include "game/customers/CustomerLinks.h"
#include "game/customers/CustomerRules.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"

namespace game {

void Customer_Buyer::Fields(eng::FieldVisitor& v) {
    Customer::Fields(v);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    v.Value("WatchChance", WatchChance);
    v.Value("BuyCountRange", BuyCountRange);
    eng::FieldRefList(v, "Tanks", Tanks);
    eng::FieldRef(v, "Tag", Tag);
    eng::FieldRef(v, "Warning", Warning);
    v.Value("VIP", VIP);
    v.Value("TipAmount", TipAmount);
}

// These names bind methods for calls by name; "DropTip" is also the name ChooseFish passes to
// Invoke, so the two must stay the same.
void Customer_Buyer::Bind(eng::TypeBinder<Customer_Buyer>& b) {
    b.Op("GoToCashier", &Customer_Buyer::GoToCashier);
    b.Op("Paid", &Customer_Buyer::Paid);
    b.Op("GoToExit", &Customer_Buyer::GoToExit);
    b.Op("DropTip", &Customer_Buyer::DropTip);
    b.Op("WatchFinished", &Customer_Buyer::WatchFinished);
}

BuyerTotals& Customer_Buyer::Totals(eng::Engine& engine) {
    return engine.State<BuyerTotals>();
}

// Returns null when the pool's object is not a Customer_Buyer. A pooled buyer still carries values
// from its last visit, so Begin has to run before anything else uses it.
Customer_Buyer* Customer_Buyer::Create(eng::Engine& engine, const std::string& templateName,
                                       const glm::vec3& Pos, const std::string& cashNote, bool LookOnce,
                                       bool Persistant, bool IsLoaded) {
    (void)engine;
    auto* buyer = dynamic_cast<Customer_Buyer*>(
        Pool::Of(templateName).Get(nullptr, Pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false));
    if (!buyer) return nullptr;
    buyer->Object().SetActive(true);
    buyer->Begin(Pos, cashNote, LookOnce, Persistant, IsLoaded);
    return buyer;
}

// Resets the per-visit state, but not exiting_, listening_ or waitingAt_: those are cleared in
// OnDisable, so a buyer must have been disabled before it is used again.
void Customer_Buyer::Begin(const glm::vec3& pos, const std::string& cashNote, bool lookOnce, bool persistant,
                           bool loaded) {
    eng::Engine& engine = GetEngine();
    Place(pos);
    WatchCount = 0;
    IsPersistant = persistant;
    LookOnce = lookOnce;
    IsLoaded = loaded;
    IsWaiting = false;
    paying_ = false;
    if (auto* a = Anim.Get(); a && a->Controller() && a->LayerCount() > 1) a->SetLayerWeight(1, 0.0f);
    CurrentTankIndex = 0;
    FishPrice = 0;
    FishLevel = 0;
    BuyCount = 0;
    CustomerIndex = -1;
    PickedFish = ItemType::Cash;
    targetStand = CustomerSpot{};
    carried_.clear();
    if (!cashNote.empty()) CashNote = cashNote;
    for (auto& holder : Tanks)
        if (eng::GameObject* h = holder.Get()) h->SetActive(false);
    if (eng::GameObject* w = Warning.Get()) w->SetActive(false);
    if (eng::GameObject* t = Tag.Get()) t->SetLocalPosition({0.0f, TagHeight, 0.0f});
    const CustomerLinks& links = CustomerLinks::Of(engine);
    links.List(*this, true);
    // A loaded buyer stops here with no destination and no promise; ForceCashier can then put it
    // straight in line.
    if (IsLoaded) return;
    // targetStand was just cleared, so this first check finds no tank and ends in Look whatever
    // the roll.
    CheckSpot(false);
    const int32_t lo = BuyCountRange.empty() ? 1 : BuyCountRange[0];
    const int32_t hi = BuyCountRange.size() > 1 ? std::max(BuyCountRange[1], lo) : lo;
    const int32_t holders = std::max(static_cast<int32_t>(Tanks.size()), 1);
    // Range leaves out its upper end, hence hi + 1. With a range of 1 to 3 and two holders, a roll
    // of 3 is cut to 2; a buyer with no holders can still wish for one fish.
    const int32_t wish = std::min(engine.GetRandom().Range(lo, hi + 1), holders);
    // A buyer that already gave up (walked out for want of fish) promises nothing.
    if (!IsMoving || CustomerIndex != -1 || IsWaiting || exiting_) return;
    BuyCount = customers::BuyCount(wish, links.Available());
    links.Promise(BuyCount);
}

// Decides what follows a look. The roll is 0 to 99, so a WatchChance of 30 looks again on 0 to 29,
// and the default of 100 does so each time unless ForceFinish is set. Otherwise the buyer takes
// fish if its tank has some, waits there if it is persistent, or goes looking again.
void Customer_Buyer::CheckSpot(bool ForceFinish) {
    eng::Engine& engine = GetEngine();
    const int32_t r = engine.GetRandom().Range(0, 100);
    if (WatchChance.Evaluate(static_cast<float>(WatchCount)) > static_cast<float>(r) && !ForceFinish) {
        Look();
        return;
    }
    const CustomerLinks& links = CustomerLinks::Of(engine);
    eng::Component* tank = targetStand.Tank.Get();
    if (tank && links.HasFish(*tank)) {
        ChooseFish(*tank);
        GoToCashier();
    } else if (tank && IsPersistant) {
        WaitAtTank(*tank);
    } else {
        Look();
    }
}

void Customer_Buyer::Look() {
    eng::Engine& engine = GetEngine();
    // Looking goes to a filled tank; a persistent buyer may wait at any open one. Without a tank
    // to look at, the buyer gives up and leaves.
    const CustomerLinks& links = CustomerLinks::Of(engine);
    CustomerSpot spot;
    // A persistent buyer asks for any open stand first and falls back to a filled tank; others ask
    // once, for a filled tank only.
    if (!links.Stand(!IsPersistant, spot) && !(IsPersistant && links.Stand(true, spot))) {
        ReleasePromise();
        GoToExit();
        return;
    }
    targetStand = spot;
    SetDestination(targetStand.Position, [this] { Watch(); });
    DesiredRot = GraphicRotation();
    // Counted when the walk starts, so the check after the first look reads the WatchChance curve
    // at 1, not 0.
    ++WatchCount;
}

void Customer_Buyer::Watch() {
    DesiredRot = targetStand.Rotation;
    PlayWatch(GetEngine().GetRandom().Range(0, 2));
}

// Acts only on a buyer standing at a tank: one that is walking, has a place in line, is waiting
// for fish or is leaving ignores the call, or it could start a second errand. LookOnce forces a
// decision after the first look.
void Customer_Buyer::WatchFinished() {
    if (!IsActiveAndEnabled() || IsMoving || IsWaitingForCashier() || IsWaiting || exiting_) return;
    CheckSpot(LookOnce);
}

void Customer_Buyer::WaitAtTank(eng::Component& tank) {
    eng::Engine& engine = GetEngine();
    // The promise goes back because a waiting buyer no longer buys a set count; OnAquariumCollect
    // gives it one fish.
    ReleasePromise();
    if (auto* a = Anim.Get(); a && a->Controller()) {
        a->SetInt("WaitIndex", engine.GetRandom().Range(0, 3));
        a->SetTrigger("Wait");
    }
    if (eng::GameObject* w = Warning.Get()) w->SetActive(true);
    const CustomerLinks& links = CustomerLinks::Of(engine);
    // IsWaiting guards the shared count, so that each Wait(1) is matched by one Wait(-1), in
    // OnAquariumCollect or OnDisable.
    if (!IsWaiting) links.Wait(1);
    IsWaiting = true;
    waitingAt_ = &tank;
    QueueRequest(tank);
}

void Customer_Buyer::QueueRequest(eng::Component& tank) {
    // The request holds a Ref and not a bare this, because the tank may answer after the buyer is
    // gone.
    CustomerLinks::Of(GetEngine()).Enqueue(tank, *this, [self = eng::Ref<Customer_Buyer>(this)] {
        if (Customer_Buyer* b = self.Get()) b->OnAquariumCollect();
    });
}

// Runs when the tank answers the queued request. The waiting state is cleared before the fish is
// taken, so OnDisable will not lower the waiting count a second time.
void Customer_Buyer::OnAquariumCollect() {
    if (!IsWaiting || !IsActiveAndEnabled()) return;
    eng::Component* tank = waitingAt_.Get();
    if (!tank) return;
    const CustomerLinks& links = CustomerLinks::Of(GetEngine());
    if (!links.HasFish(*tank)) {
        // Someone else took the fish first: keep the place in the tank's line.
        QueueRequest(*tank);
        return;
    }
    links.Wait(-1);
    IsWaiting = false;
    waitingAt_.Reset();
    if (eng::GameObject* w = Warning.Get()) w->SetActive(false);
    if (Fish* fish = links.TakeFish(*tank)) TakeFish(*fish, true);
    GoToCashier();
}

// Gives back the buyer's promised fish. BuyCount drops to 0 with it, so repeated calls from
// different exits return the promise only once.
void Customer_Buyer::ReleasePromise() {
    if (BuyCount <= 0) return;
    CustomerLinks::Of(GetEngine()).Promise(-BuyCount);
    BuyCount = 0;
}

void Customer_Buyer::ChooseFish(eng::Component& Target) {
    // Saved first, because ReleasePromise sets BuyCount to 0. The promise is returned before the
    // real fish leave the tank, and the loop stops early if the tank runs out: a want of 3 with 2
    // fish left takes 2.
    const int32_t want = BuyCount;
    ReleasePromise();
    FishPrice = 0;
    const CustomerLinks& links = CustomerLinks::Of(GetEngine());
    for (int32_t i = 0; i < want && links.HasFish(Target); ++i) {
        Fish* fish = links.TakeFish(Target);
        if (!fish) break;
        TakeFish(*fish, true);
    }
    if (VIP) Invoke("DropTip", GetEngine().GetRandom().Range(0.2f, 1.0f), [this] { DropTip(); });
}

// Puts a fish in the next carry holder, or on the buyer itself once the holders are used up. Drop
// makes it fly there and become inert on arrival; without it the fish is placed at once with a
// random turn.
void Customer_Buyer::TakeFish(Fish& fish, bool Drop) {
    eng::Engine& engine = GetEngine();
    const size_t slot = static_cast<size_t>(std::max(CurrentTankIndex, 0));
    eng::GameObject* holder = slot < Tanks.size() ? Tanks[slot].Get() : nullptr;
    eng::GameObject* parent = holder ? holder : &Object();
    if (holder) holder->SetActive(true);
    fish.ActivateCol(false);
    if (Drop) {
        fish.GoTo(
            parent, glm::vec3(0.0f), [](Item& item) { item.MakeInert(); }, FlightSizeIncrease);
    } else {
        fish.MakeInert();
        fish.Object().SetParent(parent, false);
        fish.Object().SetLocalPosition(glm::vec3(0.0f));
        fish.Object().SetLocalRotation(eng::AngleAxisDegrees(
            static_cast<float>(engine.GetRandom().Range(-180, 180)), {0.0f, 1.0f, 0.0f}));
    }
    carried_.emplace_back(&fish);
    FishLevel = fish.FishLevel;
    const ItemTypeData* catalogue = ItemData.Get();
    // Prices add up over the fish, so two fish at 10 and 15 make 25, while FishLevel and
    // PickedFish keep only the last fish's values.
    FishPrice += catalogue ? catalogue->GetPrice(fish.Type) : ItemTypeData::CataloguePrice(fish.Type);
    if (eng::GameObject* t = Tag.Get())
        t->SetPosition(parent->Position() + glm::vec3(0.0f, TagAboveHolder, 0.0f));
    ++CurrentTankIndex;
    Totals(engine).FishTaken += 1;
    if (auto* a = Anim.Get(); a && a->Controller() && a->LayerCount() > 1) a->SetLayerWeight(1, 1.0f);
    PickedFish = fish.Type;
}

void Customer_Buyer::GoToCashier() {
    Cashier* cashier = CustomerLinks::Of(GetEngine()).Desk();
    if (!cashier) {
        // A world without a desk cannot sell; the buyer leaves with nothing paid.
        GoToExit();
        return;
    }
    CustomerIndex = cashier->GetCustomerIndex();
    SetDestination(cashier->GetStandPos(CustomerIndex), [this] { WaitForCashier(); });
    // listening_ keeps the buyer to one queue listener, which WaitForCashier or OnDisable removes.
    if (!listening_) {
        queueListener_ = cashier->OnUpdateQueue.Add(this, [this] { UpdateQueuePos(); });
        listening_ = true;
    }
}

// When the line changes, asks again for the place of the same CustomerIndex and walks there; a
// buyer already paying stays put.
void Customer_Buyer::UpdateQueuePos() {
    Cashier* cashier = CustomerLinks::Of(GetEngine()).Desk();
    if (!cashier || paying_) return;
    SetDestination(cashier->GetStandPos(CustomerIndex), [this] { WaitForCashier(); });
}

// Reached on arriving at the stand, or directly from ForceCashier. The buyer stops following queue
// updates and leaves Paid to be called when the cashier serves it.
void Customer_Buyer::WaitForCashier() {
    Cashier* cashier = CustomerLinks::Of(GetEngine()).Desk();
    if (listening_ && cashier) cashier->OnUpdateQueue.Remove(queueListener_);
    listening_ = false;
    if (!cashier) return;
    cashier->WaitForCashier([self = eng::Ref<Customer_Buyer>(this)] {
        if (Customer_Buyer* b = self.Get()) b->Paid();
    });
}

void Customer_Buyer::Paid() {
    // A second call would pay and count the same fish twice.
    if (paying_) return;
    paying_ = true;
    eng::Engine& engine = GetEngine();
    CustomerLinks::Of(engine).List(*this, false);
    const int32_t total = std::max(FishPrice, 0);
    BuyerTotals& totals = Totals(engine);
    totals.Served += 1;
    totals.FishSold += CurrentTankIndex;
    totals.CashPaid += total;
    Cashier* cashier = CustomerLinks::Of(engine).Desk();
    CashStack* pile = cashier ? cashier->CashierStack.Get() : nullptr;
    // With nothing to pay, or no pile, the buyer leaves at once and no notes fly.
    if (total <= 0 || !pile) {
        if (total > 0) {
            // No pile to pay onto: the money goes straight to the wallet rather than vanish.
            if (CurrencyManager* wallet = CurrencyManager::Instance(engine))
                wallet->CollectCurrency(ItemType::Cash, Object().Position(), total, Cash::Source);
        }
        GoToExit();
        return;
    }
    // The pile counts the whole payment from now on, so a save while notes fly keeps it all.
    pile->AddIncoming(total);
    StartRoutine(PayRoutine(total, customers::NoteValue(FishPrice, CurrentTankIndex, FishLevel),
                            engine.GetRandom().Range(0.0f, 0.2f)));
}

eng::Routine Customer_Buyer::PayRoutine(int32_t total, int32_t noteValue, float firstWait) {
    co_await eng::WaitSeconds{firstWait};
    const eng::Ref<Customer_Buyer> self(this);
    for (const int32_t value : customers::PaymentNotes(total, noteValue)) {
        // The desk and pile are looked up again for each note, since either may disappear during
        // the waits.
        Cashier* cashier = CustomerLinks::Of(GetEngine()).Desk();
        CashStack* pile = cashier ? cashier->CashierStack.Get() : nullptr;
        if (!pile) break;
        const eng::Ref<CashStack> target(pile);
        Cash* note = Cash::Create(CashNote, Object().Position(), pile->GetPos(), value, [target](Cash& c) {
            if (CashStack* p = target.Get()) p->AddCash(c);
        });
        // Without a note to fly, the rest stays promised to the pile and is saved with it.
        if (!note) break;
        co_await eng::WaitSeconds{NoteInterval};
    }
    GoToExit();
}

void Customer_Buyer::ReleaseFish() {
    // The fish leave the game with the buyer: back to their pool, their holders hidden.
    for (auto& ref : carried_)
        if (Fish* f = ref.Get()) f->Deactive();
    carried_.clear();
}

// exiting_ makes WatchFinished ignore a late call and stops Begin from promising fish for a buyer
// that is already leaving.
void Customer_Buyer::GoToExit() {
    exiting_ = true;
    IsMoving = true;
    SetDestination(CustomerLinks::Of(GetEngine()).Exit(), [this] {
        ReleaseFish();
        Object().SetActive(false);
    });
}

// The tip goes straight to the wallet, not onto the cashier's pile, and a negative TipAmount
// counts as 0.
void Customer_Buyer::DropTip() {
    if (CurrencyManager* wallet = CurrencyManager::Instance(GetEngine()))
        wallet->CollectCurrency(ItemType::Cash, Object().Position(), std::max(TipAmount, 0), TipSource);
}

// Puts a buyer with its fish straight into the line without walking. Fish are attached with Drop
// false, and any destination is cleared so that no earlier walk goes on.
void Customer_Buyer::ForceCashier(const std::vector<Fish*>& fishes) {
    CurrentTankIndex = 0;
    for (Fish* f : fishes)
        if (f) TakeFish(*f, false);
    Cashier* cashier = CustomerLinks::Of(GetEngine()).Desk();
    if (!cashier) {
        GoToExit();
        return;
    }
    CustomerIndex = cashier->GetCustomerIndex();
    Place(cashier->GetStandPos(CustomerIndex));
    ClearDestination();
    IsMoving = false;
    WaitForCashier();
}

// Settles whatever the visit still owes, at whatever stage it was cut short: queue listener,
// waiting count, place in the tank's line, promise and fish. Paid has already unlisted a paying
// buyer, so only the others are unlisted here.
void Customer_Buyer::OnDisable() {
    eng::Engine& engine = GetEngine();
    if (listening_)
        if (Cashier* cashier = CustomerLinks::Of(engine).Desk())
            cashier->OnUpdateQueue.Remove(queueListener_);
    listening_ = false;
    if (IsWaiting) CustomerLinks::Of(engine).Wait(-1);
    if (eng::Component* tank = waitingAt_.Get()) CustomerLinks::Of(engine).Cancel(*tank, *this);
    waitingAt_.Reset();
    IsWaiting = false;
    ReleasePromise();
    if (!paying_) CustomerLinks::Of(engine).List(*this, false);
    ReleaseFish();
    exiting_ = false;
    paying_ = false;
    Customer::OnDisable();
}

} // namespace game
