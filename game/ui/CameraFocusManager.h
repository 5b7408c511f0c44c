// Short camera swings to a point of interest: the player's input is off meanwhile, a callback runs
// when the camera has arrived, and the rig returns to the player after the focus time. Requests
// made while a panel is open wait until it closes. A request that replaces another one runs the
// replaced one's arrival callback at once: those callbacks carry game logic (showing the next
// unlock spot, starting a rush), so they are never dropped, only their camera move is.
#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/CameraController.h"

namespace game {

class CameraFocusManager : public eng::Component {
public:
    static constexpr float ArrivalDistanceSq = 20.0f;
    static constexpr float FocusFollowFactor = 2.5f;
    static constexpr float DeferredAfterPanelDelay = 0.2f;

    static CameraFocusManager* Instance(eng::Engine& engine);

    struct Request {
        eng::Ref<eng::GameObject> Target;
        std::function<void()> OnFocus;
        float FocusDuration = 0.0f;
        float AfterPanelDelay = 0.0f;
        glm::vec3 tempOffset{0.0f};
    };

    eng::Ref<CameraController> Controller;
    float StartfollowSpeed = 0.15f;
    bool CanFocus = true;
    bool HasSavedTempFocus() const { return hasSaved_; }
    float AfterPanelDelay = 0.0f;
    int OpenPanels() const { return openPanels_; }
    bool IsFocusing() const { return IsInvoking("FinishFocus"); }

    void SetTemporaryFocus(eng::Ref<eng::GameObject> Target, std::function<void()> OnFocus,
                           float FocusDuration, float AfterPanelDelay,
                           glm::vec3 tempOffset = glm::vec3(0.0f));
    void SetIsInPanel(bool InPanel);
    void FinishFocus();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void RunPendingArrival();

    Request saved_;
    bool hasSaved_ = false;
    std::function<void()> onFocus_;
    int openPanels_ = 0;
};

} // namespace game
