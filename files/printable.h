#pragma once
// Text that came from a file (or a name the user gave), made safe to show on a terminal: a
// control character (C0, DEL or C1) or a byte that is not part of UTF-8 is shown as \xHH, so
// nothing is sent raw to the terminal and a NUL does not end the text. Printable ASCII and
// well-formed UTF-8 pass as they are.
#include <string>
#include <string_view>

namespace vga {

std::string printable(std::string_view text);

}  // namespace vga
