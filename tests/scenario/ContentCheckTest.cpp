#include <gtest/gtest.h>

#include "app/Registrations.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/Engine.h"

// Every scene, template and data file of the shipped content loads without a single report.
TEST(Content, EveryFileLoadsWithoutReports) {
    eng::Engine scratch;
    app::RegisterAll(scratch);
    const auto lines = eng::LoadAllContent(scratch, RK_TEST_CONTENT_DIR);
    for (const auto& line : lines)
        ADD_FAILURE() << line;
    EXPECT_TRUE(lines.empty());
}
