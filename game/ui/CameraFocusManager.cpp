/*
 * Lends the camera rig to a point of interest for a set time and then hands it back to the main
 * carrier. SetTemporaryFocus either saves the request, while openPanels_ is above zero, or
 * redirects the CameraController, stores the arrival callback and starts the FinishFocus timer.
 * OnUpdate watches for the arrival, and closing the last panel reissues a saved request after a
 * delay. OnStart must have registered the player with the rig for the return to work.
 */
#include "game/ui/CameraFocusManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/core/ClassInstance.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIManager.h"

namespace game {

CameraFocusManager* CameraFocusManager::Instance(eng::Engine& engine) {
    return ClassInstance<CameraFocusManager>::Get(engine);
}

void CameraFocusManager::OnCreate() {
    ClassInstance<CameraFocusManager>::Set(*this);
    Controller = Object().GetComponent<CameraController>();
    // Remembers the normal value before a focus changes it; FinishFocus restores from here.
    if (CameraController* c = Controller.Get()) StartfollowSpeed = c->FollowSpeed;
}

void CameraFocusManager::OnStart() {
    CanFocus = true;
    if (UIManager* hub = UIManager::Instance(GetEngine()))
        hub->OnOpenPanel.Add(this, [this](bool open) { SetIsInPanel(open); });
    CameraController* c = Controller.Get();
    if (!c) return;
    if (PlayerController* player = PlayerController::Instance(GetEngine())) {
        // The callbacks keep a reference and test it on each call, so without a player the rig
        // gets zero velocity and no input is switched.
        const eng::Ref<PlayerController> p(player);
        c->SetMainController(
            &player->Object(), [p] { return p ? p->CamVelocity() : glm::vec3(0.0f); },
            [p](bool in) {
                if (PlayerController* pc = p.Get()) pc->Plug(in);
            });
    }
    // Without a player the rig keeps following what its content names.
    if (c->MainController.target) c->SetTarget(c->MainController.target, true, c->MainController.moveDir);
}

void CameraFocusManager::OnDestroy() {
    ClassInstance<CameraFocusManager>::Clear(*this);
}

void CameraFocusManager::RunPendingArrival() {
    // The callback is taken out of the member before it runs, so it may request a new focus
    // without having that one's callback erased.
    auto pending = std::move(onFocus_);
    onFocus_ = nullptr;
    if (pending) pending();
}

void CameraFocusManager::SetTemporaryFocus(eng::Ref<eng::GameObject> Target, std::function<void()> OnFocus,
                                           float FocusDuration, float afterPanelDelay, glm::vec3 tempOffset) {
    if (!CanFocus) {
        // Only the last deferred request moves the camera; an earlier one keeps its effect.
        if (hasSaved_ && saved_.OnFocus) saved_.OnFocus();
        // This delay is the wait that SetIsInPanel applies after the last panel closes.
        AfterPanelDelay = afterPanelDelay;
        saved_ = {Target, std::move(OnFocus), FocusDuration, DeferredAfterPanelDelay, glm::vec3(0.0f)};
        hasSaved_ = true;
        return;
    }
    if (hasSaved_) {
        if (saved_.OnFocus) saved_.OnFocus();
        // With the flag cleared, a ReissueFocus timer that is still running finds nothing to do.
        hasSaved_ = false;
        saved_ = {};
    }
    RunPendingArrival(); // a focus replaced before its arrival
    CameraController* c = Controller.Get();
    if (!c) {
        if (OnFocus) OnFocus();
        return;
    }
    // Scaled from the remembered value, 0.15 * 2.5 = 0.375, not from the current one, so focuses
    // in a row do not multiply up.
    c->FollowSpeed = StartfollowSpeed * FocusFollowFactor;
    c->PlugMain(false);
    c->CustomeOffset = tempOffset;
    c->SetTarget(Target, false, nullptr);
    onFocus_ = std::move(OnFocus);
    // The timer of a replaced focus must not end this one early.
    CancelInvoke("FinishFocus");
    Invoke("FinishFocus", FocusDuration, [this] { FinishFocus(); });
}

void CameraFocusManager::SetIsInPanel(bool InPanel) {
    // Panels can stack; focus waits until the last one has closed.
    openPanels_ = InPanel ? openPanels_ + 1 : std::max(openPanels_ - 1, 0);
    // With two panels open the first close leaves a count of 1 and focus stays blocked; the second
    // allows it. A surplus close stays at 0.
    CanFocus = openPanels_ == 0;
    if (!CanFocus || !hasSaved_) return;
    Invoke("ReissueFocus", AfterPanelDelay, [this] {
        // A panel may have opened during the delay. The request then stays saved, and the next
        // full close schedules it again.
        if (!hasSaved_ || !CanFocus) return;
        Request r = std::move(saved_);
        saved_ = {};
        hasSaved_ = false;
        SetTemporaryFocus(r.Target, std::move(r.OnFocus), r.FocusDuration, r.AfterPanelDelay, r.tempOffset);
    });
}

void CameraFocusManager::OnUpdate() {
    if (!onFocus_) return;
    CameraController* c = Controller.Get();
    const eng::GameObject* target = c ? c->Target.Get() : nullptr;
    if (!target) return;
    glm::vec3 d = c->Object().Position() - target->Position();
    // Only the horizontal distance counts, since the rig keeps its height offset. An offset of 3
    // by 3 gives 18 and has arrived; 4 by 3 gives 25 and has not.
    d.y = 0.0f;
    if (glm::dot(d, d) < ArrivalDistanceSq) RunPendingArrival();
}

void CameraFocusManager::FinishFocus() {
    CameraController* c = Controller.Get();
    if (!c) return;
    c->FollowSpeed = StartfollowSpeed;
    c->CustomeOffset = glm::vec3(0.0f);
    c->BackToMain();
    // With a panel open its close gives the input back.
    if (CanFocus) c->PlugMain(true);
}

} // namespace game
