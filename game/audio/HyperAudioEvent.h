// A sound as data: which clip to play (one, a random one of several, or the next of a sequence),
// whether it is music or an effect, and at what volume. Components hold these assets and ask them
// to play; the run-wide audio manager does the playing.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"
#include "game/core/AssetRef.h"

namespace eng {
class AudioClip;
class Engine;
} // namespace eng

namespace game {

enum class ClipType : int32_t { music = 0, sfx = 1 };
inline constexpr std::array<std::string_view, 2> ClipTypeNames{"music", "sfx"};

class HyperAudioEvent : public eng::Asset {
public:
    ClipType clipType = ClipType::sfx;
    float volume = 1.0f;

    // The clip to play now; may move the event on (a sequence advances on every call).
    virtual eng::AudioClip* GetClip(eng::Engine& engine) = 0;
    // Plays this event once through `engine`'s audio manager; without a manager nothing is heard,
    // but the clip is still taken, so a sequence keeps its order in headless runs.
    void PlayClip(eng::Engine& engine);
    // The same through the running engine, for callers that hold no engine (a data asset is shared
    // by every engine's components); nothing happens with no engine running.
    void PlayClip();

    void Fields(eng::FieldVisitor& v) override;
};

using ClipList = std::vector<AssetRef<eng::AudioClip>>;

// A list of clip assets in content: one record per entry, e.g. [{"clip": "Splash_1"}, ...].
void FieldClipList(eng::FieldVisitor& v, std::string_view name, ClipList& clips);

} // namespace game
