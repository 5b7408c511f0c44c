// Object paths in content: "Canvas/Cover" names an object, "Canvas/Cover#Image" a component on it.
// The first name is a top object of the file (a scene root, or the root of a template). A name may
// end in "[k]" to pick the k-th (from 0) of several siblings with that name, and so may the type.
// A backslash takes the next character literally ('/', '#', '[' or '\' inside a name).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class GameObject;
class Handleable;

struct PathStep {
    std::string name;
    int occurrence = 0;
};

struct ObjectPath {
    std::vector<PathStep> objects;
    std::optional<PathStep> component; // a type name and which of that type
};

// Parses a path; `error` says what is wrong with it.
std::optional<ObjectPath> ParseObjectPath(std::string_view text, std::string* error = nullptr);
std::string FormatObjectPath(const ObjectPath& path);

// A top object of a file under the name the file gave it.
struct NamedTop {
    std::string name;
    GameObject* object = nullptr;
};

// The object a path names: the first step among `tops`, or every step below `root`.
GameObject* FindByPath(const std::vector<NamedTop>& tops, const std::vector<PathStep>& steps);
GameObject* FindBelow(GameObject& root, const std::vector<PathStep>& steps);

// The path of an object or component among `tops`; nothing when it lies outside them.
std::optional<ObjectPath> PathWithin(const std::vector<NamedTop>& tops, const Handleable& target);

} // namespace eng
