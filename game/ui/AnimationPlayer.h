// A pop-in element (a lock, a "full" notice, a warning icon) driven by the clip player on its
// object. Show() shows the object and plays AnimPrefix + "_Open" (or the player's default clip when
// there is no such clip); Close() plays AnimPrefix + "_Close" and hides the object on the frame
// that clip ends (at once when there is no such clip); Notif() replays AnimPrefix + "_notif" to
// draw attention while shown. Showing what is shown, or closing what is closing or hidden, does
// nothing, so callers may state the wanted visibility every frame.
#pragma once
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"

namespace game {

class AnimationPlayer : public eng::Component {
public:
    static void Bind(eng::TypeBinder<AnimationPlayer>& b);
    std::string AnimPrefix;
    eng::Ref<eng::ClipPlayer> Anim; // the object's own clip player when not set

    void Show();
    void Close();
    void Notif();
    void Activate(bool show) { show ? Show() : Close(); }
    // Hides the object now, without the close clip (also the target of a clip's end event).
    void Deactive();

    // Shown and not on its way out.
    bool IsShowing() const;
    bool IsClosing() const { return closing_; }
    std::string OpenClip() const;
    std::string CloseClip() const { return AnimPrefix + "_Close"; }
    std::string NotifClip() const { return AnimPrefix + "_notif"; }

    void Fields(eng::FieldVisitor& v) override;
    void OnLateUpdate() override;
    void OnDisable() override { closing_ = false; }

private:
    eng::ClipPlayer* Player() const;
    void PlayFromStart(const std::string& clip);

    bool closing_ = false;
};

} // namespace game
