#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/physics/Broadphase.h"

using namespace eng;

TEST(BroadphaseGrid, PairsAndQueriesMatchABruteForceCheck) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), size(0.1f, 6.0f);
    std::vector<Aabb> boxes;
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 c(pos(rng), pos(rng) * 0.1f, pos(rng));
        const glm::vec3 h(size(rng), size(rng), size(rng));
        boxes.push_back({c - h, c + h});
    }
    boxes.push_back({glm::vec3(-60), glm::vec3(60)});               // larger than the grid takes
    boxes.push_back({glm::vec3(-40, -1, -2), glm::vec3(40, 1, 2)}); // a long one
    boxes.push_back({glm::vec3(NAN), glm::vec3(NAN)});              // never overlaps anything
    std::set<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        for (uint32_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j])) expected.insert({i, j});

    for (const float cell : {0.5f, 4.0f, 30.0f}) {
        BroadphaseGrid grid;
        std::vector<Aabb> input = boxes;
        grid.Build(input, cell);
        std::vector<std::pair<uint32_t, uint32_t>> found;
        grid.Pairs(found);
        const std::set<std::pair<uint32_t, uint32_t>> unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << "each pair once, cell " << cell;
        EXPECT_EQ(unique, expected) << "cell " << cell;

        const Aabb query{{-5, -5, -5}, {7, 5, 3}};
        std::vector<uint32_t> hits;
        grid.Query(query, hits);
        std::sort(hits.begin(), hits.end());
        std::vector<uint32_t> want;
        for (uint32_t i = 0; i < boxes.size(); ++i)
            if (query.Overlaps(boxes[i])) want.push_back(i);
        EXPECT_EQ(hits, want) << "cell " << cell;
    }
}
