#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

struct Counted : Component {
    int id = 0;
    std::vector<int>* updates = nullptr;
    std::vector<int>* lates = nullptr;
    std::function<void()> onUpdate;
    void OnUpdate() override {
        updates->push_back(id);
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override { lates->push_back(id); }
};

} // namespace

// Per-frame hooks run in the order the components became active, however many leave the lists in
// between (enough to make the lists tidy themselves several times) and whether they leave between
// frames or from inside an update. A component that comes back joins at the end.
TEST(UpdateOrder, StaysTheOrderOfBecomingActiveThroughRemovals) {
    Engine engine;
    std::vector<int> updates, lates;
    std::vector<Counted*> all;
    for (int i = 0; i < 40; ++i) {
        auto* c = engine.CreateObject("o")->AddComponent<Counted>();
        c->id = i;
        c->updates = &updates;
        c->lates = &lates;
        all.push_back(c);
    }
    engine.Step(1 / 60.f);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(i);
    auto remove = [&](int id) { expected.erase(std::find(expected.begin(), expected.end(), id)); };

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"every third switched off",
         [&] {
             for (int i = 0; i < 40; i += 3) {
                 all[i]->SetEnabled(false);
                 remove(i);
             }
         }},
        {"a run of objects hidden",
         [&] {
             for (int i = 10; i < 20; ++i)
                 if (all[i]->Enabled()) {
                     all[i]->Object().SetActive(false);
                     remove(i);
                 }
         }},
        {"one switched back on joins at the end",
         [&] {
             all[3]->SetEnabled(true);
             expected.push_back(3);
         }},
        {"most of the rest destroyed",
         [&] {
             for (int i = 20; i < 37; ++i)
                 if (std::find(expected.begin(), expected.end(), i) != expected.end()) {
                     engine.Destroy(&all[i]->Object());
                     remove(i);
                 }
         }},
    };
    auto has = [&](int id) { return std::find(expected.begin(), expected.end(), id) != expected.end(); };
    for (const Change& change : changes) {
        change.apply();
        updates.clear();
        lates.clear();
        engine.Step(1 / 60.f);
        EXPECT_EQ(updates, expected) << change.name;
        EXPECT_EQ(lates, expected) << change.name;
    }

    // From inside an update: one that is still to come is skipped, one switched on joins the end
    // (its late hook already runs this frame, its update from the next).
    ASSERT_TRUE(has(1) && has(2) && has(38) && !has(0));
    all[1]->onUpdate = [&] {
        all[1]->onUpdate = nullptr;
        all[2]->SetEnabled(false);
        engine.Destroy(&all[38]->Object());
        all[0]->SetEnabled(true);
    };
    remove(2);
    remove(38);
    updates.clear();
    lates.clear();
    engine.Step(1 / 60.f);
    EXPECT_EQ(updates, expected);
    expected.push_back(0);
    EXPECT_EQ(lates, expected);
    updates.clear();
    engine.Step(1 / 60.f);
    EXPECT_EQ(updates, expected) << "the frame after";
}
