// The content folder of a run (engine.State<ContentLibrary>()): its templates and data assets, and
// building objects from it. Formats: docs/content-format.md. Every problem goes to Report() with
// its file and JSON path; loading never stops on bad content, a bad field keeps its default.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentReport.h"
#include "engine/content/Json.h"

namespace eng {

class Engine;
class GameObject;
class Template;

class ContentLibrary {
public:
    explicit ContentLibrary(Engine& engine);

    // Uses `dir` as the content folder: indexes templates/*.json and creates every asset of
    // data/*.json through the AssetStore (whose types must be registered first). Mounting the
    // same folder again does nothing; false when the folder is missing or another one is mounted.
    bool Mount(const std::filesystem::path& dir);
    bool IsMounted() const { return mounted_; }
    const std::filesystem::path& Dir() const { return dir_; }
    // A file as reports name it: "<content folder name>/<path inside it>".
    std::string DisplayName(const std::filesystem::path& file) const;

    ContentReport& Report() { return report_; }

    const Template* FindTemplate(std::string_view name) const;
    std::vector<std::string> TemplateNames() const;

    // A live copy of a template under `parent` (or a root of the active scene), its references
    // resolved inside the copy; hooks run once everything is set. nullptr for an unknown template.
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    // A live copy of an object tree: fields are copied, references inside the tree lead to the
    // copy, references out of it are kept. Components of unregistered types are left out (reported).
    GameObject* Clone(GameObject& original, GameObject* parent = nullptr);

    // Gives a data asset its default values and then its content values again, then OnReset().
    bool ResetAsset(std::string_view name);

    // Builders that leave the result detached (nothing runs until it is spawned).
    GameObject* BuildDetached(const Template& tmpl);
    // A scene file (a path inside the content folder): its roots in file order; none when the file
    // is missing or broken.
    std::vector<GameObject*> BuildScene(const std::string& relativePath);
    // The same from parsed JSON, reported under `displayName`.
    std::vector<GameObject*> BuildScene(const Json& scene, const std::string& displayName);

private:
    void LoadTemplates();
    void LoadDataAssets();

    struct AssetSource {
        std::string file, path;
        Json fields;
    };

    Engine& engine_;
    std::filesystem::path dir_;
    bool mounted_ = false;
    ContentReport report_;
    std::map<std::string, AssetSource, std::less<>> assetSources_;
};

} // namespace eng
