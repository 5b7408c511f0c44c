#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/GlWindow.h"

using app::desktop::FitUprightWindow;

TEST(WindowSize, TheDefaultWindowIsUprightAndFitsTheDisplayWithItsTitleBar) {
    const struct {
        glm::ivec2 usable;
        glm::ivec2 expected; // 0: only the rules below
    } cases[] = {
        {{1920, 1040}, {540, 960}}, // a full-HD desktop: the full phone size
        {{2560, 1400}, {540, 960}}, // never larger
        {{1280, 690}, {0, 0}},      // a 720-pixel-high screen with a panel
        {{1366, 728}, {0, 0}},      {{1280, 720}, {0, 0}},
        {{300, 2000}, {0, 0}}, // a tall narrow area: the width decides
    };
    for (const auto& c : cases) {
        const glm::ivec2 size = FitUprightWindow(c.usable);
        SCOPED_TRACE(testing::Message()
                     << c.usable.x << "x" << c.usable.y << " -> " << size.x << "x" << size.y);
        if (c.expected.x) {
            EXPECT_EQ(size, c.expected);
        }
        EXPECT_LE(size.y + 48, c.usable.y); // room for a title bar
        EXPECT_LE(size.x, c.usable.x);
        EXPECT_NEAR(static_cast<double>(size.x) / size.y, 9.0 / 16.0, 0.01);
        const bool tallEnough = size.y >= 0.8 * std::min(960, c.usable.y - 64);
        const bool wideEnough = size.x >= 0.8 * (c.usable.x - 32);
        EXPECT_TRUE(tallEnough || wideEnough) << "fits, but wastes the screen";
    }
    EXPECT_EQ(FitUprightWindow({100, 100}), glm::ivec2(90, 160)); // too small a display: the smallest
}
