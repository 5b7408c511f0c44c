#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/physics/Broadphase.h"

using namespace eng;

namespace {

using PairSet = std::set<std::pair<uint32_t, uint32_t>>;

PairSet BruteForcePairs(const std::vector<Aabb>& boxes) {
    PairSet pairs;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        for (uint32_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j])) pairs.insert({i, j});
    return pairs;
}

std::vector<uint32_t> BruteForceQuery(const std::vector<Aabb>& boxes, const Aabb& query) {
    std::vector<uint32_t> hits;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        if (query.Overlaps(boxes[i])) hits.push_back(i);
    return hits;
}

std::vector<uint32_t> SortedQuery(const BroadphaseGrid& grid, const Aabb& query) {
    std::vector<uint32_t> hits;
    grid.Query(query, hits);
    std::sort(hits.begin(), hits.end());
    return hits;
}

} // namespace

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
    const PairSet expected = BruteForcePairs(boxes);

    for (const float cell : {0.5f, 4.0f, 30.0f}) {
        BroadphaseGrid grid;
        std::vector<Aabb> input = boxes;
        grid.Build(input, cell);
        std::vector<std::pair<uint32_t, uint32_t>> found;
        grid.Pairs(found);
        const PairSet unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << "each pair once, cell " << cell;
        EXPECT_EQ(unique, expected) << "cell " << cell;

        // Queries over many cells, over a single cell (where a box is filed once), and across the
        // edge of two.
        for (const Aabb& query : {Aabb{{-5, -5, -5}, {7, 5, 3}}, Aabb{{12.5f, -1, 12.5f}, {13.5f, 1, 13.5f}},
                                  Aabb{{-0.2f, -1, 20.1f}, {0.2f, 1, 20.4f}}}) {
            EXPECT_EQ(SortedQuery(grid, query), BruteForceQuery(boxes, query))
                << "cell " << cell << ", query at " << query.min.x << ", " << query.min.z;
        }
    }
}

// Boxes wander (some far, some to and fro over cell edges, one turning large and one not finite
// for a while); after every update the grid must agree with a brute-force check.
TEST(BroadphaseGrid, UpdatedGridMatchesABruteForceCheckAsBoxesMove) {
    // Fast movers leave their cells often, so the grid is filed anew most steps; a dense crowd
    // drifting slowly piles up many set-aside boxes (overlapping each other) over several steps
    // before it is.
    const struct {
        const char* name;
        int count;
        float area;
        bool fastThird;
        float speed;
    } cases[] = {{"a third drift far", 300, 30.0f, true, 0.6f},
                 {"a dense crowd drifts slowly", 800, 20.0f, false, 0.08f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(777);
        std::uniform_real_distribution<float> pos(-c.area, c.area), size(0.2f, 3.0f), step(-c.speed, c.speed);
        std::vector<glm::vec3> centre, half;
        for (int i = 0; i < c.count; ++i) {
            centre.emplace_back(pos(rng), 0.0f, pos(rng));
            half.emplace_back(size(rng), size(rng), size(rng));
        }
        BroadphaseGrid grid;
        for (int frame = 0; frame < 60; ++frame) {
            std::vector<Aabb> boxes;
            for (size_t i = 0; i < centre.size(); ++i) {
                // Every third box drifts far when the case has fast movers, the rest swing around.
                if (c.fastThird && i % 3 == 0)
                    centre[i] += glm::vec3(step(rng) * 4.0f, 0.0f, step(rng) * 4.0f);
                else
                    centre[i] += glm::vec3(step(rng), 0.0f, step(rng));
                boxes.push_back({centre[i] - half[i], centre[i] + half[i]});
            }
            if (frame >= 20 && frame < 30) boxes[5] = {glm::vec3(-80), glm::vec3(80)};
            if (frame >= 25 && frame < 40) boxes[6] = {glm::vec3(NAN), glm::vec3(NAN)};
            const PairSet expected = BruteForcePairs(boxes);
            const Aabb query{centre[1] - glm::vec3(6), centre[1] + glm::vec3(6)};
            const std::vector<uint32_t> want = BruteForceQuery(boxes, query);

            std::vector<Aabb> input = boxes;
            if (frame == 0)
                grid.Build(input, 4.0f);
            else
                grid.Update(input, 4.0f);
            std::vector<std::pair<uint32_t, uint32_t>> found;
            grid.Pairs(found);
            const PairSet unique(found.begin(), found.end());
            ASSERT_EQ(unique.size(), found.size()) << "each pair once, frame " << frame;
            ASSERT_EQ(unique, expected) << "frame " << frame;
            ASSERT_EQ(SortedQuery(grid, query), want) << "frame " << frame;
        }
    }
}
