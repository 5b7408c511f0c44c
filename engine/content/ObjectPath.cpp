/*
 * Converts between path text, parsed steps and live objects. ParseObjectPath cuts text into steps
 * and FormatObjectPath writes them back with the same escapes. FindByPath and FindBelow walk down
 * from tops or a root, while PathWithin climbs from a target up to a top. Both directions must
 * count occurrences alike, among live objects of the same name and from 0, or a path written by
 * one would lead the other to a different object.
 */
#include "engine/content/ObjectPath.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace eng {

namespace {

// A ']' needs no escape: outside an index the parser takes it as an ordinary character of the
// name.
bool IsSpecial(char c) {
    return c == '/' || c == '#' || c == '[' || c == '\\';
}

void AppendEscaped(std::string& out, std::string_view name) {
    for (char c : name) {
        if (IsSpecial(c)) out += '\\';
        out += c;
    }
}

void AppendStep(std::string& out, const PathStep& step) {
    AppendEscaped(out, step.name);
    // The first of several gets no index, as a step without one parses to occurrence 0: "Icon" and
    // "Icon[0]" mean the same.
    if (step.occurrence > 0) out += "[" + std::to_string(step.occurrence) + "]";
}

// Parses one name with an optional "[k]"; stops at an unescaped '/' or '#' (left in `text`).
bool ParseStep(std::string_view& text, PathStep& step, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    step = {};
    size_t i = 0;
    bool haveIndex = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' || c == '#') break;
        // Only a separator or the end may follow an index, so "Icon[1]x" and "Icon[1][2]" both
        // fail here.
        if (haveIndex) return fail("unexpected text after [" + std::to_string(step.occurrence) + "]");
        if (c == '\\') {
            if (i + 1 >= text.size()) return fail("a path may not end with a backslash");
            // Taken without looking at what it is, so an escaped '/' or '#' joins the name instead
            // of ending the step.
            step.name += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '[') {
            const size_t close = text.find(']', i);
            if (close == std::string_view::npos) return fail("missing ']'");
            const std::string_view digits = text.substr(i + 1, close - i - 1);
            // At most six digits, so the largest index is 999999 and std::stoi cannot overflow. A
            // sign or a space is refused as well.
            if (digits.empty() || digits.size() > 6 ||
                !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
                return fail("expected a number between '[' and ']'");
            step.occurrence = std::stoi(std::string(digits));
            haveIndex = true;
            i = close + 1;
            continue;
        }
        step.name += c;
        ++i;
    }
    // Catches "a//b", a trailing '/' and an index without a name such as "[2]".
    if (step.name.empty()) return fail("empty name");
    text.remove_prefix(i);
    return true;
}

// Counts live children of that name only. For "Icon[1]" the first match raises `seen` to 1 and the
// second is returned; null when there are too few.
GameObject* NthChild(const GameObject& parent, const PathStep& step) {
    int seen = 0;
    for (GameObject* c : parent.Children()) {
        if (c->IsDestroyed() || c->Name() != step.name) continue;
        if (seen++ == step.occurrence) return c;
    }
    return nullptr;
}

} // namespace

std::optional<ObjectPath> ParseObjectPath(std::string_view text, std::string* error) {
    ObjectPath path;
    if (text.empty()) {
        if (error) *error = "empty path";
        return std::nullopt;
    }
    // An empty object part is allowed only before '#' (a component of the starting object).
    if (text[0] != '#') {
        // ParseStep leaves the separator in the text. After a '/' another step must follow, so
        // "a/" comes round once more with empty text and fails; a '#' is left for the component
        // part below.
        while (true) {
            PathStep step;
            if (!ParseStep(text, step, error)) return std::nullopt;
            path.objects.push_back(std::move(step));
            if (text.empty() || text[0] == '#') break;
            text.remove_prefix(1); // '/'
        }
    }
    if (!text.empty()) {
        text.remove_prefix(1); // '#'
        PathStep type;
        if (!ParseStep(text, type, error)) {
            if (error) *error = "component type: " + *error;
            return std::nullopt;
        }
        // ParseStep stops at '/' and '#', so text remains for "A#Image/B" or "A#Image#Text": a
        // component can only end a path.
        if (!text.empty()) {
            if (error) *error = "unexpected '" + std::string(1, text[0]) + "' after the component type";
            return std::nullopt;
        }
        path.component = std::move(type);
    }
    return path;
}

std::string FormatObjectPath(const ObjectPath& path) {
    std::string out;
    for (size_t i = 0; i < path.objects.size(); ++i) {
        if (i) out += '/';
        AppendStep(out, path.objects[i]);
    }
    if (path.component) {
        out += '#';
        AppendStep(out, *path.component);
    }
    return out;
}

GameObject* FindByPath(const std::vector<NamedTop>& tops, const std::vector<PathStep>& steps) {
    if (steps.empty()) return nullptr;
    GameObject* cur = nullptr;
    int seen = 0;
    for (const NamedTop& t : tops) {
        // Compares the name listed with the top, not the object's current name, so a top renamed
        // since is still found under its listed name.
        if (!t.object || t.object->IsDestroyed() || t.name != steps[0].name) continue;
        if (seen++ == steps[0].occurrence) {
            cur = t.object;
            break;
        }
    }
    for (size_t i = 1; cur && i < steps.size(); ++i)
        cur = NthChild(*cur, steps[i]);
    return cur;
}

// With no steps the result is the root itself.
GameObject* FindBelow(GameObject& root, const std::vector<PathStep>& steps) {
    GameObject* cur = &root;
    for (size_t i = 0; cur && i < steps.size(); ++i)
        cur = NthChild(*cur, steps[i]);
    return cur;
}

// Climbs from the target to the nearest top, collecting steps from the innermost outwards and
// turning them round at the end. A component target first becomes its type step, and the climb
// starts at its object.
std::optional<ObjectPath> PathWithin(const std::vector<NamedTop>& tops, const Handleable& target) {
    const GameObject* object = dynamic_cast<const GameObject*>(&target);
    std::optional<PathStep> component;
    if (!object) {
        const auto* c = dynamic_cast<const Component*>(&target);
        if (!c) return std::nullopt;
        object = &c->Object();
        PathStep step{std::string(c->TypeName()), 0};
        // Counts live components of the same type ahead of this one: the second Image on an object
        // becomes "Image[1]".
        for (const auto& other : object->Components()) {
            if (other.get() == c) break;
            if (!other->IsDestroyed() && other->TypeName() == c->TypeName()) ++step.occurrence;
        }
        component = std::move(step);
    }
    std::vector<PathStep> reversed;
    for (const GameObject* o = object; o; o = o->Parent()) {
        // Tested before moving to the parent, so the path starts at a listed top even when that
        // object has a parent of its own.
        auto top = std::find_if(tops.begin(), tops.end(), [&](const NamedTop& t) { return t.object == o; });
        if (top != tops.end()) {
            int occurrence = 0;
            // Uses the same conditions as FindByPath, so the number leads back to this top.
            for (auto it = tops.begin(); it != top; ++it)
                if (it->object && !it->object->IsDestroyed() && it->name == top->name) ++occurrence;
            reversed.push_back({top->name, occurrence});
            ObjectPath path;
            path.objects.assign(reversed.rbegin(), reversed.rend());
            path.component = std::move(component);
            return path;
        }
        const GameObject* parent = o->Parent();
        // A root was reached without meeting a top, so the target lies outside them.
        if (!parent) return std::nullopt;
        PathStep step{o->Name(), 0};
        for (const GameObject* sibling : parent->Children()) {
            if (sibling == o) break;
            if (!sibling->IsDestroyed() && sibling->Name() == o->Name()) ++step.occurrence;
        }
        reversed.push_back(std::move(step));
    }
    return std::nullopt;
}

} // namespace eng
