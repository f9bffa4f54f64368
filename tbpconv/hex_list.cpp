// Lospec's hex lists: one "rrggbb" a line.
#include <cstdio>
#include <string>

#include "tbpconv/formats.h"
#include "tbpconv/text_lines.h"
#include "vga/levels.h"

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

Colours read_hex(std::string_view bytes, const Source& source) {
  Colours colours;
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
    add_colour(colours,
               {vga::dac_from_8bit(std::uint8_t(r)), vga::dac_from_8bit(std::uint8_t(g)),
                vga::dac_from_8bit(std::uint8_t(b))},
               line.number, source);
  }
  if (colours.empty()) source.fail("no colours");
  return colours;
}

std::string write_hex(const Palette& palette) {
  std::string text;
  for (const RGB_color& c : palette) {
    char line[8];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", vga::dac_to_8bit(c.red),
                  vga::dac_to_8bit(c.green), vga::dac_to_8bit(c.blue));
    text += line;
  }
  return text;
}

}  // namespace tbpconv
