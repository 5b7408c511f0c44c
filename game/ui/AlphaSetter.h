// Fades a sprite (or a UI graphic) on its object in and out: its alpha moves toward MaxAlpha while
// visible and toward 0 while not, by Speed per second of game time, and rests exactly on the
// target once there. The starting visibility is applied at once when the object is created.
#pragma once
#include "engine/core/Component.h"

namespace game {

class AlphaSetter : public eng::Component {
public:
    static void Bind(eng::TypeBinder<AlphaSetter>& b);
    float Speed = 4.0f; // alpha per second
    float MaxAlpha = 1.0f;
    bool Visible = false;

    void SetVisible(bool visible) { Visible = visible; }
    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    // Jumps to the visibility's alpha without fading.
    void SetVisibleNow(bool visible);

    float TargetAlpha() const;
    float Alpha() const;
    bool IsFading() const { return Alpha() != TargetAlpha(); }

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override { SetVisibleNow(Visible); }
    void OnUpdate() override;

private:
    void WriteAlpha(float alpha);
};

} // namespace game
