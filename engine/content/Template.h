// A template: one object tree from content/templates/<Name>.json, kept as parsed JSON and built
// afresh by every instantiation. Templates are assets, so fields can name them like data assets.
#pragma once
#include <string>

#include "engine/content/Json.h"
#include "engine/content/Registry.h"

namespace eng {

class Template final : public Asset {
public:
    Template(Json source, std::string file) : source_(std::move(source)), file_(std::move(file)) {}
    const Json& Source() const { return source_; }
    const std::string& File() const { return file_; } // as shown in reports
    // The name the file gives its root object (the template's name when it gives none).
    std::string RootName() const;

private:
    Json source_;
    std::string file_;
};

} // namespace eng
