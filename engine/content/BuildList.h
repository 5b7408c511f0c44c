// The scenes of the build by index, from <content>/build.json: {"scenes": ["scenes/boot.json", ...]}.
#pragma once
#include <string>
#include <vector>

namespace eng {

class ContentLibrary;

// Reads the build list of the mounted content folder. Every index keeps its place: an entry that is
// not a usable path is reported and left empty (that index loads as an empty scene), and so is an
// entry naming a file that does not exist.
std::vector<std::string> ReadBuildList(ContentLibrary& library);

} // namespace eng
