#pragma once
// A count and its noun as a message says them: "1 colour", "2 colours", "0 colours".
#include <cstddef>
#include <string>
#include <string_view>

namespace vga {

// `count` and `noun`, the noun with an "s" unless the count is 1 (every noun the messages
// count takes one: colour, byte, bit, plane, range, scan).
inline std::string counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count);
  text += ' ';
  text += noun;
  if (count != 1) text += 's';
  return text;
}

}  // namespace vga
