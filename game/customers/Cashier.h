// The cashier desk. Buyers take place numbers and line up along the desk's stand point; while
// the player stands in the desk's zone, each buyer who reaches the head of the line pays at once,
// and buyers who arrived while the player was away pay together when the player steps in. A hint
// line leads the player to the desk when the line has grown long.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/AssetRef.h"
#include "game/core/ContactCalls.h"

namespace eng {
class Collider;
class LineRenderer;
} // namespace eng

namespace game {

class CashStack;
class EntranceZone;
class HyperAudioEvent;

class Cashier : public eng::Component {
public:
    static constexpr float QueueSpacing = 1.5f;
    static constexpr int32_t SlowHintLevel = 6; // from this fishing level the hint waits twice as long

    static void Bind(eng::TypeBinder<Cashier>& b);
    void Fields(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> StandPoint; // head of the line; the line runs along its forward axis
    eng::Ref<CashStack> CashierStack;
    std::string CashierStackPath;   // the pile's object path, when it lives in another part of the scene
    eng::Ref<EntranceZone> StandPS; // where the player stands; glows while payments wait
    AssetRef<HyperAudioEvent> Register_sfx;
    eng::Ref<eng::GameObject> TutPoint;
    bool FillTutorial = false;
    int32_t MaxLevel = 8;
    float Delay = 10.0f;
    eng::Ref<eng::LineRenderer> TutorialLine;

    bool IsPlayerIn = false;
    bool IsLineVisible = false;
    bool Tutorial = false;
    int32_t Num = 1;
    int32_t QueueBaseIndex = 0;
    int32_t CurrentCustomerMaxIndex = 0;
    std::vector<std::function<void()>> CurrentCallBacks;
    eng::Event<> OnUpdateQueue;
    eng::Event<> OnTutorialStart, OnTutorialComplete;
    int32_t RegisterSounds = 0; // register sounds played (kept for checks without audio)

    int32_t GetCustomerIndex() { return CurrentCustomerMaxIndex++; }
    glm::vec3 GetStandPos(int32_t CustomerIndex) const { return getPos(CustomerIndex - QueueBaseIndex); }
    glm::vec3 getPos(int32_t index) const;
    // A buyer has reached its place: it pays now if the player is at the desk, else when the
    // player comes.
    void WaitForCashier(std::function<void()> WaitCallBack);
    int32_t WaitingCount() const { return CurrentCustomerMaxIndex - QueueBaseIndex; }
    float LineDelay() const;

    void TriggerEnter();
    void TriggerExit();
    void TutorialPrepare() { Num = 1; }
    void OnTutorialTargeted() { Tutorial = true; }

    void OnStart() override;
    void OnLateUpdate() override;

private:
    void PlayRegister();
    void CheckTutorial();
    void ShowLine(bool show);
    int32_t FishingLevel() const;
};

} // namespace game
