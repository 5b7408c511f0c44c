// Animation clips as logic sees them: a length, a wrap mode and events at clip times. Poses are
// presentation and live elsewhere; timing and events are what game code waits on.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"

namespace eng {

enum class WrapMode : int32_t { Once, Loop, ClampForever };
enum class EventArgType : int32_t { None, Int, Float, String };
std::span<const std::string_view> WrapModeNames(); // "Once", "Loop", "ClampForever"

// A named call at a clip time, delivered to the components of the animated object.
struct AnimationEventData {
    float time = 0.0f;
    std::string name;
    EventArgType argType = EventArgType::None;
    int32_t intArg = 0;
    float floatArg = 0.0f;
    std::string stringArg;

    CallArg Arg() const;
    void Fields(FieldVisitor& v);
};

class AnimationClipData : public Asset {
public:
    float length = 1.0f; // seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationEventData> events;

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
