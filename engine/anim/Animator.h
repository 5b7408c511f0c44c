// Animator: runs an AnimatorController on its object. Parameters steer transitions; states have
// lengths, loop and speed; events at clip times are delivered to the object's components by name
// and to `onEvent`. Advanced in the Animate phase by the scaled frame time (docs/animation.md).
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Event.h"

namespace eng {

class Animator : public AnimatedComponent {
public:
    // Play(..., kKeepTime): a state that is already current keeps running; another starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    static constexpr int32_t StringToHash(std::string_view name) { return anim::Hash(name); }

    Animator();
    ~Animator() override;

    // Registry assets live as long as the engine; a shared controller is kept alive here.
    void SetController(AnimatorController* controller);
    void SetController(std::shared_ptr<AnimatorController> controller);
    AnimatorController* Controller() const;
    // Back to the default states, weights and parameter values (also after a controller edit).
    void Rebind();

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int32_t id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int32_t id) const;
    void SetInt(std::string_view name, int32_t value) { SetInt(StringToHash(name), value); }
    void SetInt(int32_t id, int32_t value);
    int32_t GetInt(std::string_view name) const { return GetInt(StringToHash(name)); }
    int32_t GetInt(int32_t id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int32_t id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); } // triggers too
    bool GetBool(int32_t id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t id);
    bool HasParameter(std::string_view name) const;

    // Switches at once to a state (by name or hash; layer -1: the first layer that has it) at a
    // normalised time; events before that time do not fire. Unknown states are ignored.
    void Play(std::string_view state, int layer = -1, float normalisedTime = kKeepTime) {
        Play(StringToHash(state), layer, normalisedTime);
    }
    void Play(int32_t stateHash, int layer = -1, float normalisedTime = kKeepTime);
    // Play, with the layer reporting IsInTransition for `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalisedTime = kKeepTime);
    bool HasState(int layer, int32_t stateHash) const;

    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // A hidden object starts again from the default states when shown, unless this is set.
    bool KeepStateWhenHidden() const { return keepStateWhenHidden_; }
    void SetKeepStateWhenHidden(bool keep) { keepStateWhenHidden_ = keep; }

    // The first behaviour of type T on any state.
    template <class T> T* GetBehaviour() const {
        T* found = nullptr;
        ForEachBehaviour([&](StateBehaviour& b) { return (found = dynamic_cast<T*>(&b)) != nullptr; });
        return found;
    }
    void ForEachBehaviour(const std::function<bool(StateBehaviour&)>& fn) const; // true stops

    Event<const AnimationEvent&> onEvent;

    void Advance(float delta) override;
    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Impl;
    void Bind();
    void ResetState();
    void Dispatch();
    std::unique_ptr<Impl> impl_;
    Asset* controllerAsset_ = nullptr;
    // Controller() of controllerAsset_, worked out once per assignment (each frame asks for it).
    mutable const Asset* controllerCastFrom_ = nullptr;
    mutable AnimatorController* controllerCast_ = nullptr;
    mutable bool controllerCastValid_ = false;
    std::shared_ptr<AnimatorController> owned_;
    float speed_ = 1.0f;
    bool keepStateWhenHidden_ = false;
    bool resetOnEnable_ = false;
};

} // namespace eng
