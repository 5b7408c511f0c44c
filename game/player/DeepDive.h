// The deep dive to the sea bottom and back, played by the player's model: the figure's body is
// held still while the animation runs, its pick event hands over the treasure and its finish
// event gives the body back. The model's other show events are relayed to the player controller.
#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace eng {
class Animator;
class Rigidbody;
} // namespace eng

namespace game {

class DeepDive : public eng::Component {
public:
    static constexpr const char* StateName = "Deep dive";

    std::function<void()> pick;
    std::function<void()> finish;
    bool RootMotion = false; // the animation moves the model while diving

    void GoForDive(std::function<void()> OnPick, std::function<void()> OnFinish);
    void Dive_Pick();
    void Dive_Finish();
    void Sunglass_Activate();
    void Sunglass_PutOn();
    void Sunglass_Finish();

    void OnCreate() override;

private:
    eng::Ref<eng::Animator> animator_;
    eng::Ref<eng::Rigidbody> body_;
};

} // namespace game
