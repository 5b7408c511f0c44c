// State machines as data: parameters, layers of named states, transitions with conditions and
// exit times, state behaviours and events. Content defines these as JSON data assets (see
// docs/animation.md); code may build them directly. Animators read a compiled form that names are
// resolved into once per controller.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClipData.h"
#include "engine/anim/StateBehaviour.h"

namespace eng {

struct CompiledController;

enum class AnimParamType : int32_t { Float, Int, Bool, Trigger };
enum class AnimConditionMode : int32_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimParameterData {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0.0f; // ints are rounded, bools and triggers are set when not 0
    void Fields(FieldVisitor& v);
};

struct AnimConditionData {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0.0f;
    void Fields(FieldVisitor& v);
};

struct AnimTransitionData {
    std::string from; // a state of the layer; ignored when anyState
    bool anyState = false;
    std::string to;
    std::vector<AnimConditionData> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalised time of the source state
    float duration = 0.0f;            // seconds the layer reports IsInTransition
    float offset = 0.0f;              // normalised time the destination starts at
    bool canTransitionToSelf = false; // any-state transitions only
    void Fields(FieldVisitor& v);
};

struct AnimStateData {
    std::string name;
    Asset* clip = nullptr; // an AnimationClipData; gives length, looping and events
    float length = 1.0f;   // seconds, when there is no clip
    bool loop = false;     // loops also when the clip's wrap mode is Loop
    float speed = 1.0f;
    std::vector<AnimationEventData> events; // in addition to the clip's
    std::vector<StateBehaviourData> behaviours;
    void Fields(FieldVisitor& v);
};

struct AnimLayerData {
    std::string name = "Base Layer";
    float weight = 1.0f;
    std::string defaultState; // the first state when empty
    std::vector<AnimStateData> states;
    std::vector<AnimTransitionData> transitions;
    void Fields(FieldVisitor& v);
};

class AnimatorController : public Asset {
public:
    std::vector<AnimParameterData> parameters;
    std::vector<AnimLayerData> layers;

    void Fields(FieldVisitor& v) override;
    void OnReset() override { Invalidate(); }

    // The resolved form, built on first use and shared by every animator that uses it.
    std::shared_ptr<const CompiledController> Compiled() const;
    // Call after changing a controller that animators already use; they pick it up when rebound.
    void Invalidate() { compiled_.reset(); }
    // What is wrong with the data (unknown states and parameters, bad times); empty when sound.
    const std::vector<std::string>& Problems() const;

private:
    mutable std::shared_ptr<const CompiledController> compiled_;
};

} // namespace eng
