#include <gtest/gtest.h>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDriver.h"
#include "game/ui/Setting.h"

using namespace eng;

namespace {

constexpr int kWorld1 = 2;

// World 1 loaded straight from the shipped content, its HUD included.
class World1Hud : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAll(engine);
        app::BindScenes(engine); // pooled HUD pieces (balance tabs, flying icons) come from templates
        auto& scenes = engine.State<SceneManager>();
        ASSERT_TRUE(scenes.Mount(RK_TEST_CONTENT_DIR));
        scenes.LoadScene(kWorld1);
        engine.Step(1.0f / 60.0f);
        for (const std::string& line : engine.State<ContentLibrary>().Report().Lines())
            ADD_FAILURE() << line;
    }
    GameObject* Find(const char* path) {
        for (GameObject* root : engine.Roots())
            if (root->Name() == "Hud") return path[0] ? root->FindChild(path) : root;
        return nullptr;
    }

    Engine engine;
};

} // namespace

TEST_F(World1Hud, ShowsTheCashAndTheGearOpensAndClosesTheSettings) {
    EXPECT_EQ(LabelText(engine, "Hud/Cash/CashText"), "100") << "a first entry tops the wallet up";
    GameObject* panel = Find("SettingsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    ASSERT_TRUE(PressButton(engine, "Hud/SettingsButton"));
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(PressButton(engine, "Hud/SettingsButton")) << "the open panel covers the gear";
    EXPECT_EQ(LabelText(engine, "Hud/SettingsPanel/Window/Version"),
              "v" + game::Setting::ApplicationVersion());

    // A switch flips its stored setting and its icon.
    const bool soundWasOn = game::Setting::IsSoundOn();
    ASSERT_TRUE(PressButton(engine, "Hud/SettingsPanel/Window/Sound"));
    EXPECT_NE(game::Setting::IsSoundOn(), soundWasOn);
    EXPECT_EQ(Find("SettingsPanel/Window/Sound/Icon")->GetComponent<Image>()->sprite,
              soundWasOn ? "icon_sound_off" : "icon_sound_on");

    ASSERT_TRUE(PressButton(engine, "Hud/SettingsPanel/Window/Close"));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(PressButton(engine, "Hud/SettingsButton")) << "the gear is free again";
}

TEST_F(World1Hud, AScreenshotShowsTheLitWorldWithTheHudDrawnOverIt) {
    const auto shot = app::desktop::RenderOffscreen(engine, 3, 1280, 720);
    if (!shot.ok) GTEST_SKIP() << "no GL context: " << shot.error;
    app::desktop::WritePng(shot.image, RK_TEST_BINARY_DIR "/world1_hud.png");
    auto pixelOf = [&](const char* path) {
        const std::optional<glm::vec2> p = ScreenCentreOf(engine, *Find(path));
        EXPECT_TRUE(p) << path;
        return p ? glm::ivec2(static_cast<int>(p->x), 719 - static_cast<int>(p->y)) : glm::ivec2(0);
    };
    // Bright text pixels in a box around a point of the picture.
    auto brightAround = [&](glm::ivec2 c, glm::ivec2 half) {
        int n = 0;
        for (int y = c.y - half.y; y <= c.y + half.y; ++y)
            for (int x = c.x - half.x; x <= c.x + half.x; ++x) {
                const glm::u8vec4 p = shot.image.At(x, y);
                n += p.x > 220 && p.y > 220 && p.z > 220;
            }
        return n;
    };
    // The gear button sits in the top-right corner: a dark backing with a white glyph on it.
    const glm::ivec2 gear = pixelOf("SettingsButton");
    EXPECT_GT(gear.x, 1280 - 120);
    EXPECT_LT(gear.y, 120);
    const glm::u8vec4 backing = shot.image.At(gear.x - 32, gear.y - 32);
    EXPECT_LT(backing.x + backing.y + backing.z, 3 * 110) << "the button's dark backing";
    EXPECT_GT(brightAround(gear, {20, 20}), 40) << "the gear glyph";
    // The cash tab at the top left shows its "100" in white.
    const glm::ivec2 cash = pixelOf("Cash");
    EXPECT_LT(cash.x, 300);
    EXPECT_LT(cash.y, 120);
    EXPECT_GT(brightAround(cash, {100, 30}), 40) << "the cash digits";
    // Below the HUD the world is lit: the beach in the middle is far from black.
    const glm::u8vec4 beach = shot.image.At(640, 450);
    EXPECT_GT(beach.x + beach.y + beach.z, 3 * 150);
}
