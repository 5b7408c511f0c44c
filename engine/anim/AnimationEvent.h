// What an animator or clip player delivers when playback crosses an event's time, and what state
// queries return.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/Timeline.h"
#include "engine/content/Registry.h"

namespace eng {

struct AnimationEvent {
    std::string name; // the operation called on the object's components
    CallArg arg;
    float time = 0.0f;  // clip time of the event
    std::string source; // the state or clip it belongs to
    int layer = -1;     // the animator layer; -1 for clip players
};

struct AnimatorStateInfo {
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;    // of "Layer.State"
    float normalisedTime = 0.0f; // whole part: loops done; a state that does not loop reaches 1 at its end
    float length = 0.0f;         // seconds at speed 1
    float speed = 1.0f;
    bool loop = false;

    bool IsName(std::string_view name) const {
        const int32_t h = anim::Hash(name);
        return h == nameHash || h == fullPathHash;
    }
};

} // namespace eng
