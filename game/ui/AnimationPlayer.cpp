#include "game/ui/AnimationPlayer.h"

#include "engine/content/Registry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace game {

void AnimationPlayer::Fields(eng::FieldVisitor& v) {
    v.Value("AnimPrefix", AnimPrefix);
    eng::FieldRef(v, "Anim", Anim);
}

eng::ClipPlayer* AnimationPlayer::Player() const {
    if (eng::ClipPlayer* p = Anim.Get()) return p;
    return Object().GetComponent<eng::ClipPlayer>();
}

std::string AnimationPlayer::OpenClip() const {
    const eng::ClipPlayer* p = Player();
    if (!p) return {};
    std::string open = AnimPrefix + "_Open";
    if (p->HasClip(open)) return open;
    return p->DefaultClip();
}

void AnimationPlayer::PlayFromStart(const std::string& clip) {
    eng::ClipPlayer* p = Player();
    if (!p) return;
    if (clip.empty()) {
        p->Rewind();
        p->Play();
        return;
    }
    p->Rewind(clip);
    p->Play(clip);
}

bool AnimationPlayer::IsShowing() const {
    return Object().ActiveSelf() && !closing_;
}

void AnimationPlayer::Show() {
    if (IsShowing()) return;
    closing_ = false;
    // Showing first: a player on an object that was never shown builds its clips on creation.
    Object().SetActive(true);
    PlayFromStart(OpenClip());
}

void AnimationPlayer::Close() {
    if (!IsShowing()) return;
    eng::ClipPlayer* p = Player();
    const std::string clip = CloseClip();
    // A clip that cannot advance (no clip, or a hidden parent) would keep the element up forever.
    if (!p || !p->HasClip(clip) || !Object().ActiveInHierarchy() || !p->IsActiveAndEnabled()) {
        Deactive();
        return;
    }
    PlayFromStart(clip);
    closing_ = true;
}

void AnimationPlayer::Notif() {
    if (!IsShowing() || !Object().ActiveInHierarchy()) return;
    if (eng::ClipPlayer* p = Player(); p && p->HasClip(NotifClip())) PlayFromStart(NotifClip());
}

void AnimationPlayer::Deactive() {
    closing_ = false;
    Object().SetActive(false);
}

void AnimationPlayer::OnLateUpdate() {
    if (!closing_) return;
    // Late updates run after the clip players advanced: a close clip that ended this frame hides
    // the element before it is drawn again.
    const eng::ClipPlayer* p = Player();
    if (!p || !p->IsPlaying(CloseClip())) Deactive();
}

void AnimationPlayer::Bind(eng::TypeBinder<AnimationPlayer>& b) {
    b.Op("Show", &AnimationPlayer::Show);
    b.Op("Close", &AnimationPlayer::Close);
    b.Op("Notif", &AnimationPlayer::Notif);
    b.Op("Activate", &AnimationPlayer::Activate);
    b.Op("Deactive", &AnimationPlayer::Deactive);
}

} // namespace game
