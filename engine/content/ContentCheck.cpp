/*
 * Tries out a content folder by building its listed scenes and its templates and destroying the
 * results straight away, so that problems met on the way end up in the library's report.
 */
#include "engine/content/ContentCheck.h"

#include "engine/content/BuildList.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"

namespace eng {

std::vector<std::string> LoadAllContent(Engine& engine, const std::filesystem::path& contentDir) {
    ContentLibrary& library = engine.State<ContentLibrary>();
    if (library.Mount(contentDir)) {
        for (const std::string& scene : ReadBuildList(library)) {
            // ReadBuildList has already reported the entries it left empty.
            if (scene.empty()) continue;
            for (GameObject* root : library.BuildScene(scene))
                engine.Destroy(root);
        }
        for (const std::string& name : library.TemplateNames())
            if (const Template* tmpl = library.FindTemplate(name))
                if (GameObject* root = library.BuildDetached(*tmpl)) engine.Destroy(root);
    }
    // Read after the builds, and returned even when mounting fails.
    return library.Report().Lines();
}

} // namespace eng
