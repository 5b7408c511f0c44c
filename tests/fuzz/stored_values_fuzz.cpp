// Stored values: a store filled with keys and values decoded from the input — mostly the keys
// the game really writes, with values of their kind, of the wrong kind or at the edges — then the
// game started on it and played through the loader into its world, then quit. Nothing may crash
// and no value the game stores may break the invariants. One input in eight goes through a real
// SQLite file, written, closed and opened again, which must read back every value exactly.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/prefs/SqlitePrefs.h"
#include "game/core/SaveKeys.h"
#include "game/economy/ItemType.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int kFrames = 180; // the loader, the cover and two seconds of the world

// The keys a run of the game writes on a fresh store, and the declared patterns filled in: what a
// real store holds. Worked out once.
std::vector<std::string> gKnownKeys;

std::string Fill(std::string_view pattern, const std::string& world, const std::string& name) {
    std::string out(pattern);
    for (size_t at; (at = out.find("{W}")) != std::string::npos;)
        out.replace(at, 3, world);
    for (size_t at; (at = out.find("{*}")) != std::string::npos;)
        out.replace(at, 3, name);
    return out;
}

void LearnKeys() {
    fuzz::Game game;
    game.Start();
    game.Frames(kFrames);
    game.GetEngine().SendAppQuit();
    for (const eng::PrefEntry& e : game.GetEngine().GetPrefs().Entries())
        gKnownKeys.push_back(e.key);
    for (const game::SaveKeyDecl& d : game::DeclaredSaveKeys())
        gKnownKeys.push_back(Fill(d.pattern, "World_1", "Cash"));
}

int32_t EdgeInt(FuzzedDataProvider& in) {
    static constexpr int32_t kEdges[] = {0,
                                         1,
                                         2,
                                         -1,
                                         7,
                                         8,
                                         9,
                                         100,
                                         1000000,
                                         std::numeric_limits<int32_t>::max(),
                                         std::numeric_limits<int32_t>::min()};
    return in.ConsumeBool() ? in.PickValueInArray(kEdges) : in.ConsumeIntegral<int32_t>();
}

float AnyFloat(FuzzedDataProvider& in) {
    static constexpr float kEdges[] = {0.0f,
                                       -0.0f,
                                       1.0f,
                                       -1.0f,
                                       59.9f,
                                       1e30f,
                                       -1e30f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::denorm_min()};
    if (in.ConsumeBool()) return in.PickValueInArray(kEdges);
    const uint32_t bits = in.ConsumeIntegral<uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Date texts: either form, with fields anywhere from valid to absurd, or any text at all.
std::string DateText(FuzzedDataProvider& in) {
    char buf[96];
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        const auto ms =
            in.ConsumeIntegralInRange<int64_t>(eng::DateTime::MinValue().ms, eng::DateTime::MaxValue().ms);
        return eng::DateTime{ms}.ToText();
    }
    case 1:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                      in.ConsumeIntegralInRange(0, 10000), in.ConsumeIntegralInRange(0, 13),
                      in.ConsumeIntegralInRange(0, 32), in.ConsumeIntegralInRange(0, 24),
                      in.ConsumeIntegralInRange(0, 60), in.ConsumeIntegralInRange(0, 60),
                      in.ConsumeIntegralInRange(0, 999));
        return buf;
    case 2:
        std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d%s", in.ConsumeIntegralInRange(0, 13),
                      in.ConsumeIntegralInRange(0, 32), in.ConsumeIntegralInRange(0, 10000),
                      in.ConsumeIntegralInRange(0, 24), in.ConsumeIntegralInRange(0, 60),
                      in.ConsumeIntegralInRange(0, 60),
                      in.ConsumeBool()   ? " PM"
                      : in.ConsumeBool() ? " AM"
                                         : "");
        return buf;
    default:
        return in.ConsumeRandomLengthString(40);
    }
}

std::string IntArrayText(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 5) == 0) return in.ConsumeRandomLengthString(40);
    std::string out = "[";
    const int n = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            out += std::to_string(in.ConsumeIntegral<int64_t>());
            break;
        case 1:
            out += std::to_string(in.ConsumeIntegral<uint64_t>());
            break;
        case 2:
            out += in.ConsumeBool() ? "1.5" : "\"7\"";
            break;
        default:
            out += std::to_string(EdgeInt(in));
            break;
        }
    }
    return out + "]";
}

std::string ItemCountsText(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 5) == 0) return in.ConsumeRandomLengthString(40);
    std::string out = "{";
    const int n = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < n; ++i)
        out += (i ? ",\"" : "\"") + std::to_string(in.ConsumeIntegralInRange(-2, 60)) +
               "\":" + std::to_string(EdgeInt(in));
    return out + "}";
}

std::string PickKey(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeRandomLengthString(24);
    case 1: {
        const auto decls = game::DeclaredSaveKeys();
        const auto& d = decls[in.ConsumeIntegralInRange<size_t>(0, decls.size() - 1)];
        const std::string world = "World_" + std::to_string(in.ConsumeIntegralInRange(0, 9));
        // Most names in keys are kinds of items (currencies, catches, storages).
        const auto& kinds = game::ItemTypeNames();
        const std::string name =
            in.ConsumeBool() ? std::string(kinds[in.ConsumeIntegralInRange<size_t>(0, kinds.size() - 1)])
                             : in.ConsumeRandomLengthString(12);
        return Fill(d.pattern, world, name);
    }
    default:
        return gKnownKeys[in.ConsumeIntegralInRange<size_t>(0, gKnownKeys.size() - 1)];
    }
}

fuzz::StoredValues::mapped_type ValueFor(FuzzedDataProvider& in, const std::string& key) {
    const game::SaveKeyDecl* decl = game::FindSaveKey(key);
    // Mostly the kind the game expects, sometimes another one.
    const auto kind = decl && in.ConsumeIntegralInRange(0, 7)
                          ? decl->kind
                          : static_cast<game::SaveKind>(in.ConsumeIntegralInRange(0, 6));
    switch (kind) {
    case game::SaveKind::Int:
        return EdgeInt(in);
    case game::SaveKind::Bool:
        return in.ConsumeBool() ? int32_t{in.ConsumeBool()} : EdgeInt(in);
    case game::SaveKind::Float:
        return AnyFloat(in);
    case game::SaveKind::DateTime:
        return DateText(in);
    case game::SaveKind::IntArray:
        return IntArrayText(in);
    case game::SaveKind::ItemCounts:
        return ItemCountsText(in);
    default:
        return in.ConsumeRandomLengthString(40);
    }
}

bool SameValue(const fuzz::StoredValues::mapped_type& a, const fuzz::StoredValues::mapped_type& b) {
    if (a.index() != b.index()) return false;
    // A NaN reads back as a NaN (its payload may change) and -0 may read back as 0.
    if (const float* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return *f == g || (std::isnan(*f) && std::isnan(g));
    }
    return a == b;
}

// A store file with `values` written, saved and closed, then opened again as the game opens it.
std::unique_ptr<eng::Prefs> ThroughFile(const fuzz::StoredValues& values) {
    static const std::filesystem::path dir = fuzz::TempDir("store");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    eng::SqlitePrefsOptions quiet;
    quiet.warn = [](const std::string&) {};
    {
        eng::SqlitePrefs store(path, quiet);
        for (const auto& [key, v] : values) {
            if (const auto* i = std::get_if<int32_t>(&v)) store.SetInt(key, *i);
            if (const auto* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
            if (const auto* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
        }
        RK_FUZZ_CHECK(store.Save(), "a store file in a fresh folder could not be saved");
    }
    auto store = std::make_unique<eng::SqlitePrefs>(path, quiet);
    const auto entries = store->Entries();
    RK_FUZZ_CHECK(entries.size() == values.size(), "the store file read back " +
                                                       std::to_string(entries.size()) + " keys of " +
                                                       std::to_string(values.size()));
    for (const eng::PrefEntry& e : entries) {
        const auto it = values.find(e.key);
        RK_FUZZ_CHECK(it != values.end() && SameValue(it->second, e.value),
                      "the store file read back '" + e.key + "' differently");
    }
    return store;
}

// A stored backpack may hold more than the capacity it is read with.
constexpr fuzz::Limits kLimits{.carriedWithinCapacity = false};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LearnKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool file = in.ConsumeIntegralInRange(0, 7) == 0;
    const auto seed = in.ConsumeIntegral<uint8_t>();
    fuzz::StoredValues values;
    const int n = in.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const std::string key = PickKey(in);
        values[key] = ValueFor(in, key);
    }

    std::unique_ptr<eng::Prefs> prefs =
        file ? ThroughFile(values) : std::make_unique<fuzz::CommittedPrefs>(values);
    fuzz::Game game(std::move(prefs), seed);
    eng::Engine& engine = game.GetEngine();
    game.Start();
    for (int frame = 0; frame < kFrames; ++frame) {
        game.Frame();
        fuzz::CheckInvariants(engine, kLimits, "frame " + std::to_string(frame), &values);
    }
    engine.SendAppQuit();
    fuzz::CheckInvariants(engine, kLimits, "after the quit save", &values);
    return 0;
}
