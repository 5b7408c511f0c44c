// Component and asset types for the content and scene tests, registered under content names.
#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/content/AssetFields.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/math/Curve.h"

namespace testkit {

using namespace eng;

// Lifecycle events of every Probe, per engine.
struct EventLog {
    // Kept in call order across the objects of one engine, so a test can compare the whole
    // sequence, including how the hooks of different probes interleave.
    std::vector<std::string> lines;
};

// Reaches the log through the component's own engine, so two engines in one process never mix
// their lines.
inline void Log(Component& c, const std::string& what) {
    c.GetEngine().State<EventLog>().lines.push_back(what);
}

enum class Mood { Calm, Busy, Angry };
// Kept in the order of the enumerators, so that Angry, value 2, lines up with entry 2. A new mood
// needs its name at the same position here.
inline constexpr std::array<std::string_view, 3> kMoodNames = {"Calm", "Busy", "Angry"};

// Neither a component nor an asset: a plain value that Kinds holds once by itself and again in a
// list. Its Fields is therefore an ordinary method, not an override.
struct Stats {
    int32_t hp = 10;
    float armor = 0.5f;
    void Fields(FieldVisitor& v) {
        v.Field("Hp", hp);
        v.Field("Armor", armor);
    }
};

struct Sound : Asset {
    float volume = 1.0f;
    std::string clip = "none";
    // Not passed to Fields, so it is no content field; it just counts the OnReset calls this
    // object has had.
    int resets = 0;
    void Fields(FieldVisitor& v) override {
        v.Field("Volume", volume);
        v.Field("Clip", clip);
    }
    void OnReset() override { ++resets; }
};

struct Catalogue : Asset {
    // Sounds are pointed to, not owned: nothing here deletes them, and null means that no sound is
    // set.
    Sound* main = nullptr;
    std::vector<Sound*> all;
    int32_t count = 0;
    void Fields(FieldVisitor& v) override {
        FieldAsset(v, "Main", main);
        FieldAssetList(v, "All", all);
        v.Field("Count", count);
    }
};

// Every kind of field a component can have.
struct Kinds : Component {
    bool flag = false;
    // The default is not zero, so a test can tell a field that was left alone (7) from one that
    // was set to 0. Several fields below have such defaults too.
    int32_t count = 7;
    float speed = 1.5f;
    std::string label = "default";
    glm::vec2 size{1, 2};
    glm::vec3 offset{0, 0, 0};
    glm::vec4 tint{1, 1, 1, 1};
    // glm takes w first here, which makes this the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    Curve curve;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::vector<glm::vec3> points;
    Mood mood = Mood::Calm;
    Stats stats;
    std::vector<Stats> waves;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    Sound* sound = nullptr;
    std::vector<Sound*> sounds;
    Template* spawn = nullptr;

    // Plain values go through Field. An enum also needs its name table, a struct goes through
    // Nested or List so that its own Fields is visited, and references and assets go through the
    // free functions, which take the visitor as an argument. A new member stays unknown to
    // visitors until it is added here.
    void Fields(FieldVisitor& v) override {
        v.Field("Flag", flag);
        v.Field("Count", count);
        v.Field("Speed", speed);
        v.Field("Label", label);
        v.Field("Size", size);
        v.Field("Offset", offset);
        v.Field("Tint", tint);
        v.Field("Turn", turn);
        v.Field("Curve", curve);
        v.Field("Ints", ints);
        v.Field("Floats", floats);
        v.Field("Names", names);
        v.Field("Points", points);
        v.Enum("Mood", mood, kMoodNames);
        v.Nested("Stats", stats);
        v.List("Waves", waves);
        FieldRef(v, "Target", target);
        FieldRefList(v, "Targets", targets);
        FieldAsset(v, "Sound", sound);
        FieldAssetList(v, "Sounds", sounds);
        FieldAsset(v, "Spawn", spawn);
    }
};

// Logs its lifecycle as "<Id>:<hook>" and what it can see at creation.
struct Probe : Component {
    std::string id = "probe";
    Ref<GameObject> buddy;
    std::string seenAtCreate;
    void Fields(FieldVisitor& v) override {
        v.Field("Id", id);
        FieldRef(v, "Buddy", buddy);
    }
    void OnCreate() override {
        // Records whether the reference was already usable when the create hook ran: the buddy's
        // name if so, "-" if it was empty.
        seenAtCreate = buddy ? buddy->Name() : "-";
        Log(*this, id + ":create");
    }
    void OnEnable() override { Log(*this, id + ":enable"); }
    void OnStart() override { Log(*this, id + ":start"); }
    void OnUpdate() override {
        // Logs the first update and skips the rest, so a test can run many frames and still
        // compare a short log: three frames give one "<Id>:update".
        if (!updated) Log(*this, id + ":update");
        updated = true;
    }
    void OnDisable() override { Log(*this, id + ":disable"); }
    void OnDestroy() override { Log(*this, id + ":destroy"); }
    bool updated = false;
};

// Another component type, so references can pick between several components of one object.
struct Counter : Component {
    int32_t total = 0;
    // Absent from Fields, so it changes through the "Say" op registered below and not through a
    // content field.
    std::string said;
    void Fields(FieldVisitor& v) override { v.Field("Total", total); }
};

struct Links : Component {
    Ref<GameObject> object;
    Ref<Probe> probe;
    Ref<Counter> counter;
    // Typed as the base class, so it can hold a component of whichever type, unlike the two
    // references above.
    Ref<Component> any;
    std::vector<Ref<Counter>> counters;
    void Fields(FieldVisitor& v) override {
        FieldRef(v, "Object", object);
        FieldRef(v, "Probe", probe);
        FieldRef(v, "Counter", counter);
        FieldRef(v, "Any", any);
        FieldRefList(v, "Counters", counters);
    }
};

struct Button : Component {
    WiredCallList onPress;
    // The call list visits its own entries; the button just hands it the name to use.
    void Fields(FieldVisitor& v) override { onPress.Fields(v, "OnPress"); }
};

// The registries are part of an engine's state, so each engine needs its own call, before it
// builds content that names these types.
inline void RegisterTestTypes(Engine& engine) {
    auto& components = engine.State<ComponentRegistry>();
    components.Register<Kinds>("Kinds");
    components.Register<Probe>("Probe");
    components.Register<Counter>("Counter");
    components.Register<Links>("Links");
    components.Register<Button>("Button");
    // The two ops differ on repeated calls: adding 2 and then 3 leaves total at 5, while Say
    // replaces the text and keeps the last one.
    components.RegisterOp<Counter>("Add", [](Counter& c, const CallArg& a) { c.total += a.AsInt(1); });
    components.RegisterOp<Counter>("Say", [](Counter& c, const CallArg& a) { c.said = a.AsString(); });
    auto& assets = engine.State<AssetRegistry>();
    assets.RegisterType<Sound>("Sound");
    assets.RegisterType<Catalogue>("Catalogue");
}

// RK_TEST_SOURCE_DIR has to be defined by the build as the source root. The path is only put
// together; whether it exists is not checked.
inline std::filesystem::path FixtureDir(const std::string& name) {
    return std::filesystem::path(RK_TEST_SOURCE_DIR) / "engine/content/fixtures" / name;
}

// Builds one object entry from JSON text as file `file` would, resolves its references among
// itself, and spawns it (nullptr when the entry is unusable).
inline GameObject* BuildFromText(Engine& engine, const std::string& text,
                                 const std::string& file = "test.json") {
    const Json json = Json::parse(text);
    ObjectBuilder builder(engine, file);
    GameObject* root = builder.Build(json, "");
    // Nothing has been added or spawned at this point, so the caller gets null and the scene is
    // unchanged.
    if (!root) return nullptr;
    builder.AddTop(root->Name(), root);
    builder.Finish();
    // Spawning comes last because it runs the create hooks: with the references resolved first, a
    // Probe can already read its buddy in OnCreate.
    engine.Spawn(root);
    return root;
}

// Hands out a reference, not a copy, so do not keep it beyond the engine.
inline const std::vector<std::string>& Reports(Engine& engine) {
    return engine.State<ContentLibrary>().Report().Lines();
}

// A content folder written by a test, removed afterwards.
class ScratchContent {
public:
    // The process id keeps test processes that run side by side apart, and the counter does so for
    // folders within one process. For name "a" in process 42 the first folder is
    // "rk-content-a-42-1".
    explicit ScratchContent(const std::string& name) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("rk-content-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids come round again, so a folder left behind by an earlier run is cleared
        // first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScratchContent() {
        // The overload with an error code does not report failure by throwing, which from a
        // destructor would end the test process. A folder that cannot be removed stays behind.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would name the same folder, and whichever object died first would delete it under the
    // other.
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = dir_ / relative;
        // Lets the relative path contain subfolders, such as "a/b.json", without the test creating
        // them.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be read at once. An existing file is replaced.
        std::ofstream(file) << text;
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

} // namespace testkit
