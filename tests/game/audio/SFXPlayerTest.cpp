/*
 * Tests a component that plays its sound once when the player comes within a rectangle around it,
 * then switches itself off. The player is found through a locator function set per engine, and the
 * check runs as frames pass, so each test places or removes the player, spawns a sound and runs
 * frames. With no player to be found the component stays enabled.
 */
#include "game/audio/SFXPlayer.h"
#include "AudioFixture.h"

using namespace audiotest;
using game::SFXPlayer;

namespace {

class ProximitySound : public AudioTest {
protected:
    ProximitySound() {
        player = engine->CreateObject("Player");
        // The lambda reads the Ref at each call, so once the player is destroyed the locator
        // returns null instead of an old pointer.
        SFXPlayer::SetPlayerLocator(*engine, [this]() -> const eng::GameObject* { return player.Get(); });
        Manager();
        bubble = Single("BubbleSound", Clip("Bubble", 0.2f));
    }
    SFXPlayer* Spawn(const glm::vec3& at) {
        auto* object = engine->CreateObject("TutorialFish");
        object->SetPosition(at);
        auto* sfx = object->AddComponent<SFXPlayer>();
        sfx->Audio = bubble;
        return sfx;
    }

    eng::Ref<eng::GameObject> player;
    game::HyperAudioEvent* bubble = nullptr;
};

} // namespace

TEST_F(ProximitySound, PlaysOnlyStrictlyInsideTheArea) {
    struct Case {
        const char* name;
        glm::vec3 offset; // player minus sound
        bool plays;
    };
    // Each axis is compared on its own, by distance and not by sign: -40 on z is as far as 40 and
    // lies on the edge, so it stays silent. The offset of 39 and 19 would pass if x and z were
    // swapped.
    const Case cases[] = {
        {"just inside a corner", {19.9f, 0.0f, 39.9f}, true},
        {"height does not count", {-19.0f, 50.0f, -39.0f}, true},
        {"on the x edge", {20.0f, 0.0f, 0.0f}, false},
        {"on the z edge", {0.0f, 0.0f, -40.0f}, false},
        {"x reaches only 20, z 40", {39.0f, 0.0f, 19.0f}, false},
        {"beyond z", {5.0f, 0.0f, 41.0f}, false},
    };
    const glm::vec3 soundAt{100.0f, 0.0f, -50.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->SetPosition(soundAt + c.offset);
        SFXPlayer* sfx = Spawn(soundAt);
        const size_t before = mixer.order.size();
        Frames(2);
        EXPECT_EQ(mixer.order.size() - before, c.plays ? 1u : 0u);
        EXPECT_EQ(sfx->Enabled(), !c.plays);
        engine->Destroy(&sfx->Object());
        Frames(1);
    }
}

TEST_F(ProximitySound, PlaysOnceWhenThePlayerWalksInThenSwitchesOff) {
    player->SetPosition({0.0f, 0.0f, 100.0f});
    SFXPlayer* sfx = Spawn({0.0f, 0.0f, 0.0f});
    sfx->SFArea = {2.0f, 3.0f};
    Frames(10);
    EXPECT_TRUE(mixer.order.empty());
    player->SetPosition({1.0f, 0.0f, 2.0f});
    Frames(1);
    EXPECT_EQ(mixer.Heard(), std::vector<std::string>{"Bubble"});
    EXPECT_FALSE(sfx->Enabled());
    Frames(30); // still inside: nothing more
    EXPECT_EQ(mixer.order.size(), 1u);
}

TEST_F(ProximitySound, NothingPlaysWithoutAPlayer) {
    engine->Destroy(player.Get());
    SFXPlayer* sfx = Spawn({0.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_TRUE(mixer.order.empty());
    EXPECT_TRUE(sfx->Enabled());
    // A null function has to be taken like a locator that finds nobody.
    SFXPlayer::SetPlayerLocator(*engine, nullptr);
    Frames(5);
    EXPECT_TRUE(mixer.order.empty());
}
