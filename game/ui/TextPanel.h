// Small screen helpers: a world label counting "n/max" that reads "Filled!" when full, a world-space
// panel that grows while the player stands in front of it, and the toast pop-up's entry point.
#pragma once
#include "engine/render/TextLabel3D.h"
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class TextPanel : public eng::Component {
public:
    static constexpr const char* Maxed = "Filled!";

    eng::Ref<eng::TextLabel3D> Num_txt; // the count shown in the world
    eng::Ref<eng::ClipPlayer> Anim;

    static std::string Format(int32_t Count, int32_t Max) {
        return Count < Max ? std::to_string(Count) + "/" + std::to_string(Max) : Maxed;
    }
    void SetNum(int32_t Count, int32_t Max);

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

class PanelScaler : public eng::Component {
public:
    eng::Ref<eng::GameObject> CenterPoint;
    glm::vec2 BoxSize{4.0f, 4.0f};
    glm::vec2 Offset{0.0f};
    float SizeIncreaseAmount = 0.2f;
    float LerpPower = 8.0f;
    eng::Ref<eng::GameObject> Target; // the player; taken at start when not set
    glm::vec3 TargetSize{1.0f};
    float StartSize = 1.0f;

    glm::vec3 OffsetV() const { return glm::vec3(0, 0, 1) * Offset.y + glm::vec3(1, 0, 0) * Offset.x; }
    bool IsInside(const glm::vec3& player) const;
    void ResetSize();

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;
};

class ToastHelper {
public:
    // The toast pop-up listens here; nothing shows when none does.
    static eng::Event<const std::string&>& OnToast(eng::Engine& engine);
    static void TryShow(eng::Engine& engine, const std::string& message);
};

} // namespace game
