// The needle that swings over the level-up offer's dial of multiplier zones until the panel stops
// it; the zone under it says how many extra fish the offer adds. And the scene-independent ring
// that shows a level, the next one and a smoothly filling progress.
#pragma once
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"

namespace game {

struct MultiplierData {
    float Angle = 0.0f; // covers needle angles whose size is at most this
    int32_t Multiplier = 1;
    eng::Ref<eng::ClipPlayer> RightAnim; // label of the negative side
    eng::Ref<eng::ClipPlayer> LeftAnim;  // label of the positive side
    void Fields(eng::FieldVisitor& v);
};

class MultiplierMeter : public eng::Component {
public:
    static constexpr const char* ScaleUp = "ShowCaseFactor_scaleUp";
    static constexpr const char* ScaleDown = "ShowCaseFactor_scaleDown";

    eng::Curve RotateCurve;
    eng::Ref<eng::GameObject> Handle;
    std::vector<MultiplierData> Multipliers;
    eng::Ref<eng::Text> Mutliplier_txt;
    float Duration = 0.0f;
    float CurrentAngle = 0.0f;

    int32_t StopMeter();
    std::pair<int32_t, eng::ClipPlayer*> GetCurrentMultiplier() const;
    static std::string Label(int32_t multiplier) { return "ADD " + std::to_string(multiplier) + " FISH!"; }
    bool IsSwinging() const { return IsRoutineRunning(CurrentSwipe); }

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Swing(float start);
    eng::RoutineHandle CurrentSwipe;
    eng::Ref<eng::ClipPlayer> PreAnim;
};

class LevelProgress_Circle : public eng::Component {
public:
    static LevelProgress_Circle* Instance(eng::Engine& engine);

    bool isTestNum = false;
    int32_t testLevel = 1;
    eng::Ref<eng::Image> fillImage;
    eng::Ref<eng::Text> num1_text, num2_text;
    glm::vec4 defaultColor{1.0f};
    float moveSpeed = 0.1f;
    float perc_virtual = 0.0f;
    float Fill() const { return fill_; }

    void RefreshAll(int32_t levelNum, glm::vec4 fillColor);
    void Fill_Change(float perc) { perc_virtual = perc; }

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;

private:
    float fill_ = 0.0f;
};

} // namespace game
