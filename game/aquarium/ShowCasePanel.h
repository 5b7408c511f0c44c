// The new-fish panel shown when a tank has just opened: the fishing level it grants, the kind's
// name, price and preview, and an offer of bonus fish for that tank whose count a swinging meter
// sets. The first bonus of the game is free; later ones cost a rewarded video or gems. The panel
// opens through the UI hub and always tells the hub when it has closed, which gives the player's
// input back; requests that arrive while it is showing wait their turn.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemType.h"

namespace eng {
class Button;
class ClipPlayer;
class RectTransform;
class Text;
} // namespace eng

namespace game {

class Aquarium;
class HyperAudioEvent;
class ItemTypeData;
class MultiplierMeter;
class RenderPack;

class ShowCasePanel : public eng::Component {
public:
    static constexpr const char* FreeKey = "ShowCaseAD";
    static constexpr const char* VideoEvent = "LvlUp_AD";
    static constexpr const char* GemSpendLabel = "Levelup";
    static constexpr const char* ClipPrefix = "LevelUp_";
    static constexpr const char* CloseClip = "LevelUP_Close";

    // What a rewarded-video request reports back.
    enum class VideoResult { Watched, Failed, Unavailable };
    using VideoRequest =
        std::function<void(const std::string& eventName, std::function<void(VideoResult)> done)>;
    // The rewarded-video service the panel asks; without one every request is unavailable.
    static void SetVideoService(eng::Engine& engine, VideoRequest service);

    AssetRef<HyperAudioEvent> LevelUp_sfx, Close_sfx;
    eng::Ref<eng::Text> PlayerLevel, ShowCasePanel_txt, priceText, GemCount_txt;
    eng::Ref<eng::RectTransform> description_rect;
    eng::Ref<MultiplierMeter> Multiplier;
    eng::Ref<eng::Button> ADBtn, OkBtn, OKBtn_Tut, OKBtn_Notnx;
    eng::Ref<eng::GameObject> ADBtn_Ad, ADBtn_Free; // the two faces of the video button
    AssetRef<ItemTypeData> typeData;
    int32_t GemCount = 5;
    eng::Ref<eng::ClipPlayer> Anim;
    eng::Ref<RenderPack> Preview;
    eng::Ref<eng::GameObject> Window; // the visible panel, hidden while closed

    eng::Ref<Aquarium> TargetAquarium;
    int32_t CountMultiplier = 1;
    std::function<void()> EndAction;

    // The next bonus is free.
    bool IsFree() const;
    void SetIsFree(bool free);

    void Activate(ItemType Type, float Delay, Aquarium* Target);
    void WatchAD();
    void OnGemButtonClicked();
    void AnimateButtons();
    // Starts closing (sound and the closing clip); ClosePanel finishes.
    void Close();
    void ClosePanel();

    bool IsShowing() const { return state_ != State::Closed; }
    // "Prawn_2" is shown as "Prawn".
    static std::string Title(ItemType type);

    static void Bind(eng::TypeBinder<ShowCasePanel>& b);
    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    enum class State { Closed, Waiting, Open, Closing };
    struct Pending {
        ItemType type;
        float delay;
        eng::Ref<Aquarium> target;
    };
    eng::Routine ShowAfter(float delay);
    eng::Routine CloseGuard(float wait);
    void Grant();
    void SetUpButtons();
    bool AdsActive() const;

    State state_ = State::Closed;
    bool buttonsShown_ = false;
    std::deque<Pending> pending_;
    eng::RoutineHandle showRoutine_ = 0;
};

} // namespace game
