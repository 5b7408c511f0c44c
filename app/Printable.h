// Text from outside the program (command-line arguments, paths) made safe to echo in a message:
// control characters, escape sequences and bytes that are not UTF-8 are shown as escapes, so a
// message stays one line and cannot move the terminal's cursor or change its colours.
#pragma once
#include <string>
#include <string_view>

namespace app {

// Printable characters pass unchanged; "\n", "\r", "\t" and "\\" are written as such; any other
// control character (C0, DEL, C1) and every byte of an invalid UTF-8 sequence as "\xNN".
std::string Printable(std::string_view text);

} // namespace app
