// ClipPlayer: plays named clips one at a time, with wrap modes once (stops and rewinds at the
// end), loop and clamp-forever (holds the end and keeps playing). Events at clip times reach the
// object's components by name and `onEvent`, as for the animator. Play on a clip that is already
// playing does not restart it; Rewind does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/Timeline.h"
#include "engine/core/Event.h"

namespace eng {

class ClipPlayer : public AnimatedComponent {
public:
    // A clip as content lists it: an AnimationClipData asset, or length, wrap and events inline.
    struct ClipEntry {
        std::string name; // the asset's name when empty
        Asset* clip = nullptr;
        float length = 1.0f;
        WrapMode wrap = WrapMode::Once;
        std::vector<AnimationEventData> events; // in addition to the asset's
        void Fields(FieldVisitor& v);
    };

    void AddClip(std::string name, const AnimationClipData& clip);
    void AddClip(ClipEntry entry);
    bool HasClip(std::string_view name) const { return Find(name) >= 0; }
    float Length(std::string_view name) const;
    void SetWrapMode(std::string_view name, WrapMode wrap);

    bool Play(); // the default clip
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    void Sample() {} // poses are not simulated; kept so callers read as they do on a device
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip last played (empty before any), its time in seconds and its normalised time.
    const std::string& CurrentClip() const;
    float Time() const;
    float NormalisedTime() const;
    void SetTime(float seconds); // of the current clip; events before it do not fire
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    const std::string& DefaultClip() const { return defaultClip_; }
    void SetDefaultClip(std::string name) { defaultClip_ = std::move(name); }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

    Event<const AnimationEvent&> onEvent;

    void Advance(float delta) override;
    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;

private:
    struct Clip {
        std::string name;
        anim::Timeline timeline;
        WrapMode wrap = WrapMode::Once;
        double time = 0.0;
        bool playing = false;
        bool fresh = true;
    };
    Clip MakeClip(const ClipEntry& entry);
    int Find(std::string_view name) const;
    void Dispatch();

    std::vector<ClipEntry> entries_;
    std::vector<Clip> clips_;
    std::vector<AnimationEvent> pending_;
    std::string defaultClip_;
    int current_ = -1;
    float speed_ = 1.0f;
    bool playAutomatically_ = false;
    bool dispatching_ = false;
};

} // namespace eng
