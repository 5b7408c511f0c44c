/*
 * Keeps a pile's money as visible notes plus a plain overflow number, and pays it out to the
 * wallet. A payer announces money with AddIncoming, takes a cell from GetPos and, on landing,
 * passes the note to AddCash, which moves its value from incoming to CashAmount. OnStart sizes the
 * grid and rebuilds the saved pile through the same calls. A carrier's contact starts
 * DepleteRoutine, which pays overflow first and then takes notes off the end of Cashes, giving
 * their cells back.
 */
#include "game/cash/CashStack.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/services/ServiceLog.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyManager.h"
#include "game/ui/Setting.h"

namespace game {

namespace {
// A missing axis or a count below 1 reads as 1, so the divisions in CellOffset can't be by zero.
int32_t Cell(const std::vector<int32_t>& counts, size_t axis) {
    return axis < counts.size() ? std::max(counts[axis], 1) : 1;
}

// Adds in 64 bits and clamps to 0 and the int32 maximum, so a huge pile stops growing instead of
// wrapping to a negative amount.
int32_t Sum(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, 0, std::numeric_limits<int32_t>::max()));
}
} // namespace

void CashStack::Fields(eng::FieldVisitor& v) {
    v.Value("CellsCount", CellsCount);
    v.Value("Size", Size);
    v.Value("DepleteRate", DepleteRate);
    v.Value("NoteTemplate", NoteTemplate);
    v.Value("NoteValue", NoteValue);
}

glm::vec3 CashStack::CellOffset(int32_t i) const {
    // The index fills x first, then z, then height. In the default 4 by 10 by 5 grid, index 27 is
    // column 3, row 6 % 5 = 1 and layer 27 / 20 = 1, giving (1.75, 0.1, -0.45).
    const int32_t x = Cell(CellsCount, 0), y = Cell(CellsCount, 1), z = Cell(CellsCount, 2);
    return {Size.x / 2 + Size.x * static_cast<float>(i % x), Size.y * static_cast<float>((i / (x * z)) % y),
            -Size.z / 2 - Size.z * static_cast<float>((i / x) % z)};
}

glm::vec3 CashStack::CenterPoint() const {
    // The middle of the grid's footprint at base height; the defaults give an offset of (1.0, 0,
    // -0.75).
    return Object().Position() + glm::vec3(Size.x * static_cast<float>(Cell(CellsCount, 0)) / 2, 0.0f,
                                           -Size.z * static_cast<float>(Cell(CellsCount, 2)) / 2);
}

glm::vec3 CashStack::GetPos() {
    const glm::vec3 p = Object().Position() + CellOffset(PosIndex);
    // The index stops at the last cell, so notes sent to a full pile all aim there.
    PosIndex = std::min(PosIndex + 1, std::max(MaxCount - 1, 0));
    return p;
}

void CashStack::OnStart() {
    // Must come before Rebuild, whose loop would place no notes with a capacity of 0.
    MaxCount = Cell(CellsCount, 0) * Cell(CellsCount, 1) * Cell(CellsCount, 2);
    LevelLoad::OnSaveData().Add(this, [this] { Save(); });
    auto& prefs = GetEngine().GetPrefs();
    const std::string key = LevelLoad::WorldKey() + CashKey;
    // The key stays after reading: the next save overwrites it, and a kill before then must not
    // lose the pile.
    if (prefs.HasKey(key)) Rebuild(prefs.GetInt(key, 0));
}

void CashStack::Rebuild(int32_t saved) {
    if (saved < 0) {
        GetEngine().State<eng::ServiceLog>().Report("cash", "stored " + LevelLoad::WorldKey() + CashKey +
                                                                " was " + std::to_string(saved) +
                                                                "; read as 0");
        saved = 0;
    }
    const int32_t v = std::max(NoteValue, 1);
    // Whole notes while the pile has room, then one note with the remainder; what does not fit
    // is overflow, paid out at the next pick-up.
    int32_t left = saved;
    while (left > 0 && static_cast<int32_t>(Cashes.size()) < MaxCount) {
        // With a note value of 10, a saved 25 becomes notes of 10, 10 and 5. Start and goal are
        // the same point, so the notes appear in place and AddCash is called here directly.
        const int32_t value = std::min(left, v);
        const glm::vec3 at = GetPos();
        Cash* note = Cash::Create(NoteTemplate, at, at, value, nullptr);
        if (!note) break;
        left -= value;
        AddCash(*note);
    }
    // AddCash has counted the placed notes already; only the rest is added, to both totals,
    // because CashAmount includes overflow. A failed Create ends up here too, so its value is
    // kept.
    StoredAmount = Sum(StoredAmount, left);
    CashAmount = Sum(CashAmount, left);
}

void CashStack::AddIncoming(int32_t amount) {
    if (amount > 0) IncomingAmount = Sum(IncomingAmount, amount);
}

void CashStack::AddCash(Cash& note) {
    const int32_t value = std::max(note.Value, 0);
    if (static_cast<int32_t>(Cashes.size()) < MaxCount) {
        Cashes.emplace_back(&note);
    } else {
        // A full pile hides the note but keeps its value as overflow.
        StoredAmount = Sum(StoredAmount, value);
        note.Object().SetActive(false);
    }
    CashAmount = Sum(CashAmount, value);
    // A landing shifts value between the two totals: 50 on the pile with 30 incoming becomes 60
    // and 20, and SavedValue stays 80. The floor covers notes that were never announced, such as
    // rebuilt ones.
    IncomingAmount = std::max(IncomingAmount - value, 0);
    if (promptShowing_) {
        promptcashAmount = Sum(promptcashAmount, value);
        OnPrompt.Invoke(promptcashAmount);
    }
}

int32_t CashStack::SavedValue() const {
    return Sum(CashAmount, IncomingAmount);
}

void CashStack::Save() {
    GetEngine().GetPrefs().SetInt(LevelLoad::WorldKey() + CashKey, SavedValue());
}

void CashStack::OnTriggerEnter(eng::Collider& other) {
    if (other.Object().CompareTag("Carrier")) Deplete();
}

void CashStack::OnTriggerStay(eng::Collider& other) {
    // Contact is checked continuously, so notes that land after the pile was emptied are picked up
    // while the carrier is still there.
    if (other.Object().CompareTag("Carrier")) Deplete();
}

void CashStack::Deplete() {
    if (IsDepleting() || Cashes.empty()) return;
    Setting::Vibrate(GetEngine(), HapticMs);
    // Set before the routine starts, because the routine replaces it with running totals.
    promptcashAmount = CashAmount;
    CurrentDeplete = StartRoutine(DepleteRoutine());
    Invoke("SpawnPrompt", PopupDelay, [this] { ShowPrompt(); });
}

void CashStack::ShowPrompt() {
    if (promptShowing_) return;
    promptShowing_ = true;
    OnPrompt.Invoke(promptcashAmount);
}

eng::Routine CashStack::DepleteRoutine() {
    eng::Engine& engine = GetEngine();
    int32_t spent = 0;
    const float k = std::clamp(static_cast<float>(Cashes.size()) / FastPileCount, 0.0f, 1.0f);
    // Goes from DepleteRate for a small pile to half of it at FastPileCount notes: 150 notes give
    // k = 0.5 and 0.0375 s per note by default. It is fixed at the start and doesn't slow as the
    // pile shrinks.
    const float rate = DepleteRate + (DepleteRate * 0.5f - DepleteRate) * k;
    if (StoredAmount > 0) {
        if (CurrencyManager* wallet = CurrencyManager::Instance(engine))
            wallet->CollectCurrency(ItemType::Cash, Object().Position(), StoredAmount, Cash::Source);
        CashAmount = std::max(CashAmount - StoredAmount, 0);
        StoredAmount = 0;
    }
    for (;;) {
        // Notes hidden by anything else (a world going inert) are no longer on the pile.
        while (!Cashes.empty() && !Cashes.back())
            Cashes.pop_back();
        if (Cashes.empty()) break;
        Cash* note = Cashes.back().Get();
        Cashes.pop_back();
        PosIndex = std::max(PosIndex - 1, 0);
        // Read before Collect, which switches the note off.
        const int32_t value = note->Value;
        note->Collect();
        CashAmount = std::max(CashAmount - value, 0);
        spent = Sum(spent, CurrencyManager::ApplyCashMultiplier(engine, value));
        // The pop-up shows money already paid plus what remains, both multiplied. Three notes of
        // 10 under a doubling multiplier give 20 + 40 after the first note, so the total holds
        // steady unless new notes land.
        promptcashAmount = Sum(spent, CurrencyManager::ApplyCashMultiplier(engine, CashAmount));
        if (promptShowing_) OnPrompt.Invoke(promptcashAmount);
        if (rate > 0.0f) {
            float waited = 0.0f;
            // Waits in whole frames, so a positive rate takes at most one note per frame: 0.05 s
            // at 0.016 s frames means four frames. A rate of 0 collects the pile without a pause.
            while (waited < rate) {
                co_await eng::EndOfFrame{};
                waited += engine.GetTime().delta;
            }
        }
    }
    promptShowing_ = false;
    FullDeplete();
}

} // namespace game
