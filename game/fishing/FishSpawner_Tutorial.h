// The first catching lesson: once the lesson reaches it and the player may hook its kind, it puts
// its own fish into the area (slower and straighter swimmers if asked), points the lesson at the
// oldest of them, and completes when the player has collected the needed count.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "game/fishing/FishSpawner.h"

namespace game {

class PlayerController;

class FishSpawner_Tutorial : public FishSpawner {
public:
    static constexpr const char* CatchKeyPrefix = "Catch_";

    int32_t TutType = 0; // pointer style while the lesson runs
    std::string EventName = "CatchFish";
    int32_t NeededCount = 3;
    bool ForceJump = false;
    bool OverrideMovement = false;
    float LessonMaxAngle = 30.0f;
    float LessonSpeed = 1.0f;
    glm::vec2 PointerAreaSize{1.0f, 1.0f};

    int32_t Collected = 0;
    bool Started = false;
    bool Completed = false;
    std::vector<eng::Ref<Fish>> LessonFish;
    eng::Event<> OnTutorialStart;
    eng::Event<> OnTutorialComplete;

    // The lesson's step protocol.
    void TutorialPrepare() {}
    void OnTutorialTargeted();
    glm::vec3 BasePoint() const; // the oldest lesson fish still swimming
    Fish* CurrentFish() const;
    std::string CatchKey() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;

protected:
    bool KeepsKinds() const override { return false; }

private:
    void TryStart(int32_t level);
    void OnInventory(ItemType k, int32_t count);
    void Save();
    bool targeted_ = false;
    int32_t carried_ = 0;
};

} // namespace game
