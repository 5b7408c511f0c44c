/*
 * Compares DirectionSteer and FacingRotation with the engine's general SlerpDirection and
 * LookRotation. The steer has to match to the last bit, because a fish feeds the result of one
 * step into the next; the rotation only has to match within a small tolerance. Both are given
 * awkward input as well, such as zero vectors and directions straight behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "game/fishing/Steering.h"

using game::DirectionSteer;
using game::FacingRotation;

namespace {
// Compares bytes and not values: NaN then matches the same NaN, and 0 does not match -0, both the
// reverse of what == on floats would say.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Steers `from` for `steps` steps the way a fish does (the output fed back in) and checks every
// step against the general turn.
void ExpectSameTurns(DirectionSteer& steer, glm::vec3 from, const glm::vec3& target, float t, int steps) {
    // Runs on its own results and is never reset to the steer's, so the two paths share only their
    // starting point.
    glm::vec3 reference = from;
    for (int i = 0; i < steps; ++i) {
        from = steer.Turn(from, target, t);
        reference = eng::SlerpDirection(reference, target, t);
        // A failed ASSERT leaves only this helper, so the caller goes on with its next case.
        ASSERT_TRUE(SameBits(from, reference))
            << "step " << i << " t " << t << ": " << from.x << " " << from.y << " " << from.z << " vs "
            << reference.x << " " << reference.y << " " << reference.z;
    }
}
} // namespace

TEST(DirectionSteer, TurnsBitForBitLikeTheGeneralTurn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 from, target;
        float t;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, {1, 0, 0}, 0.025f},                  // a usual turn, fed back until it arrives
        {{0.6f, 0.0f, 0.8f}, {0.6f, 0.0f, 0.8f}, 0.03f}, // already there
        {{0, 0, 1}, {0, 0, -1}, 0.02f},                  // straight behind
        {{0, 1, 0}, {0, -1, 0}, 0.5f},                   // behind, along the up axis
        {{0, 0, 0}, {1, 0, 0}, 0.1f},                    // no direction yet
        {{1, 0, 0}, {0, 0, 0}, 0.1f},                    // no target
        {{0.3f, 0.1f, 0.9f}, {-0.7f, 0.2f, 0.1f}, 0.0f}, // not turning (a jump)
        {{0.3f, 0.1f, 0.9f}, {-0.7f, 0.2f, 0.1f}, 1.0f},
        {{0.3f, 0.1f, 0.9f}, {-0.7f, 0.2f, 0.1f}, 4.0f},  // clamped
        {{0.3f, 0.1f, 0.9f}, {-0.7f, 0.2f, 0.1f}, -1.0f}, // clamped
        {{2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, 0.05f},  // lengths blend too
        {{1, 0, 0}, {nan, 0, 0}, 0.1f},
    };
    for (const Case& c : cases) {
        // A new steer for each case, so that nothing kept from the last one can help or hide a
        // mistake. After 400 steps at 0.025 only about 0.00004 of the first angle is left (0.975
        // to the power 400), so arriving is covered too.
        DirectionSteer steer;
        ExpectSameTurns(steer, c.from, c.target, c.t, 400);
    }
    // One steer through changing targets and rates, as a fish meets them.
    DirectionSteer steer;
    glm::vec3 from(0, 0, 1), reference = from;
    for (int i = 0; i < 2000; ++i) {
        // Integer division holds the target still for 150 steps, then swings it by 1.7 radians,
        // about 97 degrees.
        const float yaw = static_cast<float>(i / 150) * 1.7f;
        const glm::vec3 target(std::sin(yaw), 0.0f, std::cos(yaw));
        // The rate changes every 90 steps, through 0, 0.03 and 0.04. The two periods do not line
        // up, so at step 300, for example, the target moves while the rate is 0.
        const float t = (i / 90) % 3 == 0 ? 0.0f : 0.02f + 0.01f * static_cast<float>((i / 90) % 3);
        from = steer.Turn(from, target, t);
        reference = eng::SlerpDirection(reference, target, t);
        ASSERT_TRUE(SameBits(from, reference)) << "step " << i;
    }
}

TEST(FacingRotation, FacesTheDirectionWithUpKeptUpLikeLookRotation) {
    // Straight back is listed with both signs of zero and with a tiny lean to either side, where
    // the sign of the half turn could flip. Up, down and the zero vector give no usable sideways
    // axis.
    const std::vector<glm::vec3> directions = {
        {0, 0, 1},
        {1, 0, 0},
        {0, 0, -1},
        {-0.0f, 0, -1},
        {-1, 0, 0},
        {0.6f, 0, 0.8f},
        {-0.6f, 0.3f, -0.74f},
        {0.2f, -0.9f, 0.1f},
        {1e-4f, 0, -1},
        {-1e-4f, 0, -1},
        {3, 1, -2},
        {0, 0.999f, 0.04f},
        {0, 1, 0},
        {0, -1, 0},
        {1e-7f, 1, 0},
        {0, 0, 0},
    };
    for (const glm::vec3& d : directions) {
        const glm::quat q = FacingRotation(d);
        const glm::quat expected = eng::LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << d.x << " " << d.y << " " << d.z;
        // Compared as matrices, since q and -q are the same rotation and would differ in every
        // component.
        const glm::mat3 a = glm::mat3_cast(q), b = glm::mat3_cast(expected);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(a[i][j], b[i][j], 2e-5f)
                    << d.x << " " << d.y << " " << d.z << " [" << i << j << "]";
    }
}
