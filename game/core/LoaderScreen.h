// The loader scene's screen: starts the background load of the remembered world, shows its
// progress and lets the world activate once it has loaded (and the screen has shown for at least
// MinShowTime seconds of real time).
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoaderScreen : public eng::Component {
public:
    eng::Ref<eng::Text> ProgressLabel; // "42%"
    eng::Ref<eng::Image> ProgressBar;  // fill 0..1
    float MinShowTime = 0.0f;
    bool Async = true;

    float Progress() const { return progress_; }
    bool HasActivated() const { return activated_; }

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Show(float progress);
    float progress_ = 0.0f;
    float shownFor_ = 0.0f;
    bool activated_ = false;
};

} // namespace game
