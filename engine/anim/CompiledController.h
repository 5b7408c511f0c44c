// Internal: a controller with every name resolved to an index, as animators run it.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Timeline.h"

namespace eng {

struct CompiledParameter {
    std::string name;
    int32_t hash = 0;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0.0f;
};

// The index takes the place of a lookup by name. CompiledController::Parameter also gives -1 for
// an unknown hash, so -1 has to be ruled out before indexing.
struct CompiledCondition {
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0.0f;
};

struct CompiledTransition {
    int to = -1;
    std::vector<CompiledCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 1.0;
    double duration = 0.0;
    double offset = 0.0;
    bool canTransitionToSelf = true;
};

struct CompiledState {
    std::string name;
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    anim::Timeline timeline;
    float speed = 1.0f;
    std::vector<CompiledTransition> transitions;
    std::vector<StateBehaviourData> behaviours;
};

// State indices count within this layer, so defaultState is a position in states, and -1 means
// none has been set. The transitions in anyState are held by the layer, not by one state.
struct CompiledLayer {
    std::string name;
    float weight = 1.0f;
    int defaultState = -1;
    std::vector<CompiledState> states;
    std::vector<CompiledTransition> anyState;
};

struct CompiledController {
    std::vector<CompiledParameter> parameters;
    std::unordered_map<int32_t, int> parameterByHash;
    std::vector<CompiledLayer> layers;
    std::vector<std::string> problems;
    // Mutable so that it can be set through a const controller.
    mutable bool behaviourProblemsReported = false;

    // Uses find because operator[] would insert 0 for an unknown hash, and 0 is a valid index
    // while -1 is not.
    int Parameter(int32_t hash) const {
        auto it = parameterByHash.find(hash);
        return it == parameterByHash.end() ? -1 : it->second;
    }
};

CompiledController Compile(const AnimatorController& controller);

} // namespace eng
