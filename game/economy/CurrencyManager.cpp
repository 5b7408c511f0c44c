/*
 * Holds the balances in Datas, with currencies_ mapping a type to its entry. Money comes in by two
 * steps: CollectCurrency raises pending_ and starts an icon, and OnCollected later moves the sum
 * to amount_ through Add. Spend takes from amount_ alone, while Save writes both parts as one
 * total. OnCreate has to run first, since it fills currencies_; until then Find gives nullptr, and
 * both gains and spending are refused. Named movements also go into four batches that OnUpdate
 * releases after a quiet interval.
 */
#include "game/economy/CurrencyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/AssetFields.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceLog.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AnalyticsNames.h"
#include "game/core/ClassInstance.h"
#include "game/core/LevelLoad.h"
#include "game/core/Pool.h"
#include "game/core/SaveData.h"
#include "game/ui/Setting.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr int32_t kMaxBalance = std::numeric_limits<int32_t>::max();

// Lives in the engine's state rather than in the wallet, so the static multiplier functions need
// no wallet instance.
struct CashMultiplierState {
    float value = 1.0f;
};

// Sums in 64 bits and clamps to the balance range, so 2147483640 + 100 gives 2147483647 instead of
// wrapping negative.
int32_t SaturatingAdd(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, 0, kMaxBalance));
}
} // namespace

void Currency::Fields(eng::FieldVisitor& v) {
    v.Enum("Type", Type, ItemTypeNames());
    v.Value("StartAmount", StartAmount);
    eng::FieldRef(v, "CollectPoint", CollectPoint);
    v.Value("TabTemplate", TabTemplate);
    v.Value("TabIndex", TabIndex);
}

CurrencyManager* CurrencyManager::Instance(eng::Engine& engine) {
    return ClassInstance<CurrencyManager>::Get(engine);
}

float CurrencyManager::CashMultiplier(eng::Engine& engine) {
    return engine.State<CashMultiplierState>().value;
}

void CurrencyManager::SetCashMultiplier(eng::Engine& engine, float value) {
    engine.State<CashMultiplierState>().value = value;
}

// Percentages add up and do not compound: 20 twice on a multiplier of 1 gives 1.4, not 1.44.
void CurrencyManager::AddCashMultiplier(eng::Engine& engine, int Percentage) {
    engine.State<CashMultiplierState>().value += static_cast<float>(Percentage) / 100.0f;
}

int32_t CurrencyManager::ApplyCashMultiplier(eng::Engine& engine, int32_t amount) {
    // Boosts add whole percentages, so the multiplier is read back to a thousandth: 1 + 0.2 + 0.2 in
    // floats is 1.3999999, and 10 notes of it must still collect 14, not 13.
    const double m = std::round(static_cast<double>(CashMultiplier(engine)) * 1000.0) / 1000.0;
    // The small nudge guards products that land just under a whole number: 100 * 1.15 is
    // 114.99999999999999 in doubles and would otherwise be cut to 114.
    const double v = std::trunc(static_cast<double>(amount) * m + 1e-9);
    // Clamped before the cast, because converting an out-of-range double to int32_t is undefined.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

void CurrencyManager::Fields(eng::FieldVisitor& v) {
    v.List("Datas", Datas);
    v.Value("Currencies_UI", Currencies_UI);
    eng::FieldAsset(v, "ItemData", ItemData);
    v.Value("MaxInterval", MaxInterval);
}

// The pointer leads into Datas, so it holds only as long as that vector is not resized.
Currency* CurrencyManager::Find(ItemType type) {
    auto it = currencies_.find(type);
    return it == currencies_.end() ? nullptr : &Datas[it->second];
}

const Currency* CurrencyManager::Find(ItemType type) const {
    auto it = currencies_.find(type);
    return it == currencies_.end() ? nullptr : &Datas[it->second];
}

// Defaults to true, so a world with no stored flag is still due its top-up.
bool CurrencyManager::CashCheck() const {
    return SaveData::GetBool(GetEngine().GetPrefs(), LevelLoad::WorldKey() + CashCheckSuffix, true);
}

void CurrencyManager::SetCashCheck(bool value) {
    SaveData::SetBool(GetEngine().GetPrefs(), LevelLoad::WorldKey() + CashCheckSuffix, value);
}

double CurrencyManager::Now() const {
    return GetEngine().GetTime().time;
}

void CurrencyManager::OnCreate() {
    eng::Engine& engine = GetEngine();
    ClassInstance<CurrencyManager>::Set(*this);
    currencies_.clear();
    SetCashMultiplier(engine, 1.0f);

    for (size_t i = 0; i < Datas.size(); ++i) {
        Currency& c = Datas[i];
        // Two entries of one type would share a save key; the first keeps it and the later one is
        // neither loaded nor saved.
        if (currencies_.count(c.Type)) {
            engine.State<eng::ServiceLog>().Report("wallet", "two currencies of type " +
                                                                 std::string(ItemTypeName(c.Type)) +
                                                                 "; the later one is ignored");
            continue;
        }
        Load(c);
        currencies_[c.Type] = i;
    }

    // Runs after the loads, since it compares the loaded balance: 40 cash becomes 100, 250 stays.
    // The flag is cleared in both cases, so a player who later spends down to 40 gets no second
    // top-up.
    if (!LevelLoad::IsOverWorld() && CashCheck()) {
        if (Currency* cash = Find(ItemType::Cash); cash && cash->amount_ < MinimumWorldCash) {
            cash->amount_ = MinimumWorldCash;
            if (!cash->Tab) CreateTab(*cash);
            if (CurrencyTab* tab = cash->Tab.Get()) tab->Show(cash->amount_);
            cash->OnCurrencyUpdate.Invoke();
            Save(*cash);
        }
        SetCashCheck(false);
    }

    LevelLoad::OnSaveData().Add(this, [this] { SaveAll(); });
    eng::Engine* e = &engine;
    // Captures the engine and not the wallet, as resetting the multiplier needs nothing else.
    LevelLoad::OnSceneChange().Add(this, [e] { SetCashMultiplier(*e, 1.0f); });

    // Builds the handler that turns a finished batch into an event such as "Cash_Picked:12:Tunnel"
    // for level 12. The level is read at release, not when the money moved.
    auto release = [e](const char* prefix) {
        return [e, prefix](int32_t amount, const std::string& name) {
            const int level = UIManager::PlayerFishingLevel(*e);
            e->State<eng::Analytics>().DesignEvent(prefix + std::to_string(level) + ":" + name,
                                                   static_cast<float>(amount));
        };
    };
    // MaxInterval is copied into the batches here, so changing the wallet's field afterwards does
    // not reach them.
    CashSpendEvent = Hoarder(MaxInterval, release("Money_Spent:"));
    CashPickUpEvent = Hoarder(MaxInterval, release("Cash_Picked:"));
    GemSpendEvent = Hoarder(MaxInterval, release("Gem_Spent:"));
    GemPickupEvent = Hoarder(MaxInterval, release("Gem_Picked:"));
}

void CurrencyManager::OnUpdate() {
    const double now = Now();
    CashSpendEvent.Update(now);
    CashPickUpEvent.Update(now);
    GemSpendEvent.Update(now);
    GemPickupEvent.Update(now);
}

void CurrencyManager::OnDestroy() {
    // The open batches go out now: a wallet leaves with its world, and the money of its last
    // second would otherwise never reach analytics.
    CashSpendEvent.ReleaseNow();
    CashPickUpEvent.ReleaseNow();
    GemSpendEvent.ReleaseNow();
    GemPickupEvent.ReleaseNow();
    ClassInstance<CurrencyManager>::Clear(*this);
}

// The key's presence, not its value, tells whether the currency was ever held: a stored 0 still
// gets a tab, while a missing key falls back to StartAmount and gets one only when that is
// positive.
void CurrencyManager::Load(Currency& c) {
    auto& prefs = GetEngine().GetPrefs();
    const std::string key = c.SaveKey();
    if (prefs.HasKey(key)) {
        int32_t stored = prefs.GetInt(key, 0);
        if (stored < 0) {
            GetEngine().State<eng::ServiceLog>().Report("wallet", "stored " + key + " was " +
                                                                      std::to_string(stored) + "; read as 0");
            stored = 0;
        }
        c.amount_ = stored;
        CreateTab(c);
    } else {
        c.amount_ = std::max(c.StartAmount, 0);
        if (c.StartAmount > 0) CreateTab(c);
    }
    // Whatever was flying at the last save is already part of the stored total.
    c.pending_ = 0;
}

// Leaves Tab unset when there is no template or the pooled object is no CurrencyTab, so callers
// must test Tab before use.
void CurrencyManager::CreateTab(Currency& c) {
    if (c.TabTemplate.empty()) return;
    auto* tab = dynamic_cast<CurrencyTab*>(Pool::Of(c.TabTemplate).Get(&Object(), false));
    if (!tab) return;
    c.Tab = tab;
    tab->Place();
    tab->Object().SetSiblingIndex(c.TabIndex);
    if (ItemData) tab->SetIcon(ItemData->GetIcon(c.Type));
    tab->Show(c.amount_);
}

void CurrencyManager::Add(Currency& c, int32_t n) {
    if (n <= 0) return;
    c.amount_ = SaturatingAdd(c.amount_, n);
    // The first gain is written at once. Its tab may already exist: a collect icon needs the tab
    // to fly to.
    if (!c.Tab) CreateTab(c);
    if (!GetEngine().GetPrefs().HasKey(c.SaveKey())) Save(c);
    if (CurrencyTab* tab = c.Tab.Get()) {
        tab->Show(c.amount_);
        tab->Pop();
    }
    c.OnCurrencyUpdate.Invoke();
}

// With 50 landed and 20 still flying this writes 70. A total of 0 never creates a key, so an
// untouched currency still starts from StartAmount next time.
void CurrencyManager::Save(Currency& c) {
    auto& prefs = GetEngine().GetPrefs();
    const std::string key = c.SaveKey();
    const int32_t total = SaturatingAdd(c.amount_, c.pending_);
    if (prefs.HasKey(key) || total > 0) prefs.SetInt(key, total);
}

void CurrencyManager::SaveAll() {
    for (const auto& [type, index] : currencies_)
        Save(Datas[index]);
}

bool CurrencyManager::Has(ItemType type, int32_t Amount) const {
    const Currency* c = Find(type);
    return c && c->amount_ >= Amount;
}

int32_t CurrencyManager::GetAmount(ItemType type) const {
    const Currency* c = Find(type);
    return c ? c->amount_ : 0;
}

bool CurrencyManager::Spend(ItemType type, int32_t Amount, const std::string& Name) {
    Currency* c = Find(type);
    // Every check comes before the first change, so a refused spend leaves no trace. A negative
    // amount would add money, and pending gains do not count as spendable.
    if (!c || Amount < 0 || c->amount_ < Amount) return false;
    c->amount_ -= Amount;
    if (CurrencyTab* tab = c->Tab.Get()) {
        tab->Show(c->amount_);
        tab->Pop();
    }
    c->OnCurrencyUpdate.Invoke();
    // A spend without a name succeeds but is left out of analytics.
    if (Name.empty()) return true;
    if (type == ItemType::Gem)
        GemSpendEvent.Add(Amount, Name, Now());
    else if (type == ItemType::Cash)
        CashSpendEvent.Add(Amount, Name, Now());
    return true;
}

// Prefers the set CollectPoint, then the tab. A missing tab is created even at balance 0, so that
// the first icon has a target.
glm::vec3 CurrencyManager::CollectPointOf(Currency& c) {
    UIManager* hub = UIManager::Instance(GetEngine());
    if (!hub) return glm::vec3(0.0f);
    if (eng::GameObject* point = c.CollectPoint.Get()) return hub->CanvasPointOf(*point);
    if (!c.Tab) CreateTab(c);
    if (CurrencyTab* tab = c.Tab.Get()) return hub->CanvasPointOf(tab->CollectPoint());
    return glm::vec3(0.0f);
}

void CurrencyManager::CollectCurrency(ItemType type, const glm::vec3& pos, int32_t Amount,
                                      const std::string& Name) {
    Currency* c = Find(type);
    if (!c) return;
    const int32_t gain = std::max(Amount, 0);
    // Raised before the icon starts, so a save during the flight counts the gain. Without a
    // UIManager, arrive runs within this call and takes it off again.
    c->pending_ += gain;
    eng::Ref<CurrencyManager> self(this);
    // Holds a Ref, so an icon that lands after the wallet is gone does nothing.
    auto arrive = [self](ItemType t, int32_t value) {
        if (CurrencyManager* wallet = self.Get()) wallet->OnCollected(t, value);
    };
    UIManager* hub = UIManager::Instance(GetEngine());
    Collectible_UI* icon =
        hub ? hub->SpawnUIItem(Currencies_UI, pos, CollectPointOf(*c), arrive, type, gain) : nullptr;
    if (icon && ItemData) icon->SetPicture(ItemData->GetIcon(type));
    if (!hub) arrive(type, gain); // nowhere to fly: the gain lands at once
    if (gain <= 0) return;
    if (type == ItemType::Gem)
        GemPickupEvent.Add(gain, Name, Now());
    else if (type == ItemType::Cash)
        CashPickUpEvent.Add(gain, Name, Now());
}

void CurrencyManager::OnCollected(ItemType type, int32_t amount) {
    Currency* c = Find(type);
    if (!c) return;
    // Taken off before Add, which may save: on a first gain of 20 the reverse order would write
    // 40.
    c->pending_ = std::max<int64_t>(c->pending_ - amount, 0);
    Setting::Vibrate(GetEngine(), CollectHapticMs);
    Add(*c, amount);
}

// An unknown type drops the action silently, and so does a call made before OnCreate has filled
// currencies_.
void CurrencyManager::AddForUpdate(ItemType type, std::function<void()> action,
                                   const eng::Handleable* owner) {
    if (Currency* c = Find(type)) c->OnCurrencyUpdate.Add(owner, std::move(action));
}

void CurrencyManager::RemoveFromUpdate(ItemType type, const eng::Handleable* owner) {
    if (Currency* c = Find(type)) c->OnCurrencyUpdate.RemoveOwner(owner);
}

} // namespace game
