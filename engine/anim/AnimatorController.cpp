/*
 * Exposes authored state machines to field visitors and compiles them into the index-based form
 * that animators run. Compile works in a fixed order: parameters first, then for each layer its
 * states and after them its transitions, because a transition stores state indices and its
 * conditions store parameter indices. Bad data does not stop it: the item is dropped or given a
 * usable value, and a message goes into the result's problem list. AnimatorController::Compiled
 * caches the result, so edits to the data show only after Invalidate and a new compile.
 */
#include "engine/anim/AnimatorController.h"

#include <array>
#include <string_view>

#include "engine/anim/CompiledController.h"

namespace eng {

namespace {

// Both name lists follow the order of the enumerators in the header, so a name's position equals
// its enum value (Trigger is 3). Change the enum and its list together.
constexpr std::array<std::string_view, 4> kParamTypeNames{"Float", "Int", "Bool", "Trigger"};
constexpr std::array<std::string_view, 6> kModeNames{"If", "IfNot", "Greater", "Less", "Equals", "NotEquals"};

// The field is a plain Asset pointer, so the predicate limits it to AnimationClipData and types
// derived from it. Code can still assign any asset directly, which is why Compile casts again.
AssetSlot ClipSlot(Asset*& clip) {
    return AssetSlot{clip, [](Asset& a) { return dynamic_cast<AnimationClipData*>(&a) != nullptr; },
                     "AnimationClipData"};
}

bool IsNumeric(AnimParamType t) {
    return t == AnimParamType::Float || t == AnimParamType::Int;
}

} // namespace

void AnimParameterData::Fields(FieldVisitor& v) {
    v.Value("Name", name);
    v.Enum("Type", type, kParamTypeNames);
    v.Value("Default", defaultValue);
}

void AnimConditionData::Fields(FieldVisitor& v) {
    v.Value("Parameter", parameter);
    v.Enum("Mode", mode, kModeNames);
    v.Value("Threshold", threshold);
}

void AnimTransitionData::Fields(FieldVisitor& v) {
    v.Value("From", from);
    v.Value("AnyState", anyState);
    v.Value("To", to);
    v.List("Conditions", conditions);
    v.Value("HasExitTime", hasExitTime);
    v.Value("ExitTime", exitTime);
    v.Value("Duration", duration);
    v.Value("Offset", offset);
    v.Value("CanTransitionToSelf", canTransitionToSelf);
}

void AnimStateData::Fields(FieldVisitor& v) {
    v.Value("Name", name);
    v.AssetReference("Clip", ClipSlot(clip));
    v.Value("Length", length);
    v.Value("Loop", loop);
    v.Value("Speed", speed);
    v.List("Events", events);
    v.List("Behaviours", behaviours);
}

void AnimLayerData::Fields(FieldVisitor& v) {
    v.Value("Name", name);
    v.Value("Weight", weight);
    v.Value("DefaultState", defaultState);
    v.List("States", states);
    v.List("Transitions", transitions);
}

void AnimatorController::Fields(FieldVisitor& v) {
    v.List("Parameters", parameters);
    v.List("Layers", layers);
}

// Messages are reported only when the form is built, not on each call. Invalidate drops just this
// reference, so a caller that still holds the old form can go on using it.
std::shared_ptr<const CompiledController> AnimatorController::Compiled() const {
    if (!compiled_) {
        compiled_ = std::make_shared<const CompiledController>(Compile(*this));
        anim::ReportProblems("controller '" + Name() + "'", compiled_->problems);
    }
    return compiled_;
}

// The reference points into the cached form, which compiled_ keeps alive after the temporary
// pointer is gone. Don't hold it across Invalidate.
const std::vector<std::string>& AnimatorController::Problems() const {
    return Compiled()->problems;
}

CompiledController Compile(const AnimatorController& controller) {
    CompiledController out;
    auto& problems = out.problems;

    for (const auto& p : controller.parameters) {
        const int32_t hash = anim::Hash(p.name);
        if (p.name.empty()) {
            problems.push_back("a parameter has no name; dropped");
            continue;
        }
        // Tested by hash rather than by name, because the map is keyed by hash: two different
        // names with the same hash could not be told apart later.
        if (out.parameterByHash.count(hash)) {
            problems.push_back("parameter '" + p.name +
                               "' is defined twice (or its hash is taken); the first stays");
            continue;
        }
        // The size is read before the push, so it is the index the parameter is about to get.
        // Dropped parameters leave no gap: if the second of three is dropped, the third gets index
        // 1.
        out.parameterByHash.emplace(hash, static_cast<int>(out.parameters.size()));
        out.parameters.push_back({p.name, hash, p.type, p.defaultValue});
    }

    for (const auto& layerData : controller.layers) {
        CompiledLayer layer;
        layer.name = layerData.name;
        layer.weight = layerData.weight;
        const std::string layerAt = "layer '" + layerData.name + "'";
        // Rebuilt for each layer, so default states and transitions can only name states of their
        // own layer, and two layers may use the same state name.
        std::unordered_map<std::string, int> stateIndex;
        for (const auto& s : layerData.states) {
            const std::string at = layerAt + ", state '" + s.name + "'";
            if (s.name.empty() || stateIndex.count(s.name)) {
                problems.push_back(layerAt + ": state '" + s.name + "' is unnamed or defined twice; dropped");
                continue;
            }
            CompiledState state;
            state.name = s.name;
            state.nameHash = anim::Hash(s.name);
            // In layer "Base Layer" a state "Run" gets the hash of "Base Layer.Run" here, besides
            // the hash of "Run" alone.
            state.fullPathHash = anim::Hash(layerData.name + "." + s.name);
            // Casting a null clip gives null, so a state without a clip raises no message; only an
            // asset of the wrong type does.
            const auto* clip = dynamic_cast<const AnimationClipData*>(s.clip);
            if (s.clip && !clip) problems.push_back(at + ": its clip is not an AnimationClipData");
            state.timeline = anim::MakeTimeline(clip, s.length, s.loop, s.events, at, problems);
            state.speed = s.speed;
            // Written as a negated comparison so that NaN is caught too: NaN >= 0 is false, while
            // a test for speed < 0 would let it pass. The transition times below are tested the
            // same way.
            if (!(s.speed >= 0.0f)) {
                problems.push_back(at + ": speed below 0 is not supported; using 0");
                state.speed = 0.0f;
            }
            state.behaviours = s.behaviours;
            stateIndex.emplace(s.name, static_cast<int>(layer.states.size()));
            layer.states.push_back(std::move(state));
        }
        // An empty layer is still added to the result, so layer indices match the authored list.
        // Its transitions are all dropped below, since no state name can be found.
        if (layer.states.empty()) {
            problems.push_back(layerAt + ": has no states");
        } else if (layerData.defaultState.empty()) {
            layer.defaultState = 0;
        } else if (auto it = stateIndex.find(layerData.defaultState); it != stateIndex.end()) {
            layer.defaultState = it->second;
        } else {
            problems.push_back(layerAt + ": default state '" + layerData.defaultState +
                               "' is not a state; the first state is used");
            layer.defaultState = 0;
        }

        for (size_t i = 0; i < layerData.transitions.size(); ++i) {
            const auto& t = layerData.transitions[i];
            const std::string at = layerAt + ", transition " + std::to_string(i) + " (" +
                                   (t.anyState ? std::string("any state") : t.from) + " -> " + t.to + ")";
            auto to = stateIndex.find(t.to);
            if (to == stateIndex.end()) {
                problems.push_back(at + ": goes to an unknown state; dropped");
                continue;
            }
            // Stays -1 for an any-state transition, whose From name is not looked up; the end of
            // the loop uses the sign to pick the list.
            int from = -1;
            if (!t.anyState) {
                auto it = stateIndex.find(t.from);
                if (it == stateIndex.end()) {
                    problems.push_back(at + ": starts at an unknown state; dropped");
                    continue;
                }
                from = it->second;
            }
            CompiledTransition c;
            c.to = to->second;
            c.hasExitTime = t.hasExitTime;
            c.exitTime = t.exitTime;
            c.duration = t.duration;
            c.offset = t.offset;
            // The authored flag counts only for any-state transitions. An explicit Run -> Run may
            // always re-enter its state, but any state -> Run needs the flag to do so while in
            // Run.
            c.canTransitionToSelf = !t.anyState || t.canTransitionToSelf;
            // Checked only when an exit time is in use; otherwise the value is copied as it is.
            if (t.hasExitTime && !(t.exitTime >= 0.0f)) {
                problems.push_back(at + ": exit time below 0; using 0");
                c.exitTime = 0.0;
            }
            if (!(t.duration >= 0.0f)) {
                problems.push_back(at + ": duration below 0; using 0");
                c.duration = 0.0;
            }
            if (!(t.offset >= 0.0f)) {
                problems.push_back(at + ": offset below 0; using 0");
                c.offset = 0.0;
            }
            // Reported but kept, unlike the unresolved names around it.
            if (!t.hasExitTime && t.conditions.empty())
                problems.push_back(at + ": has neither conditions nor an exit time; it is always taken");
            // A flag is needed because the failure is found in the inner loop, where continue
            // would skip only the condition. Leaving out one condition would make the transition
            // easier to take, so the whole transition goes.
            bool sound = true;
            for (const auto& cond : t.conditions) {
                const int p = out.Parameter(anim::Hash(cond.parameter));
                if (p < 0) {
                    problems.push_back(at + ": condition on unknown parameter '" + cond.parameter +
                                       "'; the transition is dropped");
                    sound = false;
                    break;
                }
                const AnimParamType type = out.parameters[static_cast<size_t>(p)].type;
                const bool test = cond.mode == AnimConditionMode::If || cond.mode == AnimConditionMode::IfNot;
                // If and IfNot suit Bool and Trigger, the other modes suit numbers, so equal
                // answers mean a mismatch. Greater on a Bool gives false == false and is reported;
                // Equals on an Int gives false == true and passes. Equals and NotEquals on a Float
                // need the second clause. A mismatch is only reported: the condition is still
                // added.
                if (test == IsNumeric(type) ||
                    (type == AnimParamType::Float &&
                     (cond.mode == AnimConditionMode::Equals || cond.mode == AnimConditionMode::NotEquals)))
                    problems.push_back(at + ": condition mode does not suit parameter '" + cond.parameter +
                                       "'");
                c.conditions.push_back({p, cond.mode, cond.threshold});
            }
            if (!sound) continue;
            // Any-state transitions belong to the layer, the others to their source state. Each
            // list keeps the authored order.
            if (from < 0)
                layer.anyState.push_back(std::move(c));
            else
                layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(c));
        }
        out.layers.push_back(std::move(layer));
    }
    return out;
}

} // namespace eng
