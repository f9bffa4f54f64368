// JASC-PAL, as Paint Shop Pro wrote it: "JASC-PAL", "0100", the count, then "r g b" lines.
// Some tools write a fourth, alpha, column; the kit's colours have none.
#include <algorithm>
#include <charconv>
#include <string>

#include "files/counted.h"
#include "formats/formats.h"
#include "formats/text_lines.h"

namespace vga {

namespace {

std::string_view line_text(const std::vector<TextLine>& lines, std::size_t index) {
  return index < lines.size() ? lines[index].text : std::string_view{};
}

// Writers do not always keep the count in step with the lines; the lines win.
void check_count(std::string_view count, std::size_t found, const Source& source) {
  std::size_t value = 0;
  const auto result = std::from_chars(count.data(), count.data() + count.size(), value);
  if (result.ec == std::errc() && value == found) return;
  source.warn(3, "colour count " + std::string(count) + " disagrees with the " +
                     counted(found, "colour line") + "; the lines are used");
}

}  // namespace

Result<Palette> read_pal(std::string_view bytes, const Source& source) {
  if (bytes.starts_with("RIFF")) {
    return source.fail(1, "a Windows RIFF palette, not JASC-PAL text; read it with --from riff");
  }
  const auto lines = text_lines(bytes);
  if (line_text(lines, 0) != "JASC-PAL") {
    return source.fail(1, "not a JASC-PAL palette (the first line is not \"JASC-PAL\")");
  }
  if (line_text(lines, 1) != "0100") return source.fail(2, "expected the version \"0100\"");
  const std::string_view count = line_text(lines, 2);
  if (count.empty() ||
      !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return source.fail(3, "expected the colour count");
  }
  Palette palette;
  bool alpha_told = false;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (line.text.empty()) continue;
    const auto words = words_of(line.text);
    if (words.size() != 3 && words.size() != 4)
      return source.fail(line.number, "expected \"r g b\"");
    if (words.size() == 4) {  // a number like the others, then dropped
      if (auto a = channel_8bit(words[3], line.number, source); !a) return a.failure();
      if (!alpha_told) source.note(line.number, "a fourth (alpha) column; alpha is dropped");
      alpha_told = true;
    }
    const Result<Colour> colour = colour_8bit(words[0], words[1], words[2], line.number, source);
    if (!colour) return colour.failure();
    palette.colours.push_back(*colour);
    palette.places.push_back(place_of(bytes, words[0], words[1], words[2]));
  }
  if (palette.colours.empty()) return source.fail("no colours");
  check_count(count, palette.colours.size(), source);
  return palette;
}

Result<std::string> write_pal(const Palette& palette) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(palette.colours.size()) + "\r\n";
  for (const Colour& c : palette.colours) {
    text += std::to_string(c.red) + ' ' + std::to_string(c.green) + ' ' + std::to_string(c.blue) +
            "\r\n";
  }
  return text;
}

}  // namespace vga
