/*
 * Serves a line of numbered buyers, where a buyer's place is its number minus QueueBaseIndex. An
 * arriving buyer hands its payment to WaitForCashier, which runs it at once while IsPlayerIn is
 * set and otherwise parks it in CurrentCallBacks for TriggerEnter to run in order. Each payment
 * moves QueueBaseIndex up by one, and OnUpdateQueue then announces the shift. OnStart hooks the
 * zone's enter and exit events, which drive TriggerEnter and TriggerExit.
 */
#include "game/customers/Cashier.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/ServiceLog.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/customers/CustomerLinks.h"
#include "game/player/PlayerController.h"

namespace game {

void Cashier::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "StandPoint", StandPoint);
    eng::FieldRef(v, "CashierStack", CashierStack);
    v.Value("CashierStackPath", CashierStackPath);
    eng::FieldRef(v, "StandPS", StandPS);
    FieldAsset(v, "Register_sfx", Register_sfx, "HyperAudioEvent");
    eng::FieldRef(v, "TutPoint", TutPoint);
    v.Value("FillTutorial", FillTutorial);
    v.Value("MaxLevel", MaxLevel);
    v.Value("Delay", Delay);
    eng::FieldRef(v, "TutorialLine", TutorialLine);
}

void Cashier::Bind(eng::TypeBinder<Cashier>& b) {
    b.Op("TriggerEnter", &Cashier::TriggerEnter);
    b.Op("TriggerExit", &Cashier::TriggerExit);
    b.Op("TutorialPrepare", &Cashier::TutorialPrepare);
    b.Op("OnTutorialTargeted", &Cashier::OnTutorialTargeted);
}

// Place 0 is the stand point itself and place 2 lies 2 * 1.5 = 3 units along its forward axis. A
// number already served gives a negative index, which is held at 0. Without a StandPoint the line
// starts at the desk.
glm::vec3 Cashier::getPos(int32_t index) const {
    const eng::GameObject* p = StandPoint.Get();
    const eng::GameObject& at = p ? *p : Object();
    return at.Position() + at.Forward() * static_cast<float>(std::max(index, 0)) * QueueSpacing;
}

// With Delay at 10, levels up to 5 wait 10 seconds and levels from 6 on wait 20.
float Cashier::LineDelay() const {
    return FishingLevel() < SlowHintLevel ? Delay : 2.0f * Delay;
}

int32_t Cashier::FishingLevel() const {
    const PlayerController* player = PlayerController::Instance(GetEngine());
    return player ? player->FishingLevel : 0;
}

void Cashier::OnStart() {
    if (!CashierStack && !CashierStackPath.empty()) {
        eng::GameObject* o = GetEngine().Find(CashierStackPath);
        CashierStack = o ? o->GetComponent<CashStack>() : nullptr;
        if (!CashierStack)
            GetEngine().State<eng::ServiceLog>().Report("customers", "no cash pile at '" + CashierStackPath +
                                                                         "': buyers pay into the wallet");
    }
    if (EntranceZone* zone = StandPS.Get()) {
        zone->ActivatePs(false);
        zone->OnEnter.Add(this, [this](eng::Collider&) { TriggerEnter(); });
        zone->OnExit.Add(this, [this](eng::Collider&) { TriggerExit(); });
    }
    ShowLine(false);
}

void Cashier::PlayRegister() {
    // Counted before the clip is looked up, so the count rises even when no sound is set.
    ++RegisterSounds;
    if (HyperAudioEvent* sfx = Register_sfx.Get()) sfx->PlayClip(GetEngine());
}

void Cashier::WaitForCashier(std::function<void()> WaitCallBack) {
    if (Tutorial) OnTutorialStart.Invoke();
    if (IsPlayerIn) {
        PlayRegister();
        // The base moves before the payment runs, so a place computed inside the call or by an
        // OnUpdateQueue listener already counts this buyer as gone.
        ++QueueBaseIndex;
        if (WaitCallBack) WaitCallBack();
        OnUpdateQueue.Invoke();
        if (Tutorial) CheckTutorial();
        return;
    }
    CurrentCallBacks.push_back(std::move(WaitCallBack));
    // The advance is a separate entry behind its payment, so the base still rises when the payment
    // call is empty and skipped.
    CurrentCallBacks.push_back([this] { ++QueueBaseIndex; });
    if (Tutorial) CurrentCallBacks.push_back([this] { CheckTutorial(); });
    const int32_t limit = CustomerLinks::Of(GetEngine()).Limit();
    // WaitingCount also includes buyers who hold a number but are still walking, so the hint can
    // be armed before the whole line stands at the desk.
    if (FillTutorial && WaitingCount() >= limit && MaxLevel >= FishingLevel()) {
        // Each further arrival that meets the condition restarts the delay, so the line appears
        // only after a full quiet wait.
        CancelInvoke("HintLine");
        Invoke("HintLine", LineDelay(), [this] {
            IsLineVisible = true; // no tutorial pointer competes for the player's eye here
            ShowLine(IsLineVisible);
        });
    }
    if (EntranceZone* zone = StandPS.Get()) zone->ActivatePs(true);
}

void Cashier::TriggerEnter() {
    if (!CurrentCallBacks.empty()) {
        PlayRegister();
        // Payments may queue more work while they run; take the list first.
        auto calls = std::move(CurrentCallBacks);
        CurrentCallBacks.clear();
        for (auto& call : calls)
            if (call) call();
    }
    if (EntranceZone* zone = StandPS.Get()) zone->ActivatePs(false);
    OnUpdateQueue.Invoke();
    IsPlayerIn = true;
    // Numbers restart at 0 only when nobody holds one. With base and maximum both 3 the next buyer
    // gets 0; with base 2 and maximum 3, number 2 is still in use and a reset would misplace its
    // buyer.
    if (QueueBaseIndex == CurrentCustomerMaxIndex) QueueBaseIndex = CurrentCustomerMaxIndex = 0;
    CancelInvoke("HintLine");
    IsLineVisible = false;
    ShowLine(false);
}

void Cashier::TriggerExit() {
    IsPlayerIn = false;
}

void Cashier::CheckTutorial() {
    // Holds only after the last number handed out is served: with three buyers waiting, the check
    // fails at base 1 and 2 and passes at 3.
    if (QueueBaseIndex == CurrentCustomerMaxIndex && Tutorial) {
        OnTutorialComplete.Invoke();
        Tutorial = false;
        ++Num;
    }
}

void Cashier::ShowLine(bool show) {
    if (eng::LineRenderer* line = TutorialLine.Get()) line->Object().SetActive(show);
}

void Cashier::OnLateUpdate() {
    if (!IsLineVisible) return;
    eng::LineRenderer* line = TutorialLine.Get();
    const PlayerController* player = PlayerController::Instance(GetEngine());
    const EntranceZone* zone = StandPS.Get();
    // The line needs both ends, so a missing player or zone leaves its last positions as they
    // were.
    if (!line || !player || !zone) return;
    line->SetPositions({zone->Object().Position(), player->Object().Position()});
}

} // namespace game
