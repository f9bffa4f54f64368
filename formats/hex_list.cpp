// Lospec's hex lists: one "rrggbb" a line.
#include <cstdio>
#include <string>

#include "formats/formats.h"
#include "formats/text_lines.h"

namespace tbpconv {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// -1 unless `two` is two hex digits.
int hex_byte(std::string_view two) {
  const int high = hex_digit(two[0]);
  const int low = hex_digit(two[1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

Palette read_hex(std::string_view bytes, const Source& source) {
  Palette palette;
  for (const TextLine& line : text_lines(bytes)) {
    if (line.text.empty()) continue;
    std::string_view text = line.text;
    if (text.starts_with('#')) text.remove_prefix(1);  // as colour pickers copy it
    const int r = text.size() == 6 ? hex_byte(text.substr(0, 2)) : -1;
    const int g = text.size() == 6 ? hex_byte(text.substr(2, 2)) : -1;
    const int b = text.size() == 6 ? hex_byte(text.substr(4, 2)) : -1;
    if (r < 0 || g < 0 || b < 0) {
      source.fail(line.number, "\"" + std::string(line.text) + "\" is not a colour \"rrggbb\"");
    }
    palette.colours.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
  }
  if (palette.colours.empty()) source.fail("no colours");
  return palette;
}

std::string write_hex(const Palette& palette) {
  std::string text;
  for (const Colour& c : palette.colours) {
    char line[8];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.red, c.green, c.blue);
    text += line;
  }
  return text;
}

}  // namespace tbpconv
