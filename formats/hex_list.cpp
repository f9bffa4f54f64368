// Lospec's hex lists: one "rrggbb" a line.
#include <cstdio>
#include <optional>
#include <string>

#include "formats/formats.h"
#include "formats/text_lines.h"

namespace vga {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The six digits of a colour line, or none.
std::optional<std::string_view> digits_of(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);  // as colour pickers copy it
  if (text.size() != 6) return std::nullopt;
  for (std::size_t i = 0; i < 6; i += 2) {
    if (hex_byte(text.substr(i, 2)) < 0) return std::nullopt;
  }
  return text;
}

}  // namespace

int hex_byte(std::string_view two) {
  const int high = hex_digit(two[0]);
  const int low = hex_digit(two[1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool is_hex_colour(std::string_view text) {
  return digits_of(text).has_value();
}

Result<Palette> read_hex(std::string_view bytes, const Source& source) {
  Palette palette;
  for (const TextLine& line : text_lines(bytes)) {
    if (line.text.empty()) continue;
    const std::optional<std::string_view> digits = digits_of(line.text);
    if (!digits) {
      return source.fail(line.number,
                         "\"" + std::string(line.text) + "\" is not a colour \"rrggbb\"");
    }
    const std::string_view r = digits->substr(0, 2), g = digits->substr(2, 2),
                           b = digits->substr(4, 2);
    palette.colours.push_back(
        {std::uint8_t(hex_byte(r)), std::uint8_t(hex_byte(g)), std::uint8_t(hex_byte(b))});
    palette.places.push_back(place_of(bytes, r, g, b));
  }
  if (palette.colours.empty()) return source.fail("no colours");
  return palette;
}

Result<std::string> write_hex(const Palette& palette) {
  std::string text;
  for (const Colour& c : palette.colours) {
    char line[8];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.red, c.green, c.blue);
    text += line;
  }
  return text;
}

}  // namespace vga
