// Builds an object tree from a template file in the plain layout: objects with name, tag, layer,
// active, position, rotation (Euler degrees), scale, components [{type, fields}] and children.
// The front-end tests use it to look at content until the engine's content loader is part of
// this build; it reports every unknown type or field and every value of the wrong kind.
#pragma once
#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
class ComponentRegistry;
} // namespace eng

namespace testsupport {

struct TemplateLoad {
    eng::GameObject* root = nullptr;
    std::vector<std::string> problems; // "path: message"
};

TemplateLoad LoadTemplate(eng::Engine& engine, const eng::ComponentRegistry& registry,
                          const std::string& file);

} // namespace testsupport
