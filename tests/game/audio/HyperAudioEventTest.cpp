/*
 * Checks how the three kinds of sound event choose a clip and what reaches the mixer when they
 * play. A test makes clips and events through the fixture, then either asks GetClip for the choice
 * alone or calls PlayClip, which needs a HyperAudioManager before anything is heard. The sequence
 * keeps its place in CurrentIndex between calls, while the random event draws from the engine's
 * seeded generator. The last tests fill events and a player from JSON and look types up by their
 * registered names.
 */
#include <nlohmann/json.hpp>

#include <set>

#include "AudioFixture.h"
#include "game/audio/SFXPlayer.h"
#include "game/support/JsonFields.h"
#include "game/ui/Setting.h"

using namespace audiotest;
using game::ClipType;
using game::HyperAudioEvent_Random;
using game::HyperAudioEvent_Sequenced;

namespace {

class SoundEvents : public AudioTest {
protected:
    SoundEvents() {
        a = Clip("A");
        b = Clip("B");
        c = Clip("C");
    }
    HyperAudioEvent_Sequenced* Sequence(const std::string& name, game::ClipList clips) {
        auto* e = Event<HyperAudioEvent_Sequenced>("HyperAudioEvent_Sequenced", name, ClipType::sfx, 1.0f);
        e->clips = std::move(clips);
        return e;
    }
    HyperAudioEvent_Random* Randomly(const std::string& name, game::ClipList clips) {
        auto* e = Event<HyperAudioEvent_Random>("HyperAudioEvent_Random", name, ClipType::sfx, 1.0f);
        e->Clips = std::move(clips);
        return e;
    }
    eng::AudioClip *a = nullptr, *b = nullptr, *c = nullptr;
};

} // namespace

TEST_F(SoundEvents, SingleAlwaysPlaysItsClip) {
    Manager();
    auto* pop = Single("Pop", a);
    pop->PlayClip();
    pop->PlayClip();
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"A", "A"}));
}

// Of the eight plays, the first and the fourth are silent, yet each uses up a clip. The cursor
// goes 0 to 1 unheard, B and C bring it back to 0, A is lost to the switch, and the four that
// follow give B, C, A, B and leave it at 2.
TEST_F(SoundEvents, SequenceGoesRoundAndKeepsMovingWhenNothingIsHeard) {
    auto* steps = Sequence("Steps", Clips({a, b, c}));
    steps->PlayClip(); // no manager yet (headless start): nothing is heard, the cursor moves on
    EXPECT_EQ(steps->CurrentIndex, 1);
    Manager();
    steps->PlayClip();
    steps->PlayClip();
    game::Setting::SetSoundOn(false);
    steps->PlayClip(); // switched off: silent, still moves on
    game::Setting::SetSoundOn(true);
    for (int i = 0; i < 4; ++i)
        steps->PlayClip();
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"B", "C", "B", "C", "A", "B"}));
    EXPECT_EQ(steps->CurrentIndex, 2);
}

TEST_F(SoundEvents, SequencePositionOutsideItsListIsTakenRoundFirst) {
    struct Case {
        int32_t start;
        const char* first;
        int32_t next;
    };
    // The expected place is the start taken modulo the list length, with the sign put right: -5 %
    // 3 is -2 in C++, plus 3 gives 1, so B comes first and the cursor goes to 2.
    const Case cases[] = {{3, "A", 1}, {4, "B", 2}, {-1, "C", 0}, {-5, "B", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        auto* e = Sequence("Seq" + std::to_string(k.start), Clips({a, b, c}));
        e->CurrentIndex = k.start;
        eng::AudioClip* clip = e->GetClip(*engine);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), k.first);
        EXPECT_EQ(e->CurrentIndex, k.next);
    }
}

TEST_F(SoundEvents, EmptyListsPlayNothing) {
    Manager();
    auto* seq = Sequence("NoSteps", {});
    // A cursor left at 2 with no clips must come back as 0. There is no length to divide by, so
    // the empty list needs a path of its own.
    seq->CurrentIndex = 2;
    auto* rnd = Randomly("NoSplash", {});
    EXPECT_EQ(seq->GetClip(*engine), nullptr);
    EXPECT_EQ(seq->CurrentIndex, 0);
    EXPECT_EQ(rnd->GetClip(*engine), nullptr);
    seq->PlayClip();
    rnd->PlayClip();
    Single("Missing", nullptr)->PlayClip();
    EXPECT_TRUE(mixer.order.empty());
}

TEST_F(SoundEvents, RandomStaysInItsSetAndFollowsTheEngineSeed) {
    // Each call boots a new engine, so the clip pointers from before it are stale and have to be
    // replaced before the list is built.
    auto draws = [&](uint64_t seed) {
        Boot(seed);
        SoundEvents::a = Clip("A");
        SoundEvents::b = Clip("B");
        SoundEvents::c = Clip("C");
        auto* splash = Randomly("Splash", Clips({a, b, c}));
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i)
            names.push_back(splash->GetClip(*engine)->Name());
        // The choice is the engine's whole-number draw over the list, nothing else.
        eng::Random reference(seed);
        // Range(0, 3) leaves 3 out, so its results 0, 1 and 2 map to the letters A, B and C. One
        // extra draw on either side would shift the rest of the comparison.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(names[static_cast<size_t>(i)],
                      std::string(1, static_cast<char>('A' + reference.Range(0, 3))));
        return names;
    };
    const auto first = draws(7);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(draws(7), first);
    EXPECT_NE(draws(8), first);
}

TEST_F(SoundEvents, ContentSetsEveryFieldByName) {
    auto* seq = Sequence("Steps", {});
    auto problems =
        test::ApplyJson(nlohmann::json::parse(R"({"clipType": "music", "volume": 0.25, "CurrentIndex": 1,
                                  "clips": [{"clip": "A"}, {"clip": "B"}]})"),
                        [&](eng::FieldVisitor& v) { seq->Fields(v); });
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(seq->clipType, ClipType::music);
    EXPECT_FLOAT_EQ(seq->volume, 0.25f);
    EXPECT_EQ(seq->CurrentIndex, 1);
    EXPECT_EQ(seq->clips.size(), 2u);

    auto* rnd = Randomly("Splash", {});
    problems = test::ApplyJson(nlohmann::json::parse(R"({"clipType": "sfx", "Clips": [{"clip": "C"}]})"),
                               [&](eng::FieldVisitor& v) { rnd->Fields(v); });
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(rnd->Clips.size(), 1u);

    auto* player = engine->CreateObject("Fish")->AddComponent<game::SFXPlayer>();
    // The default area is checked before the JSON replaces it, 20 along x and 40 along z.
    EXPECT_EQ(player->SFArea, glm::vec2(20.0f, 40.0f));
    problems = test::ApplyJson(nlohmann::json::parse(R"({"Audio": "Pop", "SFArea": [5, 6]})"),
                               [&](eng::FieldVisitor& v) { player->Fields(v); });
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(player->SFArea, glm::vec2(5.0f, 6.0f));
}

TEST_F(SoundEvents, RegisteredByTheirContentNames) {
    const auto& components = engine->State<eng::Registry>();
    for (const char* type : {"HyperAudioManager", "MusicPlayer", "SFXPlayer"})
        EXPECT_TRUE(components.Has(type)) << type;
    for (const char* type : {"HyperAudioEvent_Single", "HyperAudioEvent_Random", "HyperAudioEvent_Sequenced"})
        EXPECT_NE(Assets().Create(type, std::string("Made_") + type), nullptr) << type;
}
