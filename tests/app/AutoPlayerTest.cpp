#include <gtest/gtest.h>

#include <memory>

#include "app/autoplay/PlaySession.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerController.h"

namespace {

using app::autoplay::PlaySession;

std::unique_ptr<PlaySession> FreshSession() {
    app::autoplay::PlaySessionConfig config;
    config.contentDir = RK_TEST_CONTENT_DIR;
    return std::make_unique<PlaySession>(std::move(config));
}

} // namespace

// The walkable mesh runs under the shop's walls, so a way to a pad or a tank can lead straight into
// a wall. Put down behind the shop, where the way to the first pad ends in the back wall, the player gets
// round by walking along it (trying the other side when the longest detour one way does not free it) and pays
// the pad.
TEST(AutoPlayer, GetsRoundAWallTheWayRunsInto) {
    struct Case {
        const char* where;
        glm::vec3 at;
    };
    for (const Case& c : {Case{"behind the back wall", {-2.0f, 0.0f, 34.8f}},
                          Case{"behind the back wall, east", {6.0f, 0.0f, 34.8f}}}) {
        SCOPED_TRACE(c.where);
        auto session = FreshSession();
        ASSERT_TRUE(session->ok()) << session->error();
        session->Play(3.0);
        game::PlayerController* player = game::PlayerController::Instance(session->engine());
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(session->ledger().Figures().unlockTimes.empty())
            << "the first pad was paid before the move";
        player->Object().SetPosition(c.at);
        session->Play(120.0);
        EXPECT_TRUE(session->ledger().Failure().empty()) << session->ledger().Failure();
        EXPECT_FALSE(session->ledger().Figures().unlockTimes.empty())
            << "the player never reached the first pad";
    }
}
