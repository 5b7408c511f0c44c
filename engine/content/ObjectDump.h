// Writes live objects back out in the scene file format (see docs/content-format.md): for copies of
// object trees, for dumps, and to check that what was loaded reads back the same.
#pragma once
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "engine/content/JsonFieldWriter.h"
#include "engine/content/ObjectPath.h"

namespace eng {

class Engine;
class GameObject;

// References to objects among `tops` become paths; others become {"handle": [index, generation]}
// when `keepOutside` is set (only copies read that form back) or {"outside": "<path>"} otherwise.
JsonFieldWriter::RefEncoder EncodeReferencesWithin(Engine& engine, std::vector<NamedTop> tops,
                                                   bool keepOutside);

// One object and its subtree (destroyed parts left out).
Json DumpObject(GameObject& object, const JsonFieldWriter::RefEncoder& encoder);
// Every root of scene `scene`, as a scene file: {"objects": [...]}.
Json DumpScene(Engine& engine, int scene);
// The same as the text of a scene file, laid out as content files are (JsonFormat.h).
std::string DumpSceneText(Engine& engine, int scene);

} // namespace eng
