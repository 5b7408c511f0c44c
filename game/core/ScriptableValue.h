// Shared values: small named data assets that many components reference and watch. Setting the
// value always notifies, even when it does not change. They are not saved; every run starts from
// the asset's content value.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Event.h"

namespace eng {
class Engine;
}

namespace game {

template <class T> class ScriptableValue : public eng::Asset {
public:
    T value{};
    eng::Event<T> ValueChanged;

    const T& Value() const { return value; }
    void SetValue(T v) {
        value = std::move(v);
        ValueChanged.Invoke(value);
    }
    operator T() const { return value; }

    void Fields(eng::FieldVisitor& v) override {
        if constexpr (!std::is_enum_v<T>) v.Value("value", value); // enumerations name their values
    }
};

class ScriptableInt : public ScriptableValue<int32_t> {};
class ScriptableFloat : public ScriptableValue<float> {};
class ScriptableString : public ScriptableValue<std::string> {};
class ScriptableColor : public ScriptableValue<glm::vec4> {};

class ScriptableBool : public ScriptableValue<bool> {
public:
    void Toggle() { SetValue(!value); }
};

class ScriptableURL : public ScriptableString {
public:
    // Opens the text as a web address; only https (and app-store) addresses are opened.
    bool Open(eng::Engine& engine) const;
};

// Which of the two ground boosts may be offered.
enum class GroundRVButtonStateEnum : int32_t { customerRush = 0, doubleIncome = 1, both = 2 };

class ScriptableGroundRVButtonState : public ScriptableValue<GroundRVButtonStateEnum> {
public:
    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
