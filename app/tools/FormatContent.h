// `rk-format-content [--check] FILE|DIR...`: rewrites content JSON files in the content folder's
// layout (engine/content/JsonFormat.h), or with --check only lists the files that differ from it.
// A folder stands for every .json file below it. Files that cannot be read or are not valid JSON
// are named with the reason and left as they are; a rewrite goes through a temporary file that
// is renamed over the original, so an interrupted run never leaves half a file.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Exit statuses: 0 every file is (now) formatted; 1 with --check when some file is not;
// 2 on a bad argument or any file that could not be read, parsed or written.
int FormatContent(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
