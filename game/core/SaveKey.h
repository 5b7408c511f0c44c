// Key makers: a scene object carries one to get a unique, world-scoped save key. The key is
// recomputed on every call, so it always starts with the world key that is current.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/economy/ItemType.h"

namespace game {

// What a key maker reads from the objects it is connected to; the tank and the world gate
// implement these.
class IKeyedAquarium {
public:
    virtual ~IKeyedAquarium() = default;
    virtual ItemType KeyFishType() const = 0;
};

class IKeyedWorldSwitch {
public:
    virtual ~IKeyedWorldSwitch() = default;
    virtual int KeyTargetScene() const = 0;
};

class SaveKey : public eng::Component {
public:
    // The world key followed by "_".
    std::string Level() const;
    virtual std::string GetKey() const = 0;
};

class SaveKey_Manual : public SaveKey {
public:
    std::string CustomKey;
    std::string GetKey() const override { return Level() + CustomKey; }
    void Fields(eng::FieldVisitor& v) override { v.Value("CustomKey", CustomKey); }
};

class SaveKey_Aquarium : public SaveKey {
public:
    eng::Ref<eng::Component> ConnectedAquarium; // a component implementing IKeyedAquarium
    std::string GetKey() const override;
    void Fields(eng::FieldVisitor& v) override;
};

class SaveKey_WorldSwitch : public SaveKey {
public:
    eng::Ref<eng::Component> ConnectedSwitch; // a component implementing IKeyedWorldSwitch
    std::string GetKey() const override;
    void Fields(eng::FieldVisitor& v) override;
};

// A reference field that picks the first component on the named object implementing I.
template <class I>
void FieldRefTo(eng::FieldVisitor& v, std::string_view name, eng::Ref<eng::Component>& ref,
                std::string_view wantedType) {
    v.Reference(name, eng::RefSlot{ref.HandleSlot(),
                                   [](eng::GameObject& o) -> eng::Handleable* {
                                       for (const auto& c : o.Components())
                                           if (!c->IsDestroyed() && dynamic_cast<I*>(c.get())) return c.get();
                                       return nullptr;
                                   },
                                   wantedType});
}

} // namespace game
