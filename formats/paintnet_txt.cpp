// Paint.NET's palettes: text, a colour a line as eight hex digits "aarrggbb", and lines that
// begin with ";" are comments. Paint.NET itself keeps 96 colours and fills a shorter palette
// with white; the kit reads and writes as many as the file has. Alpha is dropped, as the
// colour table has none; written colours are opaque (FF).
#include <cstdio>
#include <string>

#include "formats/formats.h"
#include "formats/text_lines.h"

namespace vga {

namespace {

bool is_comment(std::string_view text) {
  return text.starts_with(';');
}

bool is_argb(std::string_view text) {
  if (text.size() != 8) return false;
  for (std::size_t i = 0; i < 8; i += 2) {
    if (hex_byte(text.substr(i, 2)) < 0) return false;
  }
  return true;
}

}  // namespace

bool begins_with_argb_colour(std::string_view head) {
  for (const TextLine& line : text_lines(head)) {
    if (!line.text.empty() && !is_comment(line.text)) return is_argb(line.text);
  }
  return false;
}

Result<Palette> read_paintnet(std::string_view bytes, const Source& source) {
  Palette palette;
  bool alpha_told = false;
  for (const TextLine& line : text_lines(bytes)) {
    if (line.text.empty() || is_comment(line.text)) continue;
    if (!is_argb(line.text)) {
      return source.fail(line.number,
                         "\"" + std::string(line.text) + "\" is not a colour \"aarrggbb\"");
    }
    if (hex_byte(line.text.substr(0, 2)) != 0xFF && !alpha_told) {
      source.note(line.number, "a colour that is not opaque; alpha is dropped");
      alpha_told = true;
    }
    const std::string_view r = line.text.substr(2, 2), g = line.text.substr(4, 2),
                           b = line.text.substr(6, 2);
    palette.colours.push_back(
        {std::uint8_t(hex_byte(r)), std::uint8_t(hex_byte(g)), std::uint8_t(hex_byte(b))});
    palette.places.push_back(place_of(bytes, r, g, b));
  }
  if (palette.colours.empty()) return source.fail("no colours");
  return palette;
}

Result<std::string> write_paintnet(const Palette& palette) {
  std::string text =
      "; paint.net Palette File\r\n"
      "; Lines that start with a semicolon are comments.\r\n"
      "; Colors are written as 8-digit hexadecimal numbers: aarrggbb.\r\n";
  if (!palette.title.empty()) text += "; " + palette.title + "\r\n";
  for (const Colour& c : palette.colours) {
    char line[12];
    std::snprintf(line, sizeof line, "FF%02X%02X%02X\r\n", c.red, c.green, c.blue);
    text += line;
  }
  return text;
}

}  // namespace vga
