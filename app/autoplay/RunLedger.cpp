#include "app/autoplay/RunLedger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/HookOrder.h"
#include "engine/services/Analytics.h"
#include "game/aquarium/Aquarium.h"
#include "game/cash/CashArea.h"
#include "game/core/LevelLoad.h"
#include "game/customers/Customer_Buyer.h"
#include "game/economy/CurrencyManager.h"
#include "game/player/PlayerController.h"

namespace app::autoplay {

namespace {

constexpr int kUnlockScanInterval = 6;  // frames; an unlock is dated to a tenth of a second
constexpr int kSettleFrames = 120;      // a world's saved things are back within two seconds
constexpr uint64_t kRescanFrames = 120; // tanks and pads the game adds are found within two seconds

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

int64_t Whole(const std::optional<float>& v) {
    return v ? static_cast<int64_t>(std::llround(*v)) : 0;
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Text(const std::string& s) {
        const uint64_t n = s.size();
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
};

int WorldNumber() {
    const int index = game::LevelLoad::CurrentSceneIndex();
    return game::LevelLoad::IsWorldSceneIndex(index) ? index - 1 : 0;
}

} // namespace

RunLedger::RunLedger(eng::Engine& engine) : engine_(engine) {
    hook_ = engine_.AddPhaseHook(eng::Phase::FrameEnd, "autoplay.ledger", eng::hook_order::kAfterEngine,
                                 [this](float dt) { FrameEnd(dt); });
}

RunLedger::~RunLedger() {
    engine_.RemovePhaseHook(hook_);
    if (game::PlayerController* p = player_.Get()) p->OnCatch.Remove(catchListener_);
}

void RunLedger::Fail(const std::string& what) {
    if (!failure_.empty()) return;
    failure_ = "frame " + std::to_string(figures_.frames) + ": " + what;
    if (onFailure) onFailure(failure_);
}

void RunLedger::FrameEnd(float dt) {
    ++figures_.frames;
    figures_.seconds += dt;
    figures_.customersServed = game::Customer_Buyer::Totals(engine_).Served;
    CheckWallet();
    CheckFish();
    if (figures_.frames % kUnlockScanInterval == 0) WatchUnlocks();
}

void RunLedger::CheckWallet() {
    // Money records the game released since the last frame, by running number: memory keeps only
    // the recent events, and a record dropped before it was read would break the books unseen.
    const auto& events = engine_.State<eng::Analytics>().Events();
    if (const uint64_t missed = events.MissedSince(eventsRead_))
        Fail(std::to_string(missed) + " analytics events were dropped before the books read them");
    for (const eng::AnalyticsEvent& e : events.Since(eventsRead_)) {
        if (e.type != eng::AnalyticsEvent::Type::Design) continue;
        if (StartsWith(e.name, "Cash_Picked:")) releasedEarned_ += Whole(e.value);
        if (StartsWith(e.name, "Money_Spent:")) releasedSpent_ += Whole(e.value);
    }
    eventsRead_ = events.Total();

    game::CurrencyManager* wallet = game::CurrencyManager::Instance(engine_);
    const game::Currency* cash = wallet ? wallet->Find(game::ItemType::Cash) : nullptr;
    if (!cash) {
        // No wallet between worlds: the last one released its open batches as it went.
        openEarned_ = openSpent_ = 0;
        return;
    }
    // A wallet releases its open batches when it goes (a world change), so a new wallet's books
    // start from the released records alone.
    const int64_t openEarned = wallet->CashPickUpEvent.TotalAmount;
    const int64_t openSpent = wallet->CashSpendEvent.TotalAmount;
    const int64_t balance = static_cast<int64_t>(cash->Amount()) + cash->Pending();
    const int64_t earned = releasedEarned_ + openEarned;
    const int64_t spent = releasedSpent_ + openSpent;

    if (!(wallet_ == wallet)) {
        const int64_t offset = balance - (earned - spent);
        if (walletSeen_ && offset < walletOffset_)
            Fail("cash lost on entering a world: " + std::to_string(walletOffset_ - offset));
        // A world's first entry tops the wallet up: money that entered it.
        if (walletSeen_ && offset > walletOffset_) figures_.cashEarned += offset - walletOffset_;
        if (!walletSeen_) walletOffset_ = offset;
        walletOffset_ = std::max(walletOffset_, offset);
        walletSeen_ = true;
        wallet_ = wallet;
    }
    openEarned_ = openEarned;
    openSpent_ = openSpent;

    if (cash->Amount() < 0 || cash->Pending() < 0)
        Fail("cash is negative: " + std::to_string(cash->Amount()) + " shown, " +
             std::to_string(cash->Pending()) + " flying");
    if (balance != walletOffset_ + earned - spent)
        Fail("wallet " + std::to_string(balance) + " is not start " + std::to_string(walletOffset_) +
             " + earned " + std::to_string(earned) + " - spent " + std::to_string(spent));
}

void RunLedger::CheckFish() {
    game::PlayerController* player = game::PlayerController::Instance(engine_);
    if (!player || !player->HasStarted()) return; // the saved pack is read at start
    // Where caught fish can be: in the pack, in a tank (flying in included), in a buyer's hands,
    // or sold; the last two are what buyers took out of tanks.
    int64_t inTanks = 0;
    for (const game::Aquarium* tank : tanks_.Fixed(engine_, figures_.frames, kRescanFrames))
        if (tank->HasStarted()) inTanks += tank->FishCount();
    const int64_t taken = game::Customer_Buyer::Totals(engine_).FishTaken;
    const int64_t pack = player->InventoryItems;
    const int64_t held = pack + inTanks + taken;
    if (!(player_ == player)) {
        // A player came (a world was entered). What the world holds comes back from the save over
        // its first moments (buyers at the desk get their fish back after the tanks fill), so the
        // count starts once that has settled.
        if (game::PlayerController* old = player_.Get()) old->OnCatch.Remove(catchListener_);
        player_ = player;
        pouredBefore_ = figures_.fishPoured;
        settleFrames_ = kSettleFrames;
        catchListener_ = player->OnCatch.Add([this](game::ItemType) {
            ++caughtHere_;
            ++figures_.fishCaught;
        });
    }
    if (settleFrames_ > 0) {
        if (--settleFrames_ > 0) return;
        packBase_ = pack;
        heldBase_ = held;
        caughtHere_ = 0;
    }
    figures_.fishPoured = pouredBefore_ + std::max<int64_t>(packBase_ + caughtHere_ - pack, 0);
    if (pack < 0 || inTanks < 0) Fail("a negative fish count: pack " + std::to_string(pack));
    if (held != heldBase_ + caughtHere_)
        Fail("fish unaccounted for: pack " + std::to_string(pack) + ", tanks " + std::to_string(inTanks) +
             ", taken by buyers " + std::to_string(taken) + "; held at entry " + std::to_string(heldBase_) +
             " and caught since " + std::to_string(caughtHere_));
}

void RunLedger::WatchUnlocks() {
    for (const game::CashArea* pad : pads_.Fixed(engine_, figures_.frames, kRescanFrames)) {
        if (!pad->HasStarted()) continue;
        const uint64_t id = IdOf(*pad);
        auto it = padsSeen_.find(id);
        if (!pad->Closed) {
            if (it == padsSeen_.end()) padsSeen_.emplace(id, false);
            continue;
        }
        // Closed after being seen open in this run: paid now, not at an earlier run.
        if (it != padsSeen_.end() && !it->second) {
            it->second = true;
            figures_.unlockTimes.push_back(std::round(figures_.seconds * 10.0) / 10.0);
        }
    }
}

nlohmann::ordered_json RunLedger::Report(const eng::Prefs& prefs) const {
    nlohmann::ordered_json r;
    r["seconds"] = std::round(figures_.seconds * 100.0) / 100.0;
    r["frames"] = figures_.frames;
    r["world"] = WorldNumber();
    const game::PlayerController* player = player_.Get();
    r["fishing_level"] =
        player ? player->FishingLevel : prefs.GetInt(game::PlayerController::FishingLevelKey, 0);
    r["cash"] = prefs.GetInt("Currency_Cash", 0);
    r["gems"] = prefs.GetInt("Currency_Gem", 0);
    r["fish_caught"] = figures_.fishCaught;
    r["fish_poured"] = figures_.fishPoured;
    r["customers_served"] = figures_.customersServed;
    r["cash_earned"] = figures_.cashEarned + releasedEarned_ + openEarned_;
    r["cash_spent"] = figures_.cashSpent + releasedSpent_ + openSpent_;
    r["spots_unlocked"] = figures_.unlockTimes.size();
    r["unlock_times"] = figures_.unlockTimes;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash(prefs)));
    r["state_hash"] = hash;
    if (!failure_.empty()) r["failure"] = failure_;
    return r;
}

bool IsRunLocalKey(const std::string& key) {
    // The day of the first start and which retention days were reported follow the device's
    // calendar, not the play.
    return key.rfind("Retention", 0) == 0;
}

namespace {

// A date and time as the store keeps it ("2026-12-25T07:45:54.474"): the device clock's.
bool IsDateText(const std::string& s) {
    auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    return s.size() >= 16 && digit(0) && digit(1) && digit(2) && digit(3) && s[4] == '-' && digit(5) &&
           digit(6) && s[7] == '-' && digit(8) && digit(9) && s[10] == 'T';
}

} // namespace

uint64_t StateHash(const eng::Prefs& prefs) {
    std::vector<eng::PrefEntry> entries = prefs.Entries();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    Fnv f;
    for (const auto& e : entries) {
        if (IsRunLocalKey(e.key)) continue;
        if (const auto* date = std::get_if<std::string>(&e.value); date && IsDateText(*date)) continue;
        f.Text(e.key);
        const auto kind = static_cast<uint8_t>(e.Kind());
        f.Bytes(&kind, 1);
        if (const auto* i = std::get_if<int32_t>(&e.value)) {
            f.Bytes(i, sizeof *i);
        } else if (const auto* v = std::get_if<float>(&e.value)) {
            uint32_t bits = 0;
            std::memcpy(&bits, v, sizeof bits);
            f.Bytes(&bits, sizeof bits);
        } else if (const auto* s = std::get_if<std::string>(&e.value)) {
            f.Text(*s);
        }
    }
    return f.h;
}

bool WriteReport(const nlohmann::ordered_json& report, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the report " + path;
        return false;
    }
    out << report.dump(2) << '\n';
    out.flush();
    if (!out) {
        error = "cannot write the report " + path;
        return false;
    }
    return true;
}

} // namespace app::autoplay
