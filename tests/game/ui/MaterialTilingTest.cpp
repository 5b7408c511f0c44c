/*
 * Checks that a texture offset scrolls with game time, on line renderers and mesh renderers alike,
 * and wraps into the range from 0 to 1. MakeLine() builds an object with the chosen renderer, and
 * OffsetOf() reads back what that renderer really holds.
 */
#include "game/ui/MaterialTiling.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

class MaterialTilingTest : public test::VisualFixture {
protected:
    template <class Renderer> game::MaterialTiling* MakeLine(glm::vec2 speed) {
        eng::GameObject* o = engine.CreateObject("guide line");
        o->AddComponent<Renderer>();
        auto* t = o->AddComponent<game::MaterialTiling>();
        t->Speed = speed;
        return t;
    }
    // The two renderers keep the offset in different places: a line in its property block, a mesh
    // on the renderer itself.
    static glm::vec2 OffsetOf(const eng::GameObject& o) {
        if (auto* l = o.GetComponent<eng::LineRenderer>()) return l->properties.GetTextureOffset("_MainTex");
        return o.GetComponent<eng::MeshRenderer>()->GetTextureOffset("_MainTex");
    }
};

TEST_F(MaterialTilingTest, OffsetGrowsWithTimeAndWrapsInsideOne) {
    game::MaterialTiling* line = MakeLine<eng::LineRenderer>({0.25f, 0.0f});
    game::MaterialTiling* mesh = MakeLine<eng::MeshRenderer>({0.0f, -0.1f});
    struct Checkpoint {
        int frames; // since the start
        glm::vec2 line, mesh;
    };
    // The offset is speed times seconds, less the whole part: 300 frames are 5 s, so 0.25 gives
    // 1.25 and wraps to 0.25, while -0.1 gives -0.5 and wraps to 0.5.
    const Checkpoint checkpoints[] = {
        {30, {0.125f, 0.0f}, {0.0f, 0.95f}}, // a negative scroll wraps straight away
        {60, {0.25f, 0.0f}, {0.0f, 0.9f}},
        {120, {0.5f, 0.0f}, {0.0f, 0.8f}},
        {300, {0.25f, 0.0f}, {0.0f, 0.5f}}, // 1.25 wrapped
    };
    int done = 0;
    for (const Checkpoint& c : checkpoints) {
        // Frame counts are totals, so only the difference from the last checkpoint is run.
        engine.Run(c.frames - done, kFrame);
        done = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_NEAR(OffsetOf(line->Object()).x, c.line.x, 1e-4f);
        EXPECT_NEAR(OffsetOf(mesh->Object()).y, c.mesh.y, 1e-4f);
        EXPECT_EQ(line->Offset(), OffsetOf(line->Object()));
    }
}

TEST_F(MaterialTilingTest, StandsStillWhileTheGameIsPaused) {
    game::MaterialTiling* line = MakeLine<eng::LineRenderer>({0.5f, 0.5f});
    engine.Run(6, kFrame);
    const glm::vec2 at = line->Offset();
    engine.GetTime().scale = 0.0f;
    engine.Run(30, kFrame);
    EXPECT_EQ(line->Offset(), at);
}

} // namespace
