/*
 * Tracks fish, tanks, buyers and the watch queue for one engine, and carries waiting customers
 * over from one session to the next. Tanks, buyers and the queue report changes through static
 * functions that work on a shared Statics, so those work without a manager in the scene. When the
 * save event fires, BuildSaveData turns the live buyers into a record, ToJson makes it text and
 * SaveData stores it under the world's key. After a start, LateStart reads that text, FromJson
 * repairs it, and OnLoadCustomers hands it on. Listeners must be attached before LateStart runs,
 * since it fires the event once.
 */
#include "game/customers/CustomerManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"
#include "game/aquarium/Aquarium.h"
#include "game/core/ClassInstance.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"

namespace game {

namespace {

constexpr int32_t kMaxSavedFish = 99;     // a buyer never carries more than this many fish
constexpr int32_t kMaxSavedWatchers = 4;  // the writer stores at most 4
constexpr int32_t kMaxSavedEntries = 100; // cashier queues are short; more is a damaged record

// A null list means the caller wants no report; the repair being described takes place either way.
void Note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// The parser keeps 2.0 as a floating-point number, so it gives nothing here, just as a string or a
// boolean does.
std::optional<int64_t> WholeNumber(const nlohmann::ordered_json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) return j.get<int64_t>();
    return std::nullopt;
}

// Keeps the order of the list and skips tanks that are gone, without pruning the list itself. The
// result holds raw pointers checked only at this moment, so use it at once and do not store it.
template <class T> std::vector<T*> LiveTanks(const std::vector<eng::Ref<T>>& refs) {
    std::vector<T*> out;
    for (const auto& r : refs)
        if (T* t = r.Get()) out.push_back(t);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The saved record

std::string CustomerData::ToJson() const {
    // Starting from an explicit array makes an empty list come out as [] instead of null, which
    // FromJson would report as not being a list.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const CustomerSaveData& c : CashierCustomers) {
        nlohmann::ordered_json e;
        // The kind is stored as its enum number, so renumbering ItemType would change the meaning
        // of records already saved.
        e["type"] = static_cast<int32_t>(c.type);
        e["Count"] = c.Count;
        e["IsVIP"] = c.IsVIP;
        entries.push_back(std::move(e));
    }
    nlohmann::ordered_json j;
    j["CashierCustomers"] = std::move(entries);
    j["BuyerInWay"] = BuyerInWay;
    j["WatcherCount"] = WatcherCount;
    return j.dump();
}

// Damage is contained at the lowest level possible: a bad entry costs that entry, a bad list costs
// the list, and only text that is no JSON object gives nullopt. A missing key keeps its default
// and is not reported.
std::optional<CustomerData> CustomerData::FromJson(const std::string& text,
                                                   std::vector<std::string>* problems) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Note(problems, "saved customers are not a JSON object; none restored");
        return std::nullopt;
    }
    CustomerData data;
    if (auto it = j.find("CashierCustomers"); it != j.end()) {
        if (!it->is_array()) {
            Note(problems, "CashierCustomers is not a list; no buyer restored at the cashier");
        } else {
            for (const auto& e : *it) {
                // The limit counts entries kept, not entries read, so dropped ones use up no room.
                // Breaking out here also leaves one note instead of one for each surplus entry.
                if (static_cast<int32_t>(data.CashierCustomers.size()) >= kMaxSavedEntries) {
                    Note(problems, "more than " + std::to_string(kMaxSavedEntries) +
                                       " cashier buyers; the rest dropped");
                    break;
                }
                if (!e.is_object()) {
                    Note(problems, "a cashier buyer is not an object; dropped");
                    continue;
                }
                const auto type = e.contains("type") ? WholeNumber(e["type"]) : std::nullopt;
                // The comparison is made in 64 bits before the cast below. Cast first, 4294967300
                // would wrap to 4 and could pass for a real kind.
                if (!type || *type <= static_cast<int32_t>(ItemType::Cash) || *type >= kItemTypeCount ||
                    *type == static_cast<int32_t>(ItemType::Gem)) {
                    Note(problems, "a cashier buyer holds no fish kind; dropped");
                    continue;
                }
                const auto count = e.contains("Count") ? WholeNumber(e["Count"]) : std::nullopt;
                // A missing count, a fraction and a count of zero or less all end here, because a
                // buyer at the cashier must have fish to pay for.
                if (!count || *count <= 0) {
                    Note(problems, "a cashier buyer holds no fish; dropped");
                    continue;
                }
                CustomerSaveData c;
                c.type = static_cast<ItemType>(*type);
                // The minimum is taken before narrowing to 32 bits, so a huge count cannot wrap. A
                // count of 250 becomes 99 with a note, while 99 itself passes without one.
                c.Count = static_cast<int32_t>(std::min<int64_t>(*count, kMaxSavedFish));
                if (*count > kMaxSavedFish)
                    Note(problems, "a cashier buyer's fish count was cut to the most a buyer holds");
                // The VIP flag is not worth losing a buyer over: when missing it stays false
                // without a note, and when of the wrong type it is reported but the buyer is kept.
                if (e.contains("IsVIP")) {
                    if (e["IsVIP"].is_boolean())
                        c.IsVIP = e["IsVIP"].get<bool>();
                    else
                        Note(problems, "a cashier buyer's VIP flag is not true or false; read as false");
                }
                data.CashierCustomers.push_back(c);
            }
        }
    }
    // Reads one top-level number and forces it into 0..max. With a max of 4, a stored 7 becomes 4
    // and -2 becomes 0, both with a note; a missing key is 0 without one.
    auto readCount = [&](const char* name, int32_t max) {
        auto it = j.find(name);
        if (it == j.end()) return 0;
        const auto n = WholeNumber(*it);
        if (!n) {
            Note(problems, std::string(name) + " is not a whole number; read as 0");
            return 0;
        }
        if (*n < 0 || *n > max) Note(problems, std::string(name) + " out of range; brought into range");
        return static_cast<int32_t>(std::clamp<int64_t>(*n, 0, max));
    };
    data.BuyerInWay = readCount("BuyerInWay", kMaxSavedEntries);
    data.WatcherCount = readCount("WatcherCount", kMaxSavedWatchers);
    return data;
}

// ---------------------------------------------------------------------------------------------
// Class-wide values

CustomerManager* CustomerManager::Instance(eng::Engine& engine) {
    return ClassInstance<CustomerManager>::Get(engine);
}

// Every static function here reaches the values through this one, so the first use of any of them
// also registers the scene reset. The flag is raised before registering, so a call back into
// Static during registration would not register again.
CustomerManager::Statics& CustomerManager::Static(eng::Engine& engine) {
    Statics& s = engine.State<Statics>();
    if (!s.resetRegistered) {
        // The values belong to one world scene, with or without a manager in it.
        s.resetRegistered = true;
        eng::Engine* e = &engine;
        LevelLoad::RegisterSceneReset("CustomerManager", [e] { ResetStatic(*e); });
    }
    return s;
}

int32_t CustomerManager::FishCount(eng::Engine& engine) {
    return Static(engine).FishCount;
}

int32_t CustomerManager::FishRequestCount(eng::Engine& engine) {
    return Static(engine).FishRequestCount;
}

void CustomerManager::SetFishRequestCount(eng::Engine& engine, int32_t count) {
    Static(engine).FishRequestCount = std::max(0, count);
}

// A negative delta gives promises back. The floor forgets any excess: 2 promised with a delta of
// -5 gives 0, and a later +1 gives 1.
void CustomerManager::AddFishRequest(eng::Engine& engine, int32_t delta) {
    auto& s = Static(engine);
    s.FishRequestCount = std::max(0, s.FishRequestCount + delta);
}

int32_t CustomerManager::BuyerTotalLimit(eng::Engine& engine) {
    return Static(engine).BuyerTotalLimit;
}

int32_t CustomerManager::LegendaryAquariumLimit(eng::Engine& engine) {
    return Static(engine).LegendaryAquariumLimit;
}

void CustomerManager::SetLegendaryAquariumLimit(eng::Engine& engine, int32_t limit) {
    Static(engine).LegendaryAquariumLimit = std::max(0, limit);
}

// Hands out the counter itself for callers to change in place. Unlike the fish counters it gets no
// floor at 0 here, so callers must keep their ups and downs paired; the same goes for BuyerWait.
int32_t& CustomerManager::WatcherCount(eng::Engine& engine) {
    return Static(engine).WatcherCount;
}

int32_t& CustomerManager::BuyerWait(eng::Engine& engine) {
    return Static(engine).BuyerWait;
}

int32_t CustomerManager::AvailableFishCount(eng::Engine& engine) {
    const auto& s = Static(engine);
    return s.FishCount - s.FishRequestCount;
}

// Needs both an unpromised fish and a free buyer place. The limit starts at 0, so no buyer is
// allowed before IncreaseBuyerLimit has run; after one call it is 3, which admits a buyer while
// two are alive but not while three are.
bool CustomerManager::CanSpawnBuyer(eng::Engine& engine) {
    return AvailableFishCount(engine) > 0 &&
           static_cast<int32_t>(CurrentBuyers(engine).size()) < Static(engine).BuyerTotalLimit;
}

bool CustomerManager::CanSpawnWatcher(eng::Engine& engine) {
    auto& s = Static(engine);
    // The owner is tested first because the bare queue pointer may be used only while that
    // component is live.
    return s.watchQueueOwner && s.watchQueue && s.watchQueue->CanSpawnWatcher();
}

bool CustomerManager::CanSpawnSpecial(eng::Engine& engine) {
    return AllAquariums(engine).size() >= 3 && LevelLoad::CurrentLevel() > 1;
}

// Prunes the shared list before copying it, so no pointer of a destroyed buyer gets out. Because
// callers get a copy, they may add or remove buyers while looping over it.
std::vector<IBuyer*> CustomerManager::CurrentBuyers(eng::Engine& engine) {
    auto& list = Static(engine).buyers;
    std::erase_if(list, [](const Statics::BuyerEntry& e) { return !e.owner; });
    std::vector<IBuyer*> out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.push_back(e.buyer);
    return out;
}

// Registering a live buyer twice has no effect. The owner is part of the test because a new buyer
// can be given the address of a destroyed one, whose stale entry must not block it.
void CustomerManager::AddBuyer(eng::Engine& engine, IBuyer& buyer) {
    auto& list = Static(engine).buyers;
    for (const auto& e : list)
        if (e.buyer == &buyer && e.owner) return;
    list.push_back({eng::Ref<eng::Component>(&buyer.BuyerComponent()), &buyer});
}

void CustomerManager::RemoveBuyer(eng::Engine& engine, IBuyer& buyer) {
    std::erase_if(Static(engine).buyers,
                  [&](const Statics::BuyerEntry& e) { return e.buyer == &buyer || !e.owner; });
}

// Passing null unregisters the queue. The component reference is stored beside the pointer, for
// the pointer alone cannot tell that the queue was destroyed.
void CustomerManager::SetWatchQueue(eng::Engine& engine, IWatchQueue* queue) {
    auto& s = Static(engine);
    s.watchQueue = queue;
    s.watchQueueOwner =
        queue ? eng::Ref<eng::Component>(&queue->QueueComponent()) : eng::Ref<eng::Component>();
}

void CustomerManager::AddFishCount(eng::Engine& engine, int32_t delta) {
    auto& s = Static(engine);
    s.FishCount = std::max(0, s.FishCount + delta);
}

// Adding a tank already listed changes nothing, so GetStand does not favour a tank that reports
// itself more than once.
void CustomerManager::AddAquarium(eng::Engine& engine, Aquarium& Target) {
    auto& list = Static(engine).FilledAquariums;
    std::erase_if(list, [](const eng::Ref<Aquarium>& r) { return !r; });
    if (std::find(list.begin(), list.end(), &Target) == list.end()) list.emplace_back(&Target);
}

void CustomerManager::RemoveAquarium(eng::Engine& engine, Aquarium& Target) {
    std::erase_if(Static(engine).FilledAquariums,
                  [&](const eng::Ref<Aquarium>& r) { return !r || r.Get() == &Target; });
}

// This list has no counterpart to RemoveAquarium: a tank leaves it by being destroyed or through
// ResetStatic.
void CustomerManager::AddOpenAquarium(eng::Engine& engine, Aquarium& Target) {
    auto& list = Static(engine).AllAquariums;
    std::erase_if(list, [](const eng::Ref<Aquarium>& r) { return !r; });
    if (std::find(list.begin(), list.end(), &Target) == list.end()) list.emplace_back(&Target);
}

// Not guarded against repeats as AddOpenAquarium is: two calls for the same tank raise the limit
// by 6, so call it once per tank.
void CustomerManager::IncreaseBuyerLimit(eng::Engine& engine) {
    Static(engine).BuyerTotalLimit += BuyersPerTank;
}

std::vector<Aquarium*> CustomerManager::FilledAquariums(eng::Engine& engine) {
    return LiveTanks(Static(engine).FilledAquariums);
}

std::vector<Aquarium*> CustomerManager::AllAquariums(eng::Engine& engine) {
    return LiveTanks(Static(engine).AllAquariums);
}

// Can run twice in a row with the same result, which matters as both Static and OnStart hook it
// up. resetRegistered must survive, or the next Static call would register another reset. The
// watch queue stays set too; its owner reference shows when it is gone.
void CustomerManager::ResetStatic(eng::Engine& engine) {
    auto& s = Static(engine);
    s.BuyerTotalLimit = 0;
    s.LegendaryAquariumLimit = 0;
    s.FishCount = 0;
    s.FishRequestCount = 0;
    s.WatcherCount = 0;
    s.BuyerWait = 0;
    s.buyers.clear();
    s.FilledAquariums.clear();
    s.AllAquariums.clear();
}

// ---------------------------------------------------------------------------------------------
// The component

void CustomerManager::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "ExitPoint", ExitPoint);
    eng::FieldRef(v, "SpecialStand", SpecialStand);
    eng::FieldRef(v, "BuyCashier", BuyCashier);
    v.Field("WatcherTipBase", WatcherTipBase);
}

// The instance is published here and not in OnStart, because CustomerSpawner::OnStart already asks
// for it. A LegendaryAquariumLimit set before the manager is created is lost.
void CustomerManager::OnCreate() {
    Static(GetEngine()).LegendaryAquariumLimit = 0;
    ClassInstance<CustomerManager>::Set(*this);
    WatchPoints.clear();
}

void CustomerManager::OnStart() {
    eng::Engine& engine = GetEngine();
    LevelLoad::OnSceneChange().Add(this, [&engine] { ResetStatic(engine); });
    LevelLoad::OnSaveData().Add(this, [this] { SaveData(); });
    // Waits one and a half frames, so that other components can subscribe to OnLoadCustomers in
    // their own OnStart. The 1/60 floor keeps the wait above zero when the frame time is still 0:
    // 0.025 s at least.
    Invoke("LateStart", 1.5f * std::max(engine.GetTime().delta, 1.0f / 60.0f), [this] { LateStart(); });
}

// The save listener holds a bare `this`, so it must be gone before the manager is.
void CustomerManager::OnDestroy() {
    LevelLoad::OnSceneChange().RemoveOwner(this);
    LevelLoad::OnSaveData().RemoveOwner(this);
    ClassInstance<CustomerManager>::Clear(*this);
}

std::string CustomerManager::Key() const {
    return LevelLoad::WorldKey() + KeySuffix;
}

StandPoint CustomerManager::GetStand(bool Filled) {
    return GetStand(GetEngine(), Filled);
}

StandPoint CustomerManager::GetStand(eng::Engine& engine, bool Filled) {
    const std::vector<Aquarium*> tanks = Filled ? FilledAquariums(engine) : AllAquariums(engine);
    // Without a tank there is no valid index to draw. The draw below excludes its upper end, so
    // three tanks give 0, 1 or 2.
    if (tanks.empty()) return {};
    const int pick = engine.GetRandom().Range(0, static_cast<int>(tanks.size()));
    return tanks[static_cast<size_t>(pick)]->GetStandPoint();
}

void CustomerManager::SetWatchStand(const std::vector<StandPoint>& points) {
    // Without the clear, the points of an earlier call would stay in the rotation beside the new
    // ones.
    WatchPoints.clear();
    AppendShuffled(WatchPoints, points, GetEngine().GetRandom());
}

StandPoint CustomerManager::GetStand_Watch() {
    return TakeTurn(WatchPoints);
}

// Takes the world's base and shifts it by -30 to +30 in steps of 10. A base of 50 gives 20 to 80;
// a base of 20 could reach -10, which is raised to 0.
int32_t CustomerManager::RandomTip() {
    const int world = LevelLoad::CurrentLevel();
    int32_t base = 0;
    // An empty table must be skipped, because the upper bound of the clamp would be -1 and no
    // entry could be read. The tip then starts from 0.
    if (!WatcherTipBase.empty()) {
        // The overworld and worlds beyond the table use the last entry rather than reading past it.
        const size_t i =
            static_cast<size_t>(std::clamp(world - 1, 0, static_cast<int>(WatcherTipBase.size()) - 1));
        base = WatcherTipBase[i];
    }
    return std::max(0, base + 10 * GetEngine().GetRandom().Range(-3, 4));
}

// Falls back to the manager's own position when the exit is not set or is gone.
glm::vec3 CustomerManager::exitPoint() const {
    const eng::GameObject* exit = ExitPoint.Get();
    return (exit ? exit->Position() : Object().Position()) + glm::vec3(-1.0f, 0.0f, 0.0f);
}

// Splits the live buyers by cashier index: those at -1 are only counted, the others are saved with
// their fish. Entries follow the order of creation, not the place in the queue.
CustomerData CustomerManager::BuildSaveData() {
    eng::Engine& engine = GetEngine();
    CustomerData data;
    for (IBuyer* buyer : CurrentBuyers(engine)) {
        if (buyer->CashierIndex() == -1) {
            ++data.BuyerInWay;
        } else {
            data.CashierCustomers.push_back({buyer->PickedType(), buyer->PickedCount(), buyer->IsVIP()});
        }
    }
    // Integer division rounds down, so 5 buyers on their way are saved as 2 and a single one as 0.
    data.BuyerInWay /= 2;
    auto& s = Static(engine);
    const int32_t standing = (s.watchQueueOwner && s.watchQueue) ? s.watchQueue->QueueCount() : 0;
    // Draws 2, 3 or 4 and caps it by the watchers standing: 10 standing give 2 to 4, 1 standing
    // gives 1. The top of the draw must not exceed kMaxSavedWatchers, or reading would cut the
    // number.
    data.WatcherCount = std::min(engine.GetRandom().Range(2, 5), standing);
    return data;
}

void CustomerManager::SaveData() {
    GetEngine().GetPrefs().SetString(Key(), BuildSaveData().ToJson());
}

void CustomerManager::LateStart() {
    eng::Engine& engine = GetEngine();
    const std::string key = Key();
    // With no record for this world the event does not fire at all, so listeners cannot take it as
    // a sign that loading is over.
    if (!engine.GetPrefs().HasKey(key)) return;
    std::vector<std::string> problems;
    std::optional<CustomerData> data =
        CustomerData::FromJson(game::SaveData::GetString(engine.GetPrefs(), key, ""), &problems);
    // Reported before the test for a missing result, so that a wholly unreadable record leaves a
    // trace as well.
    for (const std::string& p : problems)
        engine.State<eng::ServiceLog>().Report("customers", key + ": " + p);
    if (!data) return;
    // The limit holds only what tanks have added so far, so their IncreaseBuyerLimit calls must
    // come before this point. With a limit of 3, 5 buyers on their way become 3; buyers at the
    // cashier are not counted.
    const int32_t limit = Static(engine).BuyerTotalLimit;
    if (data->BuyerInWay > limit) {
        engine.State<eng::ServiceLog>().Report("customers",
                                               key + ": more buyers on their way than the buyer limit");
        data->BuyerInWay = limit;
    }
    OnLoadCustomers.Invoke(*data);
}

} // namespace game
