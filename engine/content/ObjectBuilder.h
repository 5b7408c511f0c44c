// Builds detached object trees from the JSON of scene and template files: objects, components and
// their fields, template instances with their overrides. Nothing joins the world and no hook runs;
// Finish() then resolves the references of the whole file among its top objects.
#pragma once
#include <set>
#include <string>

#include "engine/content/Json.h"
#include "engine/content/JsonFieldReader.h"
#include "engine/content/ReferenceResolver.h"

namespace eng {

class Component;
class ContentLibrary;
class Engine;
class GameObject;

class ObjectBuilder {
public:
    // `file` is the name reports use. Copies of live objects allow kept handles (see ReadContext).
    ObjectBuilder(Engine& engine, std::string file, bool allowHandles = false, int depth = 0);
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // One object entry (an object or a template instance); nullptr when it cannot be used at all.
    GameObject* Build(const Json& entry, const std::string& path);
    // A top object of the file: the first name of every object path in the file.
    void AddTop(std::string name, GameObject* object) { resolver_.AddTop(std::move(name), object); }
    void Finish();

private:
    GameObject* BuildPlain(const Json& entry, const std::string& path);
    GameObject* BuildInstance(const Json& entry, const std::string& path);
    void ApplyCommonKeys(GameObject& object, const Json& entry, const std::string& path);
    void AddComponents(GameObject& object, const Json& list, const std::string& path);
    void AddChildren(GameObject& object, const Json& list, const std::string& path);
    void ApplyOverrides(GameObject& root, const Json& list, const std::string& path);
    void ReadFields(Component& component, const Json& fields, const std::string& path);
    void Report(const std::string& path, std::string_view message);
    void ReportUnknownKeys(const Json& entry, const std::string& path,
                           const std::set<std::string, std::less<>>& known);

    Engine& engine_;
    ContentLibrary& library_;
    std::string file_;
    int depth_;
    int objectDepth_ = 0; // levels of children being built above the current entry
    ReferenceResolver resolver_;
    ReadContext context_;
};

} // namespace eng
