// The JSON blocks of docs/animation.md, read through the types' field lists and run.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AnimTestKit.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/math/Curve.h"

using namespace animtest;

namespace {

// Reads the field kinds animation data uses from a JSON object; everything else, members no field
// asked for, and values of the wrong kind are errors.
class JsonFieldReader : public FieldVisitor {
public:
    // Keeps references to the JSON, the registry and the error list, so all three must outlive the
    // reader. The path grows with nesting and starts each message, as in
    // player.Clips[1].Events[0].
    JsonFieldReader(const nlohmann::json& j, AssetRegistry& assets, std::vector<std::string>& errors,
                    std::string path)
        : j_(j), assets_(assets), errors_(errors), path_(std::move(path)) {}

    // Unknown members can be told only after the type has asked for all its fields, so the check
    // waits until the reader is destroyed. Callers therefore close the reader's scope before they
    // look at the errors.
    ~JsonFieldReader() override {
        if (!j_.is_object()) return;
        for (const auto& [key, value] : j_.items())
            if (!seen_.count(key)) errors_.push_back(path_ + "." + key + ": unknown field");
    }

    void Value(std::string_view name, bool& v) override { Read(name, v, &nlohmann::json::is_boolean); }
    // A number written with a decimal point is refused for an int field, whereas the float
    // overload below takes whole numbers too, so a length of 2 is fine.
    void Value(std::string_view name, int32_t& v) override {
        Read(name, v, &nlohmann::json::is_number_integer);
    }
    void Value(std::string_view name, float& v) override { Read(name, v, &nlohmann::json::is_number); }
    void Value(std::string_view name, std::string& v) override { Read(name, v, &nlohmann::json::is_string); }
    // The kinds from here on are reported only when the JSON contains such a field; a type may
    // declare them freely.
    void Value(std::string_view name, glm::vec2&) override { Unsupported(name); }
    void Value(std::string_view name, glm::vec3&) override { Unsupported(name); }
    void Value(std::string_view name, glm::vec4&) override { Unsupported(name); }
    void Value(std::string_view name, glm::quat&) override { Unsupported(name); }
    void Value(std::string_view name, Curve&) override { Unsupported(name); }
    void Value(std::string_view name, std::vector<int32_t>&) override { Unsupported(name); }
    void Value(std::string_view name, std::vector<float>&) override { Unsupported(name); }
    void Value(std::string_view name, std::vector<std::string>&) override { Unsupported(name); }
    void Value(std::string_view name, std::vector<glm::vec3>&) override { Unsupported(name); }
    // Enums are written by name, and the position in names becomes the value: the third name
    // stores 2. The match is exact, and a text that is not found leaves v as it was.
    void EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) override {
        std::string text;
        if (!Read(name, text, &nlohmann::json::is_string)) return;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) {
                v = static_cast<int32_t>(i);
                return;
            }
        errors_.push_back(At(name) + ": '" + text + "' is not one of its names");
    }
    void Reference(std::string_view name, RefSlot) override { Unsupported(name); }
    void ReferenceList(std::string_view name, size_t, const std::function<void(size_t)>&,
                       const std::function<RefSlot(size_t)>&) override {
        Unsupported(name);
    }
    // Resolves the text by asset name at once, so the asset must have been created before the data
    // that refers to it is read. A missing asset and one of an unfitting type give the same
    // message, and the slot stays unchanged.
    void AssetReference(std::string_view name, AssetSlot slot) override {
        std::string asset;
        if (!Read(name, asset, &nlohmann::json::is_string)) return;
        Asset* a = assets_.Find(asset);
        if (a && slot.accepts(*a))
            slot.asset = a;
        else
            errors_.push_back(At(name) + ": no " + std::string(slot.wantedType) + " named '" + asset + "'");
    }
    // The nested reader shares the error list and is destroyed on return, so unknown members
    // inside the record are reported under the record's own path.
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        JsonFieldReader nested(*member, assets_, errors_, At(name));
        fields(nested);
    }
    // The list is resized to the JSON's count first, because fields(i, ...) fills elements that
    // must already exist. Without the member the list keeps what it held.
    void RecordList(std::string_view name, size_t, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, FieldVisitor&)>& fields) override {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        if (!member->is_array()) {
            errors_.push_back(At(name) + ": not a list");
            return;
        }
        resize(member->size());
        for (size_t i = 0; i < member->size(); ++i) {
            // One reader for each element, destroyed at the end of the pass, which checks that
            // element for unknown members before the next is read.
            JsonFieldReader nested((*member)[i], assets_, errors_, At(name) + "[" + std::to_string(i) + "]");
            fields(i, nested);
        }
    }

private:
    std::string At(std::string_view name) const { return path_ + "." + std::string(name); }
    // Marks the name as asked for even when it is absent or turns out to hold the wrong kind, so
    // the destructor does not report it a second time as unknown. A null result means absent,
    // which is no error: the field keeps its default.
    const nlohmann::json* Member(std::string_view name) {
        const std::string key(name);
        seen_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // Returns true only if v was set. The kind is tested by the given nlohmann predicate before
    // get, which would throw on a mismatch; here a mismatch becomes a message and reading goes on,
    // so one run lists all the errors.
    template <class T> bool Read(std::string_view name, T& v, bool (nlohmann::json::*is)() const noexcept) {
        const nlohmann::json* member = Member(name);
        if (!member) return false;
        if (!((*member).*is)()) {
            errors_.push_back(At(name) + ": wrong kind of value");
            return false;
        }
        v = member->get<T>();
        return true;
    }
    void Unsupported(std::string_view name) {
        if (Member(name)) errors_.push_back(At(name) + ": kind not read by this test");
    }

    const nlohmann::json& j_;
    AssetRegistry& assets_;
    std::vector<std::string>& errors_;
    std::string path_;
    std::set<std::string> seen_;
};

// Collects the fenced JSON blocks of a text file in page order. A file that cannot be opened gives
// empty text and thus no blocks, which the caller's count check catches; a block that is not valid
// JSON makes parse throw.
std::vector<nlohmann::json> JsonBlocksOf(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<nlohmann::json> blocks;
    for (size_t at = s.find("```json\n"); at != std::string::npos; at = s.find("```json\n", at)) {
        // Skips the opening fence: three backticks, four letters and the line break make 8
        // characters.
        at += 8;
        const size_t end = s.find("```", at);
        blocks.push_back(nlohmann::json::parse(s.substr(at, end - at)));
        // Goes on from the closing fence, which cannot match the search again because no json
        // follows it. If a block is not closed, end is npos, the block runs to the end of the text
        // and the next search finds nothing.
        at = end;
    }
    return blocks;
}

// The behaviour that the documented controller names. It just holds its two fields, whose names
// must match the keys on the page, so the test can see that they were read and reach the animator.
struct EventCall : StateBehaviour {
    float duration = 0.0f;
    std::string triggerName;
    void Fields(FieldVisitor& v) override {
        v.Value("Duration", duration);
        v.Value("TriggerName", triggerName);
    }
};

} // namespace

TEST_F(AnimFixture, DocumentedDataLoadsThroughTheFieldListsAndRunsAsDescribed) {
    // The page sits at docs/ of the tree this test's source is in.
    const auto page = std::filesystem::path(RK_TEST_SOURCE_DIR) / "../docs/animation.md";
    const auto blocks = JsonBlocksOf(page.string());
    // Stops here on a wrong count, since the blocks are used by position below: the clip first,
    // the controller second.
    ASSERT_EQ(blocks.size(), 2u) << page;
    RegisterAnimationTypes(engine);
    // Registered before the controller is read, so that the name in the data can be turned into an
    // object.
    engine.State<StateBehaviourRegistry>().Register<EventCall>("EventCall");
    auto& assets = engine.State<AssetRegistry>();
    std::vector<std::string> errors;
    // Both assets exist under their names before either block is read, because references are
    // looked up by name during reading.
    Asset* clip = assets.Create("AnimationClipData", "Customer_Watch");
    Asset* asset = assets.Create("AnimatorController", "Customer_Animator");
    ASSERT_TRUE(clip && asset);
    {
        JsonFieldReader reader(blocks[0], assets, errors, "clip");
        clip->Fields(reader);
    }
    {
        JsonFieldReader reader(blocks[1], assets, errors, "controller");
        asset->Fields(reader);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    // The controller was made by type name and filled through the generic Asset interface; the
    // cast gives access to its own checks.
    auto* controller = dynamic_cast<AnimatorController*>(asset);
    ASSERT_TRUE(controller);
    // An empty error list shows only that the fields were read; this shows that the states,
    // transitions and parameters also fit together.
    EXPECT_EQ(controller->Problems(), std::vector<std::string>{});

    // Created detached so that the component's fields are filled in before Spawn brings the object
    // to life.
    GameObject* o = engine.CreateDetached("customer");
    auto* a = static_cast<Animator*>(engine.State<ComponentRegistry>().Add(*o, "Animator"));
    ASSERT_TRUE(a);
    {
        const nlohmann::json fields{{"Controller", "Customer_Animator"}, {"Speed", 1.0}};
        JsonFieldReader reader(fields, assets, errors, "animator");
        a->Fields(reader);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    engine.Spawn(o);
    ASSERT_EQ(a->Controller(), controller);

    std::vector<std::pair<std::string, uint64_t>> heard;
    // Listens on the animator itself, so events are seen without any component that has matching
    // operations.
    a->onEvent.Add([&](const AnimationEvent& e) { heard.emplace_back(e.name, engine.GetTime().frame); });
    // Reached through the animator, which shows that the behaviour in the data was created for
    // this component with its values.
    auto* timer = a->GetBehaviour<EventCall>();
    ASSERT_TRUE(timer);
    EXPECT_FLOAT_EQ(timer->duration, 2.0f);
    EXPECT_EQ(timer->triggerName, "Watch");
    EXPECT_EQ(a->GetLayerWeight(1), 0.0f);

    engine.Step(1 / 60.0f);
    a->SetInt("WatchNum", 1);
    a->SetTrigger("Watch");
    // Ends on frame 186: one step before the trigger and 185 after it.
    engine.Run(185, 1 / 60.0f);
    // The trigger is taken on frame 2, which already counts as a full frame of the new state. 1.2
    // s is 72 frames, so Pop comes on 73, and 2.5 s is 150 frames, so Watched comes on 151.
    // CloseTab follows 18 frames, or 0.3 s, later.
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, uint64_t>>{
                         {"Pop", 73}, {"Watched", 151}, {"CloseTab", 169}}));
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Cheer"));
    engine.Step(1 / 60.0f); // frame 187: Cheer reaches its end and hands over to Idle
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));

    a->SetBool("IsRunning", true);
    engine.Step(1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Run"));
    a->SetBool("IsRunning", false);
    engine.Step(1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    // Idle is current from the first frame of the way back, but the blend described on the page is
    // longer than one frame and still runs.
    EXPECT_TRUE(a->IsInTransition(0));
}

TEST_F(AnimFixture, ClipPlayerReadsClipsFromAssetsAndInline) {
    RegisterAnimationTypes(engine);
    auto& assets = engine.State<AssetRegistry>();
    // Filled in by hand rather than from JSON, so the test covers a player that refers to an
    // existing clip asset.
    auto* watch = dynamic_cast<AnimationClipData*>(assets.Create("AnimationClipData", "Customer_Watch"));
    ASSERT_TRUE(watch);
    watch->length = 2.5f;
    watch->events = {Ev(2.5f, "Watched")};
    // Two ways to give a clip: by reference to an asset, or written out in place with its own
    // name. No default clip is named, so the first entry takes that role.
    const auto fields = nlohmann::json::parse(R"({
        "Clips": [
            { "Clip": "Customer_Watch" },
            { "Name": "Pop", "Length": 0.3, "Wrap": "Loop", "Events": [ { "Time": 0.1, "Name": "Hit" } ] }
        ],
        "PlayAutomatically": true
    })");
    std::vector<std::string> errors;
    GameObject* o = engine.CreateDetached("panel");
    recorder = o->AddComponent<Recorder>();
    auto* player = static_cast<ClipPlayer*>(engine.State<ComponentRegistry>().Add(*o, "ClipPlayer"));
    ASSERT_TRUE(player);
    {
        JsonFieldReader reader(fields, assets, errors, "player");
        player->Fields(reader);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    // Automatic play is set off by the spawn, which is why the fields are read before it and the
    // clip is playing before any step.
    engine.Spawn(o);
    EXPECT_TRUE(player->IsPlaying("Customer_Watch")) << "named after its asset, the default as the first";
    EXPECT_FLOAT_EQ(player->Length("Pop"), 0.3f);
    engine.Run(150, 1 / 60.0f);
    // The event lies at the clip's end, 2.5 s or 150 frames. The wrap mode was left at its
    // default, which stops there, as the next check shows.
    EXPECT_EQ(recorder->FramesOf("Watched"), std::vector<uint64_t>{150});
    EXPECT_FALSE(player->IsPlaying());
    player->Play("Pop");
    engine.Run(36, 1 / 60.0f);
    // Pop starts after frame 150, so 0.1 s gives frame 156 and a cycle of 0.3 s, 18 frames, gives
    // 174. The next would be 192, beyond the last frame run, 186.
    EXPECT_EQ(recorder->FramesOf("Hit"), (std::vector<uint64_t>{156, 174}));
}
