/*
 * Runs a controller's state machines, one per layer, and reports what happened to state behaviours
 * and event listeners. Bind builds the runtime layers from the compiled controller, and ResetState
 * puts them in their default states. Each frame Advance first moves every layer, which only queues
 * notices, and then Dispatch delivers them, so callbacks run after all layers have settled.
 * Callbacks may change state or even the controller: a generation number marks the notices that
 * such a change has made stale. Layers, parameters and behaviour lists are indexed in step with
 * the compiled controller and must be rebuilt together with it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/CompiledController.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {

// Chained transitions a layer may take in one frame; beyond it the rest of the frame is spent in
// the state reached, so a cycle of instant transitions cannot hang the frame.
constexpr int kMaxTransitionsPerStep = 16;
// Notices delivered per frame; a behaviour that keeps restarting its own state waits for the next.
constexpr size_t kMaxNoticesPerFrame = 4096;

// One slot per parameter; the compiled parameter's type decides which of the three fields is read
// and written.
struct ParamValue {
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
};

// A double holds every int32 and float exactly, so one comparison serves all parameter types.
// Bools and triggers count as 1 or 0.
double NumericValue(const ParamValue& v, AnimParamType type) {
    switch (type) {
    case AnimParamType::Float:
        return v.f;
    case AnimParamType::Int:
        return v.i;
    default:
        return v.b ? 1.0 : 0.0;
    }
}

} // namespace

struct Animator::Impl {
    struct Layer {
        int state = -1;
        double time = 0.0; // seconds into the state, at the state's speed; grows past the end
        double blendLeft = 0.0;
        float weight = 1.0f;
        bool fresh = true; // entered and not yet advanced: events at the entry time still fire
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours; // per state
    };
    enum class Kind : uint8_t { Enter, Update, Exit, Event };
    // A queued callback. The state info is copied when the notice is queued, because the layer may
    // have moved on by the time it is delivered.
    struct Notice {
        Kind kind;
        uint32_t generation;
        int layer;
        int state;
        AnimatorStateInfo info;
        AnimationEvent event;
    };

    // The controller the layers were built from. Advance compares it with Controller() to notice a
    // changed asset slot.
    AnimatorController* bound = nullptr;
    std::shared_ptr<const CompiledController> compiled;
    // Parallel to compiled->parameters, as layers is to compiled->layers; indices found in one are
    // used in the other.
    std::vector<ParamValue> params;
    std::vector<Layer> layers;
    std::vector<Notice> queue;
    std::vector<std::unique_ptr<StateBehaviour>> retired; // kept until no callback can be running
    // Raised by Bind and ResetState. Notices carrying an older number are dropped, since their
    // layer and state indices may no longer fit.
    uint32_t generation = 0;
    bool dispatching = false;

    // The layer must be in a state: a state of -1 would index out of range.
    const CompiledState& StateOf(int layer) const {
        return compiled->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(layers[layer].state)];
    }

    AnimatorStateInfo Info(int layer, int state, double time) const {
        const CompiledState& s =
            compiled->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
        AnimatorStateInfo info;
        info.nameHash = s.nameHash;
        info.fullPathHash = s.fullPathHash;
        info.length = static_cast<float>(s.timeline.length);
        // Three seconds into a two-second state gives 1.5. A state without length reports 1, as
        // finished, and the division by zero is avoided.
        info.normalisedTime = s.timeline.length > 0.0 ? static_cast<float>(time / s.timeline.length) : 1.0f;
        info.speed = s.speed;
        info.loop = s.timeline.loop;
        return info;
    }

    bool HasBehaviours(int layer, int state) const {
        return !layers[static_cast<size_t>(layer)].behaviours[static_cast<size_t>(state)].empty();
    }

    // States without behaviours queue nothing, which keeps the queue to notices that have a
    // receiver.
    void QueueStateNotice(Kind kind, int layer) {
        const Layer& l = layers[static_cast<size_t>(layer)];
        if (l.state < 0 || !HasBehaviours(layer, l.state)) return;
        queue.push_back({kind, generation, layer, l.state, Info(layer, l.state, l.time), {}});
    }

    // The Exit notice must be queued first, while the layer still holds the old state and time.
    // The state is set before the time because StateOf reads it to find the new timeline. Entering
    // the current state again gives both an Exit and an Enter.
    void Enter(int layer, int state, double time, double blend) {
        QueueStateNotice(Kind::Exit, layer);
        Layer& l = layers[static_cast<size_t>(layer)];
        l.state = state;
        l.time = anim::SnapToCycle(StateOf(layer).timeline, time);
        l.blendLeft = blend;
        l.fresh = true;
        QueueStateNotice(Kind::Enter, layer);
    }

    // The type must match as well as the id, so a setter of the wrong type changes nothing.
    // Without a controller nothing is found, which makes the setters do nothing and the getters
    // return zero or false.
    int FindParam(int32_t id, AnimParamType type) const {
        if (!compiled) return -1;
        const int p = compiled->Parameter(id);
        return p >= 0 && compiled->parameters[static_cast<size_t>(p)].type == type ? p : -1;
    }

    bool Holds(const CompiledCondition& c) const {
        const ParamValue& v = params[static_cast<size_t>(c.parameter)];
        const AnimParamType type = compiled->parameters[static_cast<size_t>(c.parameter)].type;
        const double value = NumericValue(v, type);
        // Parameters other than floats compare against a whole number: an Int with threshold 2.6
        // is tested against 3, so the value 3 is Equals and not Greater.
        const double threshold = type == AnimParamType::Float ? c.threshold : std::round(c.threshold);
        switch (c.mode) {
        case AnimConditionMode::If:
            return value != 0.0;
        case AnimConditionMode::IfNot:
            return value == 0.0;
        case AnimConditionMode::Greater:
            return value > threshold;
        case AnimConditionMode::Less:
            return value < threshold;
        case AnimConditionMode::Equals:
            return value == threshold;
        case AnimConditionMode::NotEquals:
            return value != threshold;
        }
        return false;
    }

    // A transition without conditions passes, leaving only its exit time, if it has one, to hold
    // it back.
    bool ConditionsHold(const CompiledTransition& t) const {
        return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); });
    }

    // Without the self check, an any-state transition whose condition stays true would restart its
    // own target again and again.
    bool Allowed(int layer, const CompiledTransition& t) const {
        return (t.canTransitionToSelf || t.to != layers[static_cast<size_t>(layer)].state) &&
               ConditionsHold(t);
    }

    // Exit times repeat every cycle in a looping state when they lie inside the first cycle.
    static bool RepeatsPerCycle(const CompiledState& s, const CompiledTransition& t) {
        // In a looping state of 2 seconds, exit time 0.75 comes round at 1.5, 3.5 and 5.5 seconds,
        // while exit time 1.5 is reached once, at 3 seconds.
        return s.timeline.loop && t.exitTime < 1.0;
    }

    // The order is the priority: any-state transitions come before the state's own, each in the
    // controller's order. The walk ends when f returns true.
    template <class F> void ForEachTransition(int layer, F&& f) const {
        const CompiledLayer& cl = compiled->layers[static_cast<size_t>(layer)];
        for (const auto& t : cl.anyState)
            if (f(t)) return;
        for (const auto& t : StateOf(layer).transitions)
            if (f(t)) return;
    }

    // A transition that may be taken at the layer's current time, before it moves on.
    const CompiledTransition* ReadyTransition(int layer) const {
        const CompiledState& s = StateOf(layer);
        const double time = layers[static_cast<size_t>(layer)].time;
        const CompiledTransition* found = nullptr;
        ForEachTransition(layer, [&](const CompiledTransition& t) {
            // Repeating exit times are left to ExitCrossing, as they count only at the moment they
            // are crossed. Others stay open once passed: in a 2-second state that does not loop,
            // exit time 0.75 still lets a condition that turns true at 1.6 seconds take the
            // transition.
            if (t.hasExitTime &&
                (RepeatsPerCycle(s, t) || time + anim::kEpsilon < t.exitTime * s.timeline.length))
                return false;
            if (!Allowed(layer, t)) return false;
            found = &t;
            return true;
        });
        return found;
    }

    // The earliest exit time crossed in (from, to] by a transition whose conditions hold.
    const CompiledTransition* ExitCrossing(int layer, double from, double to, double& at) const {
        const CompiledState& s = StateOf(layer);
        const CompiledTransition* found = nullptr;
        ForEachTransition(layer, [&](const CompiledTransition& t) {
            if (!t.hasExitTime || !Allowed(layer, t)) return false;
            const double period = RepeatsPerCycle(s, t) ? s.timeline.length : 0.0;
            // A later transition wins only by crossing earlier by more than the tolerance, so on a
            // tie the first in priority order is kept. Returning false below makes the walk
            // compare them all.
            if (auto cross = anim::FirstCrossing(t.exitTime * s.timeline.length, period, from, to))
                if (!found || *cross < at - anim::kEpsilon) {
                    found = &t;
                    at = *cross;
                }
            return false;
        });
        return found;
    }

    void Take(int layer, const CompiledTransition& t) {
        // Only the triggers this transition tested are used up; others stay set. Layers advance in
        // index order, so a trigger taken by layer 0 is already down when layer 1 looks at it in
        // the same frame.
        for (const auto& c : t.conditions)
            if (compiled->parameters[static_cast<size_t>(c.parameter)].type == AnimParamType::Trigger)
                params[static_cast<size_t>(c.parameter)].b = false;
        const auto& to = compiled->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(t.to)];
        // The offset is a fraction of the target state's length: 0.25 of a 4-second state starts
        // it at 1 second.
        Enter(layer, t.to, t.offset * to.timeline.length, t.duration);
    }

    // Must run before the layer leaves the state, as both the timeline and the state recorded in
    // the notice are read from the layer.
    void QueueEvents(int layer, double from, double to, bool includeStart) {
        const CompiledState& s = StateOf(layer);
        anim::ForEachEvent(s.timeline, from, to, includeStart, [&](const AnimationEventData& e) {
            queue.push_back({Kind::Event,
                             generation,
                             layer,
                             layers[static_cast<size_t>(layer)].state,
                             {},
                             AnimationEvent{e.name, e.Arg(), e.time, s.name, layer}});
        });
    }

    // Spends dt piece by piece across the states passed through. With 0.1 seconds at speed 1, a
    // state at 0.95 and an exit crossed at 1.0, the first state uses 0.05 and the next one
    // advances by the other 0.05. Time is therefore not lost at a transition, and events on both
    // sides are queued in playing order.
    void AdvanceLayer(int layer, double dt) {
        Layer& l = layers[static_cast<size_t>(layer)];
        if (l.state < 0) return;
        double remaining = dt;
        for (int hops = 0;; ++hops) {
            const bool mayTransition = hops < kMaxTransitionsPerStep;
            // Checked before time moves, so a condition set since the last frame acts at once and
            // the state being left gains no time or events from this step.
            if (mayTransition)
                if (const CompiledTransition* t = ReadyTransition(layer)) {
                    Take(layer, *t);
                    continue;
                }
            const CompiledState& s = StateOf(layer);
            const double rate = s.speed;
            const double from = l.time;
            // The remaining time is in the animator's seconds and the position in the state's: at
            // speed 2, 0.1 seconds moves the state by 0.2, and the division below turns that back
            // into 0.1 used.
            double end = from + remaining * rate;
            const CompiledTransition* next = nullptr;
            if (mayTransition && rate > 0.0) {
                double at = 0.0;
                if ((next = ExitCrossing(layer, from, end, at))) end = at;
            }
            // Time never runs backwards in a state. At zero or negative speed it stands still, and
            // the whole remainder counts as used so that the blend still runs out and the loop
            // ends.
            end = std::max(from, anim::SnapToCycle(s.timeline, end));
            QueueEvents(layer, from, end, l.fresh);
            l.fresh = false;
            const double used = rate > 0.0 ? std::min(remaining, (end - from) / rate) : remaining;
            l.time = end;
            l.blendLeft = std::max(0.0, l.blendLeft - used);
            remaining = std::max(0.0, remaining - used);
            if (!next) break;
            Take(layer, *next);
        }
        // One Update per layer and advance, for the state finally reached; states merely passed
        // through get Enter and Exit only.
        QueueStateNotice(Kind::Update, layer);
    }
};

Animator::Animator() : impl_(std::make_unique<Impl>()) {}
Animator::~Animator() = default;

// The raw pointer is not owned: the caller keeps the controller alive while it is set. Any share
// held from the other overload is released.
void Animator::SetController(AnimatorController* controller) {
    owned_.reset();
    controllerAsset_ = controller;
    controllerCastValid_ = false; // a new asset may sit where an old one was
    Bind();
}

// Keeps a share of the controller, so one built in code lives as long as it is set here.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    owned_ = std::move(controller);
    controllerAsset_ = owned_.get();
    controllerCastValid_ = false;
    Bind();
}

// Advance asks for this every frame, so the result of the dynamic_cast is kept for as long as the
// asset pointer stays the same. An asset of another type gives null.
AnimatorController* Animator::Controller() const {
    if (!controllerCastValid_ || controllerCastFrom_ != controllerAsset_) {
        controllerCastFrom_ = controllerAsset_;
        controllerCast_ = dynamic_cast<AnimatorController*>(controllerAsset_);
        controllerCastValid_ = true;
    }
    return controllerCast_;
}

// Rebuilds everything that depends on the controller: layers, parameters and fresh behaviour
// instances for this animator. Nothing carries over, and the old states get no Exit notice. With
// no controller the animator is left with no layers.
void Animator::Bind() {
    Impl& m = *impl_;
    // A callback may be running on one of these behaviours right now, so they are moved to
    // `retired` instead of being destroyed with the layers.
    if (m.dispatching)
        for (auto& l : m.layers)
            for (auto& list : l.behaviours)
                for (auto& b : list)
                    m.retired.push_back(std::move(b));
    m.layers.clear();
    m.params.clear();
    m.bound = Controller();
    m.compiled = m.bound ? m.bound->Compiled() : nullptr;
    // Needed although ResetState raises it again: with no controller the function returns before
    // that, and a Dispatch in progress must not index the emptied layers.
    ++m.generation;
    if (!m.compiled) return;
    const auto* registry = GetEngine().FindState<Registry>();
    std::vector<std::string> unknown;
    m.layers.resize(m.compiled->layers.size());
    for (size_t li = 0; li < m.layers.size(); ++li) {
        const CompiledLayer& cl = m.compiled->layers[li];
        m.layers[li].behaviours.resize(cl.states.size());
        for (size_t si = 0; si < cl.states.size(); ++si)
            for (const auto& data : cl.states[si].behaviours) {
                // An engine without a Registry counts as not knowing the type. Unknown behaviours
                // are left out and the state still works.
                auto b = registry ? registry->CreateBehaviour(data.type, data.settings.get()) : nullptr;
                if (b)
                    m.layers[li].behaviours[si].push_back(std::move(b));
                else
                    unknown.push_back("layer '" + cl.name + "', state '" + cl.states[si].name +
                                      "': unknown behaviour type '" + data.type + "'; skipped");
            }
    }
    // The flag lives in the compiled data, so animators sharing it report the problem once between
    // them.
    if (!unknown.empty() && !m.compiled->behaviourProblemsReported) {
        m.compiled->behaviourProblemsReported = true;
        anim::ReportProblems("controller '" + m.bound->Name() + "'", unknown);
    }
    ResetState();
}

void Animator::Rebind() {
    Bind();
}

// Returns parameters, layer weights and states to the controller's defaults but keeps the
// behaviour instances, with whatever they have stored.
void Animator::ResetState() {
    Impl& m = *impl_;
    // Raised before the states are entered, so that the Enter notices queued below carry the new
    // number and are delivered.
    ++m.generation;
    if (!m.compiled) return;
    m.params.assign(m.compiled->parameters.size(), {});
    for (size_t i = 0; i < m.params.size(); ++i) {
        const auto& p = m.compiled->parameters[i];
        // All three fields come from the one default: 2.6 gives the float 2.6, the integer 3 and
        // the bool true.
        m.params[i].f = p.defaultValue;
        m.params[i].i = static_cast<int32_t>(std::lround(p.defaultValue));
        m.params[i].b = p.defaultValue != 0.0f;
    }
    for (size_t li = 0; li < m.layers.size(); ++li) {
        auto& l = m.layers[li];
        const CompiledLayer& cl = m.compiled->layers[li];
        l.weight = cl.weight;
        // Cleared first so that Enter queues no Exit for the old state. A layer without a default
        // state stays at -1 and is skipped until Play puts it in one.
        l.state = -1;
        if (cl.defaultState >= 0) m.Enter(static_cast<int>(li), cl.defaultState, 0.0, 0.0);
    }
}

void Animator::SetFloat(int32_t id, float value) {
    if (int p = impl_->FindParam(id, AnimParamType::Float); p >= 0)
        impl_->params[static_cast<size_t>(p)].f = value;
}
float Animator::GetFloat(int32_t id) const {
    const int p = impl_->FindParam(id, AnimParamType::Float);
    return p >= 0 ? impl_->params[static_cast<size_t>(p)].f : 0.0f;
}
void Animator::SetInt(int32_t id, int32_t value) {
    if (int p = impl_->FindParam(id, AnimParamType::Int); p >= 0)
        impl_->params[static_cast<size_t>(p)].i = value;
}
int32_t Animator::GetInt(int32_t id) const {
    const int p = impl_->FindParam(id, AnimParamType::Int);
    return p >= 0 ? impl_->params[static_cast<size_t>(p)].i : 0;
}
void Animator::SetBool(int32_t id, bool value) {
    if (int p = impl_->FindParam(id, AnimParamType::Bool); p >= 0)
        impl_->params[static_cast<size_t>(p)].b = value;
}
bool Animator::GetBool(int32_t id) const {
    int p = impl_->FindParam(id, AnimParamType::Bool);
    // A trigger reads as true while it is set and not yet used by a transition.
    if (p < 0) p = impl_->FindParam(id, AnimParamType::Trigger);
    return p >= 0 && impl_->params[static_cast<size_t>(p)].b;
}
// Stays set until a transition testing it is taken, ResetTrigger clears it or the animator is
// reset, so it can be raised well before it is needed.
void Animator::SetTrigger(int32_t id) {
    if (int p = impl_->FindParam(id, AnimParamType::Trigger); p >= 0)
        impl_->params[static_cast<size_t>(p)].b = true;
}
void Animator::ResetTrigger(int32_t id) {
    if (int p = impl_->FindParam(id, AnimParamType::Trigger); p >= 0)
        impl_->params[static_cast<size_t>(p)].b = false;
}
bool Animator::HasParameter(std::string_view name) const {
    return impl_->compiled && impl_->compiled->Parameter(StringToHash(name)) >= 0;
}

// Enters the first matching state, by short or full name hash; a negative layer searches them all
// in order. An unknown state or layer changes nothing. The state changes at once, but the notices
// wait for Dispatch.
void Animator::Play(int32_t stateHash, int layer, float normalisedTime) {
    Impl& m = *impl_;
    if (!m.compiled) return;
    for (int li = 0; li < LayerCount(); ++li) {
        if (layer >= 0 && li != layer) continue;
        const auto& states = m.compiled->layers[static_cast<size_t>(li)].states;
        for (size_t si = 0; si < states.size(); ++si) {
            if (states[si].nameHash != stateHash && states[si].fullPathHash != stateHash) continue;
            const int state = static_cast<int>(si);
            // With kKeepTime, a state that is already playing goes on undisturbed, and any other
            // starts at its beginning.
            if (normalisedTime == kKeepTime) {
                if (m.layers[static_cast<size_t>(li)].state == state) return;
                normalisedTime = 0.0f;
            }
            // Written as a negation so that NaN also becomes 0; the cap below keeps an infinite
            // value out of the layer's time.
            if (!(normalisedTime >= 0.0f)) normalisedTime = 0.0f;
            normalisedTime = std::min(normalisedTime, 1e6f);
            m.Enter(li, state, normalisedTime * states[si].timeline.length, 0.0);
            return;
        }
    }
}

// Lets Play change the state, then finds the same layer by the same first-match rule and gives it
// the blend time.
void Animator::CrossFade(std::string_view state, float duration, int layer, float normalisedTime) {
    const int32_t hash = StringToHash(state);
    Play(hash, layer, normalisedTime);
    for (int li = 0; li < LayerCount(); ++li)
        if ((layer < 0 || li == layer) && HasState(li, hash)) {
            auto& l = impl_->layers[static_cast<size_t>(li)];
            // A state that Play kept running and that has already advanced is not fresh, so its
            // blend is left alone.
            if (l.fresh) l.blendLeft = std::max(0.0f, duration);
            return;
        }
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    // Also guards the compiled pointer: without a controller there are no layers, so every index
    // is refused.
    if (layer < 0 || layer >= LayerCount()) return false;
    for (const auto& s : impl_->compiled->layers[static_cast<size_t>(layer)].states)
        if (s.nameHash == stateHash || s.fullPathHash == stateHash) return true;
    return false;
}

// During a blend this already describes the target state, as layers switch on entry. A bad index
// or a layer without a state gives an empty info.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const auto& l = impl_->layers[static_cast<size_t>(layer)];
    return l.state < 0 ? AnimatorStateInfo{} : impl_->Info(layer, l.state, l.time);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() &&
           impl_->layers[static_cast<size_t>(layer)].blendLeft > anim::kEpsilon;
}

int Animator::LayerCount() const {
    return static_cast<int>(impl_->layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (int li = 0; li < LayerCount(); ++li)
        if (impl_->compiled->layers[static_cast<size_t>(li)].name == name) return li;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? impl_->layers[static_cast<size_t>(layer)].weight : 0.0f;
}

// Only stored here: transitions and events of a layer run the same at weight 0. ResetState brings
// back the controller's weight.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < LayerCount()) impl_->layers[static_cast<size_t>(layer)].weight = weight;
}

// Stops at the first behaviour for which fn returns true. The function must not change the
// controller or rebind, as that clears the lists being walked.
void Animator::ForEachBehaviour(const std::function<bool(StateBehaviour&)>& fn) const {
    for (const auto& l : impl_->layers)
        for (const auto& list : l.behaviours)
            for (const auto& b : list)
                if (b && fn(*b)) return;
}

void Animator::Advance(float delta) {
    Impl& m = *impl_;
    // Content can write the asset slot directly, without SetController; this is where such a
    // change takes effect.
    if (m.bound != Controller()) Bind();
    if (!m.compiled) return;
    // A negative speed counts as 0. The layers then stay put, but Dispatch still runs, so notices
    // queued by Play or left from an earlier frame go out.
    const double dt = static_cast<double>(delta) * std::max(0.0f, speed_);
    if (dt > 0.0)
        for (int li = 0; li < LayerCount(); ++li)
            m.AdvanceLayer(li, dt);
    Dispatch();
}

void Animator::Dispatch() {
    Impl& m = *impl_;
    // A callback that advances this animator lands here; what it queued is picked up by the loop
    // already running.
    if (m.dispatching) return;
    m.dispatching = true;
    size_t i = 0;
    // Indexed because callbacks may append and move the queue's storage. Stale notices count
    // towards the limit too: of 5000 queued, 904 wait for the next frame.
    for (; i < m.queue.size() && i < kMaxNoticesPerFrame; ++i) {
        if (m.queue[i].generation != m.generation) continue;
        const Impl::Notice n = m.queue[i]; // the queue may grow while it is delivered
        bool goOn = true;
        if (n.kind == Impl::Kind::Event) {
            goOn = DeliverAnimationEvent(*this, n.event, onEvent);
        } else {
            const size_t count =
                m.layers[static_cast<size_t>(n.layer)].behaviours[static_cast<size_t>(n.state)].size();
            for (size_t k = 0; k < count; ++k) {
                StateBehaviour& b =
                    *m.layers[static_cast<size_t>(n.layer)].behaviours[static_cast<size_t>(n.state)][k];
                if (n.kind == Impl::Kind::Enter)
                    b.OnStateEnter(*this, n.info, n.layer);
                else if (n.kind == Impl::Kind::Update)
                    b.OnStateUpdate(*this, n.info, n.layer);
                else
                    b.OnStateExit(*this, n.info, n.layer);
                // After a rebind the behaviour lists are new ones, so the old count and indices
                // must not be used again.
                if (n.generation != m.generation || !IsActiveAndEnabled()) break;
            }
            goOn = IsActiveAndEnabled();
        }
        if (!goOn) {
            // The notice that stopped delivery has been started and is not repeated; those behind
            // it stay queued. If the animator is reset when shown again, they are stale and get
            // dropped.
            ++i;
            break;
        }
    }
    m.queue.erase(m.queue.begin(), m.queue.begin() + static_cast<std::ptrdiff_t>(i));
    m.dispatching = false;
    m.retired.clear();
}

// Writing the slot does not bind by itself; OnCreate or the next Advance does.
void Animator::Fields(FieldVisitor& v) {
    v.AssetReference("Controller",
                     AssetSlot{controllerAsset_,
                               [](Asset& a) { return dynamic_cast<AnimatorController*>(&a) != nullptr; },
                               "AnimatorController"});
    controllerCastValid_ = false; // the slot may have been written
    v.Value("Speed", speed_);
    v.Value("KeepStateWhenHidden", keepStateWhenHidden_);
    v.Value("UnscaledTime", unscaledTime_);
}

void Animator::OnCreate() {
    JoinAnimationSystem();
    // Without an asset the animator still joins the system and idles until a controller is set.
    if (controllerAsset_) Bind();
}

// Only a hide that asked for it resets the state, so re-enabling a paused component continues
// where it stopped.
void Animator::OnEnable() {
    if (!resetOnEnable_) return;
    resetOnEnable_ = false;
    ResetState();
}

// The reset waits for OnEnable, so queries on a hidden animator still return the state it stopped
// in.
void Animator::OnDisable() {
    // Disabling the component pauses it; hiding the object starts it afresh when shown again.
    if (Enabled() && !keepStateWhenHidden_) resetOnEnable_ = true;
}

} // namespace eng
