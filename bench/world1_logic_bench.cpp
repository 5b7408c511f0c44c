// The game logic of a busy world 1: every pad of the four tanks paid, the tanks stocked to their
// capacity, the sea's fish, some 40 customers (buyers waiting at the cashier with their fish and
// buyers on their way to the tanks) and the autoplay player steering, its books checked every
// frame. One iteration is one 60 Hz engine step, which is everything the game does but drawing.
//
// The state is built the way a returning player's is: a store holding the paid pads, the tanks'
// fish and the saved customers is opened on the shipped content, and the game restores it. The
// `scale` argument multiplies the customers and the fish: at 10 the content is a copy of the
// shipped folder with ten times the tanks' capacity and the sea areas' fish, and the store holds ten
// times the tanks' fish. Buyers the saved record does not bring back (it keeps at most 100 waiting,
// and no more on their way than the buyer limit) come through the customer spawner.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "app/autoplay/PlaySession.h"
#include "engine/prefs/Prefs.h"
#include "game/aquarium/Aquarium.h"
#include "game/customers/CustomerSpawner.h"
#include "game/customers/Customer_Buyer.h"
#include "game/economy/ItemType.h"
#include "game/fishing/Fish.h"

namespace fs = std::filesystem;

namespace {

using app::autoplay::PlaySession;
using nlohmann::json;

constexpr int kWaitingBuyers = 28; // at the cashier, each holding fish
constexpr int kBuyersOnTheWay = 12;
constexpr int kSavedMost = 100; // the saved customer record keeps at most this many of each

json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

void WriteJson(const fs::path& path, const json& j) {
    std::ofstream(path) << j.dump(2);
}

// Multiplies `field` of every component of `type` in a template's object tree, in place.
template <class F> void EachComponent(json& object, const std::string& type, const F& edit) {
    if (!object.is_object()) return;
    if (object.contains("components") && object["components"].is_array())
        for (auto& c : object["components"])
            if (c.value("type", "") == type && c.contains("fields")) edit(c["fields"]);
    if (object.contains("children") && object["children"].is_array())
        for (auto& child : object["children"])
            EachComponent(child, type, edit);
}

// A copy of the shipped content with `scale` times the tanks' capacity and the sea's fish.
fs::path ScaledContent(int scale) {
    const fs::path from = RK_DEFAULT_CONTENT_DIR;
    if (scale == 1) return from;
    const fs::path to = fs::temp_directory_path() / ("rk-world1-logic-x" + std::to_string(scale));
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
    json tanks = ReadJson(to / "templates" / "world1_tanks.json");
    EachComponent(tanks, "Aquarium", [scale](json& f) { f["MaxCount"] = f.value("MaxCount", 10) * scale; });
    WriteJson(to / "templates" / "world1_tanks.json", tanks);
    json sea = ReadJson(to / "templates" / "sea_world1.json");
    EachComponent(sea, "FishSpawner", [scale](json& f) {
        for (auto& d : f["Datas"])
            for (auto& n : d["PerLevelCount"])
                n = n.get<int>() * scale;
    });
    WriteJson(to / "templates" / "sea_world1.json", sea);
    return to;
}

// The store of a player who has opened the four tanks of world 1 and filled them.
std::unique_ptr<eng::MemoryPrefs> BusyWorldStore(int scale) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("player_Level_", 4);
    prefs->SetInt("Currency_Cash", 300);
    for (int pad = 1; pad <= 4; ++pad)
        prefs->SetInt("World_1_TankSpot_" + std::to_string(pad) + "CashArea", 0);
    const std::pair<const char*, int> tanks[] = {
        {"ClownFish", 10}, {"SeaHorse", 12}, {"Lobster", 15}, {"Crab", 20}};
    for (const auto& [kind, capacity] : tanks)
        prefs->SetInt(std::string("World_1Aquarium_") + kind, capacity * scale);
    const game::ItemType kinds[] = {game::ItemType::ClownFish, game::ItemType::SeaHorse,
                                    game::ItemType::Lobster, game::ItemType::Crab};
    json waiting = json::array();
    for (int i = 0; i < std::min(kWaitingBuyers * scale, kSavedMost); ++i)
        waiting.push_back({{"type", static_cast<int>(kinds[i % 4])}, {"Count", 1 + i % 3}, {"IsVIP", false}});
    json record = {{"CashierCustomers", waiting}, {"BuyerInWay", kBuyersOnTheWay}, {"WatcherCount", 0}};
    prefs->SetString("World_1_Customers_Buyer", record.dump());
    return prefs;
}

struct Census {
    size_t buyers = 0, tankFish = 0, fish = 0;
};

Census Count(eng::Engine& engine) {
    Census c;
    c.buyers = engine.FindObjectsOfType<game::Customer_Buyer>().size();
    for (const game::Aquarium* tank : engine.FindObjectsOfType<game::Aquarium>())
        c.tankFish += static_cast<size_t>(tank->FishCount());
    c.fish = engine.FindObjectsOfType<game::Fish>().size();
    return c;
}

void World1Logic(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    app::autoplay::PlaySessionConfig config;
    config.prefs = BusyWorldStore(scale);
    config.contentDir = ScaledContent(scale);
    PlaySession session(std::move(config));
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    session.Play(3.0); // the loader, world 1 with what the store holds, the player choosing
    // The saved record brings back as many buyers on their way as the buyer limit lets through;
    // the spawner sends the rest of the crowd, which the timed frames start with.
    const size_t crowd = static_cast<size_t>((kWaitingBuyers + kBuyersOnTheWay) * scale);
    if (game::CustomerSpawner* spawner = game::CustomerSpawner::Instance(session.engine()))
        for (size_t n = Count(session.engine()).buyers; n < crowd; ++n)
            spawner->SpawnBuyer(false);
    const Census before = Count(session.engine());
    // Under `valgrind --tool=callgrind --collect-atstart=no` only the timed frames are counted.
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state)
        session.engine().Step(PlaySession::kFrame);
    CALLGRIND_TOGGLE_COLLECT;
    const Census after = Count(session.engine());
    // The crowd as the timed frames found and left it: buyers pay and go while the player stands
    // at the desk, the spawner sends new ones for the fish left.
    state.counters["buyers_first"] = static_cast<double>(before.buyers);
    state.counters["buyers_last"] = static_cast<double>(after.buyers);
    state.counters["fish_first"] = static_cast<double>(before.fish);
    state.counters["tank_fish_first"] = static_cast<double>(before.tankFish);
    if (!session.ledger().Failure().empty()) state.SkipWithError(session.ledger().Failure().c_str());
    if (!session.ok()) state.SkipWithError(session.error().c_str());
}
// 600 frames: ten simulated seconds, short enough for the crowd to stay about as it was built.
BENCHMARK(World1Logic)->Arg(1)->Arg(10)->ArgName("scale")->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
