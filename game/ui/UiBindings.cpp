#include "game/ui/UiBindings.h"

#include "engine/content/Registry.h"

namespace game::ui {

namespace {
bool Call(const eng::Ref<eng::Component>& target, const char* op, eng::CallArg arg) {
    eng::Component* c = target.Get();
    if (!c) return false;
    return c->GetEngine().State<eng::Registry>().Call(*c, op, arg);
}
} // namespace

bool SetText(const eng::Ref<eng::Component>& target, const std::string& text) {
    return Call(target, kSetText, eng::CallArg{text});
}
bool SetAlpha(const eng::Ref<eng::Component>& target, float alpha) {
    return Call(target, kSetAlpha, eng::CallArg{alpha});
}
bool SetFill(const eng::Ref<eng::Component>& target, float fill) {
    return Call(target, kSetFill, eng::CallArg{fill});
}
bool SetSprite(const eng::Ref<eng::Component>& target, const std::string& sprite) {
    return Call(target, kSetSprite, eng::CallArg{sprite});
}

} // namespace game::ui
