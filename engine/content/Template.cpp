/*
 * Reads a template's root name from its JSON, falling back to the asset name.
 */
#include "engine/content/Template.h"

namespace eng {

std::string Template::RootName() const {
    if (source_.is_object()) {
        auto it = source_.find("name");
        if (it != source_.end() && it->is_string()) return it->get<std::string>();
    }
    return Name();
}

} // namespace eng
