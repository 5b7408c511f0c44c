/*
 * Shows the new-fish panel and hands out its bonus fish. A request from the UI hub goes through
 * Activate, waits out its delay, opens the window and ends in ClosePanel, with state_ moving from
 * Closed through Waiting, Open and Closing back to Closed. Taps on the bonus buttons count only in
 * Open, and requests made while the panel is busy queue up. A bonus won by the free offer, a video
 * or gems is stored in EndAction and paid out only once the panel has closed.
 */
#include "game/aquarium/ShowCasePanel.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/aquarium/Aquarium.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/core/SaveData.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/ADFishSpawner.h"
#include "game/ui/RenderPack.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBindings.h"
#include "game/upgrades/MultiplierMeter.h"

namespace game {

namespace {

// Kept in the engine's state and not in a panel, so the service can be set without a panel at
// hand. An empty function means there is no video to show.
struct VideoSlot {
    ShowCasePanel::VideoRequest service;
};

// A closing clip that never reports its end still closes the panel this long after it should
// have ended, so the player is never left without input.
constexpr float kCloseGrace = 0.25f;

void Show(const eng::Ref<eng::Button>& button, bool shown) {
    if (eng::Button* b = button.Get()) b->Object().SetActive(shown);
}

void Show(const eng::Ref<eng::GameObject>& object, bool shown) {
    if (eng::GameObject* o = object.Get()) o->SetActive(shown);
}

} // namespace

void ShowCasePanel::SetVideoService(eng::Engine& engine, VideoRequest service) {
    engine.State<VideoSlot>().service = std::move(service);
}

void ShowCasePanel::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "LevelUp_sfx", LevelUp_sfx, "HyperAudioEvent");
    FieldAsset(v, "Close_sfx", Close_sfx, "HyperAudioEvent");
    eng::FieldRef(v, "PlayerLevel", PlayerLevel);
    eng::FieldRef(v, "ShowCasePanel_txt", ShowCasePanel_txt);
    eng::FieldRef(v, "priceText", priceText);
    eng::FieldRef(v, "GemCount_txt", GemCount_txt);
    eng::FieldRef(v, "description_rect", description_rect);
    eng::FieldRef(v, "Multiplier", Multiplier);
    eng::FieldRef(v, "ADBtn", ADBtn);
    eng::FieldRef(v, "ADBtn_Ad", ADBtn_Ad);
    eng::FieldRef(v, "ADBtn_Free", ADBtn_Free);
    eng::FieldRef(v, "OkBtn", OkBtn);
    eng::FieldRef(v, "OKBtn_Tut", OKBtn_Tut);
    eng::FieldRef(v, "OKBtn_Notnx", OKBtn_Notnx);
    FieldAsset(v, "typeData", typeData, "ItemTypeData");
    v.Field("GemCount", GemCount);
    eng::FieldRef(v, "Anim", Anim);
    eng::FieldRef(v, "Preview", Preview);
    eng::FieldRef(v, "Window", Window);
}

void ShowCasePanel::Bind(eng::TypeBinder<ShowCasePanel>& b) {
    b.Op("WatchAD", &ShowCasePanel::WatchAD);
    b.Op("OnGemButtonClicked", &ShowCasePanel::OnGemButtonClicked);
    b.Op("AnimateButtons", &ShowCasePanel::AnimateButtons);
    b.Op("Close", &ShowCasePanel::Close);
    b.Op("ClosePanel", &ShowCasePanel::ClosePanel);
}

void ShowCasePanel::OnStart() {
    if (eng::GameObject* w = Window.Get()) w->SetActive(false);
    if (UIManager* hub = UIManager::Instance(GetEngine()))
        hub->OnShowCaseOpen.Add(this, [this](const UIManager::ShowCaseRequest& r) {
            eng::GameObject* target = r.target.Get();
            // A target that is gone or has no Aquarium still gets its panel; a bonus then has no
            // tank to go to.
            Activate(r.Type, r.Delay, target ? target->GetComponent<Aquarium>() : nullptr);
        });
}

void ShowCasePanel::OnDestroy() {
    // The listener captures a bare this and must not outlive the panel.
    if (UIManager* hub = UIManager::Instance(GetEngine())) hub->OnShowCaseOpen.RemoveOwner(this);
}

bool ShowCasePanel::IsFree() const {
    // With nothing stored this reads true, so the first bonus is free; WatchAD stores false when
    // it is used.
    return game::SaveData::GetBool(GetEngine().GetPrefs(), FreeKey, true);
}

void ShowCasePanel::SetIsFree(bool free) {
    game::SaveData::SetBool(GetEngine().GetPrefs(), FreeKey, free);
}

bool ShowCasePanel::AdsActive() const {
    return ADFishSpawner::AdActivation(GetEngine());
}

std::string ShowCasePanel::Title(ItemType type) {
    const std::string_view name = ItemTypeName(type);
    // Cuts the name at the first underscore: "A_B" becomes "A". With no underscore, find gives
    // npos and the whole name is kept.
    return std::string(name.substr(0, name.find('_')));
}

void ShowCasePanel::Activate(ItemType Type, float Delay, Aquarium* Target) {
    if (state_ != State::Closed) {
        // One panel at a time: this one shows once the current one has closed.
        pending_.push_back({Type, Delay, eng::Ref<Aquarium>(Target)});
        return;
    }
    eng::Engine& engine = GetEngine();
    ui::SetText(PlayerLevel, std::to_string(UIManager::PlayerFishingLevel(engine) + 1));
    ui::SetText(ShowCasePanel_txt, Title(Type));
    ui::SetText(priceText,
                std::to_string(typeData ? typeData->GetPrice(Type) : ItemTypeData::CataloguePrice(Type)));
    ui::SetText(GemCount_txt, "x " + std::to_string(GemCount));
    if (RenderPack* preview = Preview.Get()) preview->Show(Type);
    TargetAquarium = Target;
    CountMultiplier = 1;
    // Clears any earlier bonus, so closing without winning one pays nothing.
    EndAction = nullptr;
    SetUpButtons();
    state_ = State::Waiting;
    showRoutine_ = StartRoutine(ShowAfter(Delay));
}

void ShowCasePanel::SetUpButtons() {
    // With ads active and a free bonus, OkBtn is hidden and ADBtn shows with ADBtn_Free. With ads
    // active but no free bonus, OkBtn, OKBtn_Notnx and ADBtn show with ADBtn_Ad. Without ads,
    // OkBtn and OKBtn_Tut show and the description grows from 80 to 450 high.
    const bool a = AdsActive();
    const bool f = IsFree();
    Show(OkBtn, !(a && f));
    Show(OKBtn_Notnx, a);
    Show(ADBtn, a);
    if (MultiplierMeter* meter = Multiplier.Get()) meter->Object().SetActive(false); // swings once shown
    Show(OKBtn_Tut, !a);
    Show(ADBtn_Free, f);
    Show(ADBtn_Ad, !f);
    if (eng::RectTransform* rect = description_rect.Get())
        rect->sizeDelta = a ? glm::vec2(950, 80) : glm::vec2(950, 450);
    // Remembered because ShowAfter and AnimateButtons run later and must match the layout chosen
    // here.
    buttonsShown_ = a;
}

eng::Routine ShowCasePanel::ShowAfter(float delay) {
    if (delay > 0.0f) co_await eng::WaitSeconds{delay};
    // Taps are accepted from here on; before this WatchAD and OnGemButtonClicked return at once.
    state_ = State::Open;
    if (eng::GameObject* w = Window.Get()) w->SetActive(true);
    if (MultiplierMeter* meter = Multiplier.Get()) meter->Object().SetActive(buttonsShown_);
    if (HyperAudioEvent* sfx = LevelUp_sfx.Get()) sfx->PlayClip(GetEngine());
    eng::ClipPlayer* anim = Anim.Get();
    if (!anim || !anim->Play()) AnimateButtons(); // no opening clip: the buttons come at once
}

void ShowCasePanel::AnimateButtons() {
    if (eng::ClipPlayer* anim = Anim.Get()) {
        // The clip must match the layout: "BothOpen" with the ad button, "OKOpen" without. A clip
        // the player lacks is skipped.
        const std::string clip = std::string(ClipPrefix) + (buttonsShown_ ? "BothOpen" : "OKOpen");
        if (anim->HasClip(clip)) anim->Play(clip);
    }
}

void ShowCasePanel::WatchAD() {
    if (state_ != State::Open) return; // a second tap while a video or the close runs does nothing
    MultiplierMeter* meter = Multiplier.Get();
    // The meter is stopped before the bonus is settled, so the multiplier is the one at the moment
    // of the tap; without a meter it is 1.
    CountMultiplier = meter ? meter->StopMeter() : 1;
    if (IsFree()) {
        SetIsFree(false);
        Grant();
        return;
    }
    auto& service = GetEngine().State<VideoSlot>().service;
    if (!service) {
        Close(); // no video to show: close without a bonus
        return;
    }
    state_ = State::Closing; // waiting for the video; further taps are ignored
    // The answer may come after the panel is destroyed, hence the Ref and not this.
    eng::Ref<ShowCasePanel> self(this);
    service(VideoEvent, [self](VideoResult result) {
        ShowCasePanel* panel = self.Get();
        if (!panel) return;
        // Close ignores calls in Closing, so without this step neither outcome of the video could
        // close the panel.
        panel->state_ = State::Open;
        if (result == VideoResult::Watched)
            panel->Grant();
        else
            panel->Close();
    });
}

void ShowCasePanel::OnGemButtonClicked() {
    if (state_ != State::Open) return;
    CurrencyManager* wallet = CurrencyManager::Instance(GetEngine());
    // Payment comes first: if it fails, the panel stays open and the meter keeps running for
    // another try.
    if (!wallet || !wallet->Spend(ItemType::Gem, GemCount, GemSpendLabel)) return;
    MultiplierMeter* meter = Multiplier.Get();
    CountMultiplier = meter ? meter->StopMeter() : 1;
    Grant();
}

void ShowCasePanel::Grant() {
    eng::Ref<Aquarium> tank = TargetAquarium;
    const int32_t count = CountMultiplier;
    // Tank and count are copied, so a later Activate that overwrites the members cannot change
    // this bonus. A multiplier of 3 asks for 3 fish, which the tank cuts down to its free space.
    EndAction = [tank, count] {
        if (Aquarium* a = tank.Get()) a->SpawnADFish(count);
    };
    Close();
}

void ShowCasePanel::Close() {
    if (state_ == State::Closed || state_ == State::Closing) return;
    // Without this the delayed routine would still open the window after the close.
    if (state_ == State::Waiting) StopRoutine(showRoutine_); // closed before it was shown
    state_ = State::Closing;
    if (HyperAudioEvent* sfx = Close_sfx.Get()) sfx->PlayClip(GetEngine());
    eng::ClipPlayer* anim = Anim.Get();
    if (anim && anim->HasClip(CloseClip)) {
        anim->Rewind(CloseClip);
        anim->Play(CloseClip);
        // A clip of 0.5 seconds is given 0.75 before the guard steps in.
        StartRoutine(CloseGuard(anim->Length(CloseClip) + kCloseGrace));
    } else {
        ClosePanel();
    }
}

eng::Routine ShowCasePanel::CloseGuard(float wait) {
    co_await eng::WaitSeconds{wait};
    // If the panel has already closed there is nothing left to do.
    if (state_ == State::Closing) ClosePanel();
}

void ShowCasePanel::ClosePanel() {
    // The clip's end and the guard can both lead here; the second call finds the panel Closed and
    // cannot pay the bonus twice.
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    if (MultiplierMeter* meter = Multiplier.Get()) meter->Object().SetActive(false);
    if (eng::GameObject* w = Window.Get()) w->SetActive(false);
    if (RenderPack* preview = Preview.Get()) preview->Hide();
    if (UIManager* hub = UIManager::Instance(GetEngine())) hub->CloseShowCasePanel();
    // The action is taken out before it runs, and the member is reset explicitly because a
    // moved-from std::function has no specified content.
    std::function<void()> action = std::move(EndAction);
    EndAction = nullptr;
    if (action) action();
    if (!pending_.empty()) {
        // One request is taken per close: with two waiting, the second shows after the first has
        // closed. It leaves the queue before Activate, which finds state_ Closed and so does not
        // queue it again.
        Pending next = pending_.front();
        pending_.pop_front();
        Activate(next.type, next.delay, next.target.Get());
    }
}

} // namespace game
