// The name content uses for a C++ type: its own name without namespaces or enclosing scopes
// ("game::Timer" is "Timer"), worked out by the compiler, so a type's name is never typed twice.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace eng {

namespace detail {

template <class T> constexpr std::string_view RawTypeSignature() {
    return __PRETTY_FUNCTION__;
}

// The text after "T = " in the signature, up to the end of the argument, brackets balanced.
constexpr std::string_view SignatureArgument(std::string_view s) {
    const size_t at = s.find("T = ");
    if (at == std::string_view::npos) return s;
    s.remove_prefix(at + 4);
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<' || c == '(' || c == '[') ++depth;
        if (c == '>' || c == ')') --depth;
        if (c == ']' || c == ';') {
            if (depth == 0) return s.substr(0, i);
            if (c == ']') --depth;
        }
    }
    return s;
}

// Drops every enclosing scope: the part after the last "::" outside brackets.
constexpr std::string_view StripScopes(std::string_view s) {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<' || c == '(' || c == '[') ++depth;
        if (c == '>' || c == ')' || c == ']') --depth;
        if (depth == 0 && c == ':' && i + 1 < s.size() && s[i + 1] == ':') start = i + 2;
    }
    return s.substr(start);
}

template <class T> struct TypeNameStorage {
    static constexpr std::string_view parsed = StripScopes(SignatureArgument(RawTypeSignature<T>()));
    static constexpr std::array<char, parsed.size() + 1> chars = [] {
        std::array<char, parsed.size() + 1> out{};
        for (size_t i = 0; i < parsed.size(); ++i)
            out[i] = parsed[i];
        return out;
    }();
};

} // namespace detail

// Lives as long as the program.
template <class T> constexpr std::string_view TypeNameOf() {
    return {detail::TypeNameStorage<T>::chars.data(), detail::TypeNameStorage<T>::parsed.size()};
}

} // namespace eng
