/*
 * Plays named clips one at a time and delivers the events that the playing clip passes. The
 * authored entries_ are turned into runtime clips_ by OnCreate and AddClip, and current_ is an
 * index into clips_, or -1 before anything has played. Advance moves the current clip's time,
 * queues the events it passed in pending_, and then lets Dispatch deliver them. Keeping these
 * steps apart lets event handlers call back into the player.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
// CurrentClip returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoClip;
}

void ClipPlayer::ClipEntry::Fields(FieldVisitor& v) {
    v.Value("Name", name);
    v.AssetReference("Clip",
                     AssetSlot{clip, [](Asset& a) { return dynamic_cast<AnimationClipData*>(&a) != nullptr; },
                               "AnimationClipData"});
    v.Value("Length", length);
    v.Enum("Wrap", wrap, WrapModeNames());
    v.List("Events", events);
}

// A clip asset's wrap mode wins over the entry's, and its name is used when the entry has none.
// Problems are reported, yet a clip is still returned.
ClipPlayer::Clip ClipPlayer::MakeClip(const ClipEntry& entry) {
    const auto* data = dynamic_cast<const AnimationClipData*>(entry.clip);
    Clip c;
    c.name = entry.name.empty() && data ? data->Name() : entry.name;
    c.wrap = data ? data->wrap : entry.wrap;
    std::vector<std::string> problems;
    if (c.name.empty()) problems.push_back("a clip has no name");
    if (entry.clip && !data) problems.push_back("clip '" + c.name + "' is not an AnimationClipData");
    c.timeline = anim::MakeTimeline(data, entry.length, !data && entry.wrap == WrapMode::Loop, entry.events,
                                    "clip '" + c.name + "'", problems);
    // Advance never ends a clip whose wrap is Loop, so that mode must not stay on a timeline that
    // does not loop.
    if (c.wrap == WrapMode::Loop && !c.timeline.loop) c.wrap = WrapMode::Once;
    if (!problems.empty()) anim::ReportProblems("clip player on '" + Object().Path() + "'", problems);
    return c;
}

// Length, wrap and events are copied, so later edits to the asset don't reach the added clip.
void ClipPlayer::AddClip(std::string name, const AnimationClipData& clip) {
    ClipEntry entry;
    entry.name = std::move(name);
    entry.length = clip.length;
    entry.wrap = clip.wrap;
    entry.events = clip.events;
    AddClip(std::move(entry));
}

void ClipPlayer::AddClip(ClipEntry entry) {
    // Built before the entry is moved from on the next line. The entry is appended even when its
    // clip replaces another; OnCreate goes through the entries in order and lets the last of a
    // name win too.
    Clip c = MakeClip(entry);
    entries_.push_back(std::move(entry));
    if (const int i = Find(c.name); i >= 0) {
        clips_[static_cast<size_t>(i)] = std::move(c); // a clip of the same name replaces the old one
        return;
    }
    clips_.push_back(std::move(c));
}

int ClipPlayer::Find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

float ClipPlayer::Length(std::string_view name) const {
    const int i = Find(name);
    return i < 0 ? 0.0f : static_cast<float>(clips_[static_cast<size_t>(i)].timeline.length);
}

void ClipPlayer::SetWrapMode(std::string_view name, WrapMode wrap) {
    const int i = Find(name);
    if (i < 0) return;
    Clip& c = clips_[static_cast<size_t>(i)];
    // A clip with practically no length can't loop, so Loop becomes Once. The timeline's own flag
    // is then set to match, because the timeline helpers receive the timeline and not the wrap
    // mode.
    const bool canLoop = c.timeline.length > anim::kEpsilon;
    c.wrap = wrap == WrapMode::Loop && !canLoop ? WrapMode::Once : wrap;
    c.timeline.loop = c.wrap == WrapMode::Loop;
}

bool ClipPlayer::Play() {
    // An unknown default name returns false; it does not fall back to the first clip.
    if (!defaultClip_.empty()) return Play(defaultClip_);
    return !clips_.empty() && Play(clips_.front().name);
}

// An unknown name changes nothing, so the current clip plays on. Playing the clip that already
// runs does not restart it; call Rewind for that. A stopped clip starts at its stored time.
bool ClipPlayer::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) return false;
    for (size_t k = 0; k < clips_.size(); ++k)
        if (static_cast<int>(k) != i && clips_[k].playing) {
            clips_[k].playing = false;
            clips_[k].time = 0.0;
            clips_[k].fresh = true;
        }
    Clip& c = clips_[static_cast<size_t>(i)];
    if (!c.playing) {
        c.playing = true;
        c.fresh = true;
    }
    current_ = i;
    return true;
}

// current_ is kept, so CurrentClip still names the last clip while Time gives 0. Events already
// queued are not removed.
void ClipPlayer::Stop() {
    for (auto& c : clips_) {
        c.playing = false;
        c.time = 0.0;
        c.fresh = true;
    }
}

void ClipPlayer::Stop(std::string_view name) {
    if (const int i = Find(name); i >= 0) {
        Clip& c = clips_[static_cast<size_t>(i)];
        c.playing = false;
        c.time = 0.0;
        c.fresh = true;
    }
}

// Leaves the playing flags alone, so a running clip continues from 0.
void ClipPlayer::Rewind() {
    for (auto& c : clips_) {
        c.time = 0.0;
        c.fresh = true;
    }
}

void ClipPlayer::Rewind(std::string_view name) {
    if (const int i = Find(name); i >= 0) {
        clips_[static_cast<size_t>(i)].time = 0.0;
        clips_[static_cast<size_t>(i)].fresh = true;
    }
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(clips_.begin(), clips_.end(), [](const Clip& c) { return c.playing; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 && clips_[static_cast<size_t>(i)].playing;
}

// The reference points into clips_, which AddClip may reallocate; copy the name to keep it.
const std::string& ClipPlayer::CurrentClip() const {
    return current_ >= 0 ? clips_[static_cast<size_t>(current_)].name : kNoClip;
}

float ClipPlayer::Time() const {
    return current_ >= 0 ? static_cast<float>(clips_[static_cast<size_t>(current_)].time) : 0.0f;
}

// Not clamped to 1: a time of 3 in a clip of length 2 gives 1.5.
float ClipPlayer::NormalisedTime() const {
    if (current_ < 0) return 0.0f;
    const Clip& c = clips_[static_cast<size_t>(current_)];
    return c.timeline.length > 0.0 ? static_cast<float>(c.time / c.timeline.length) : 0.0f;
}

// Acts on the current clip only and neither starts it nor queues events. fresh marks a time that
// was set rather than reached by playing.
void ClipPlayer::SetTime(float seconds) {
    if (current_ < 0) return;
    Clip& c = clips_[static_cast<size_t>(current_)];
    c.time = anim::SnapToCycle(c.timeline, std::max(0.0f, seconds));
    c.fresh = true;
}

void ClipPlayer::Advance(float delta) {
    // A negative speed counts as 0, so clips never run backwards. With no step to make, time and
    // fresh stay as they are, but Dispatch still runs for events left in the queue.
    const double dt = static_cast<double>(delta) * std::max(0.0f, speed_);
    if (dt > 0.0 && current_ >= 0 && clips_[static_cast<size_t>(current_)].playing) {
        Clip& c = clips_[static_cast<size_t>(current_)];
        const double from = c.time;
        const double to = anim::SnapToCycle(c.timeline, from + dt);
        const double end = c.timeline.length;
        auto collect = [&](double until) {
            anim::ForEachEvent(c.timeline, from, until, c.fresh, [&](const AnimationEventData& e) {
                pending_.push_back(AnimationEvent{e.name, e.Arg(), e.time, c.name, -1});
            });
        };
        // A Once clip of 1 s at 0.9, stepped by 0.2, passes its end: events up to 1.0 are queued,
        // then it stops and returns to 0. The epsilon makes a time just short of the end count as
        // the end.
        if (c.wrap == WrapMode::Loop || to + anim::kEpsilon < end) {
            collect(to);
            c.time = to;
        } else {
            collect(end);
            if (c.wrap == WrapMode::Once) {
                // Ended on this frame: not playing any more, and back at the start.
                c.playing = false;
                c.time = 0.0;
            } else {
                // The remaining modes stay playing and keep the time reached, so IsPlaying remains
                // true after the end.
                c.time = to;
            }
        }
        c.fresh = !c.playing;
    }
    Dispatch();
}

void ClipPlayer::Dispatch() {
    // A handler may cause a nested call. It returns here, and the outer loop, which reads the size
    // again on each pass, delivers whatever was added.
    if (dispatching_ || pending_.empty()) return;
    dispatching_ = true;
    size_t i = 0;
    while (i < pending_.size()) {
        // Copied because a handler may add events, and the vector could then reallocate under a
        // reference.
        const AnimationEvent e = pending_[i++];
        // On a false result the loop stops with i already past this event, so it is erased and the
        // later ones wait for the next Dispatch. Members are used after the loop, so the player
        // must outlive the delivery.
        if (!DeliverAnimationEvent(*this, e, onEvent)) break;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
    dispatching_ = false;
}

void ClipPlayer::Fields(FieldVisitor& v) {
    v.List("Clips", entries_);
    v.Value("DefaultClip", defaultClip_);
    v.Value("PlayAutomatically", playAutomatically_);
    v.Value("Speed", speed_);
    v.Value("UnscaledTime", unscaledTime_);
}

void ClipPlayer::OnCreate() {
    JoinAnimationSystem();
    // Content fills the entries before the object is spawned; build the clips they describe.
    clips_.clear();
    // Old indices mean nothing once clips_ is cleared.
    current_ = -1;
    for (const auto& entry : entries_) {
        Clip c = MakeClip(entry);
        if (const int i = Find(c.name); i >= 0)
            clips_[static_cast<size_t>(i)] = std::move(c);
        else
            clips_.push_back(std::move(c));
    }
}

void ClipPlayer::OnEnable() {
    // Needs the clips built by OnCreate. If the clip to play is already running, it continues from
    // its present time.
    if (playAutomatically_) Play();
}

} // namespace eng
