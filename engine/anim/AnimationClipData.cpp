/*
 * Names the content fields of clips and their events, and packs an event's argument for the call
 * it makes.
 */
#include "engine/anim/AnimationClipData.h"

#include <array>
#include <string_view>

namespace eng {

namespace {
// Names stand in the order of EventArgType's values, from None at 0 to String at 3.
constexpr std::array<std::string_view, 4> kArgTypeNames{"None", "Int", "Float", "String"};
constexpr std::array<std::string_view, 3> kWrapNames{"Once", "Loop", "ClampForever"};
} // namespace

std::span<const std::string_view> WrapModeNames() {
    return kWrapNames;
}

// Only the field argType selects is passed on: with Float, an intArg of 5 is ignored.
CallArg AnimationEventData::Arg() const {
    switch (argType) {
    case EventArgType::Int:
        return CallArg{intArg};
    case EventArgType::Float:
        return CallArg{floatArg};
    case EventArgType::String:
        return CallArg{stringArg};
    case EventArgType::None:
        break;
    }
    return {};
}

void AnimationEventData::Fields(FieldVisitor& v) {
    v.Value("Time", time);
    v.Value("Name", name);
    v.Enum("ArgType", argType, kArgTypeNames);
    v.Value("Int", intArg);
    v.Value("Float", floatArg);
    v.Value("String", stringArg);
}

void AnimationClipData::Fields(FieldVisitor& v) {
    v.Value("Length", length);
    v.Enum("Wrap", wrap, kWrapNames);
    v.List("Events", events);
}

} // namespace eng
