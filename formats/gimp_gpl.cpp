// GIMP palettes: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments, then
// "r g b name" lines; writers of RGBA palettes add a "Channels: RGBA" line and an alpha column
// before the name.
#include <cstdio>
#include <string>

#include "formats/formats.h"
#include "formats/text_lines.h"

namespace vga {

namespace {

bool skipped(std::string_view text) {
  return text.empty() || text.starts_with('#') || text.starts_with("Columns:");
}

std::string_view after_key(std::string_view text, std::string_view key) {
  text.remove_prefix(key.size());
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// One line of the file: no line ends inside a name.
std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

Result<Palette> read_gpl(std::string_view bytes, const Source& source) {
  const auto lines = text_lines(bytes);
  if (lines.empty() || lines[0].text != "GIMP Palette") {
    return source.fail(1, "not a GIMP palette (the first line is not \"GIMP Palette\")");
  }
  Palette palette;
  bool alpha = false;
  bool alpha_told = false;
  bool any_name = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (skipped(line.text)) continue;
    if (line.text.starts_with("Name:")) {
      palette.title = after_key(line.text, "Name:");
      continue;
    }
    if (line.text.starts_with("Channels:")) {
      alpha = after_key(line.text, "Channels:") == "RGBA";
      continue;
    }
    const auto words = words_of(line.text);
    const std::size_t numbers = alpha ? 4 : 3;
    if (words.size() < numbers) {
      return source.fail(line.number,
                         alpha ? "expected \"r g b a [name]\"" : "expected \"r g b [name]\"");
    }
    if (alpha) {
      if (auto a = channel_8bit(words[3], line.number, source); !a) return a.failure();
      if (!alpha_told) source.note(line.number, "an alpha column (RGBA); alpha is dropped");
      alpha_told = true;
    }
    const Result<Colour> colour = colour_8bit(words[0], words[1], words[2], line.number, source);
    if (!colour) return colour.failure();
    palette.colours.push_back(*colour);
    palette.places.push_back(place_of(bytes, words[0], words[1], words[2]));
    const std::string_view name = text_after(line.text, words, numbers - 1);  // free text
    palette.names.emplace_back(name);
    any_name = any_name || !name.empty();
  }
  if (palette.colours.empty()) return source.fail("no colours");
  if (!any_name) palette.names.clear();
  return palette;
}

// Colours without a name of their own are named by their index, as GIMP's own export does; a
// group of a swatch file is a comment before its first colour.
Result<std::string> write_gpl(const Palette& palette) {
  std::string text = "GIMP Palette\n";
  if (!palette.title.empty()) text += "Name: " + one_line(palette.title) + "\n";
  text += "Columns: 16\n#\n";
  std::size_t group = 0;
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    for (; group < palette.groups.size() && palette.groups[group].first == i; ++group) {
      text += "# " + one_line(palette.groups[group].name) + "\n";
    }
    const Colour& c = palette.colours[i];
    char numbers[16];
    std::snprintf(numbers, sizeof numbers, "%3d %3d %3d", c.red, c.green, c.blue);
    const std::string name =
        palette.names.empty() ? "Index " + std::to_string(i) : one_line(palette.names[i]);
    text += numbers;
    if (!name.empty()) text += "\t" + name;
    text += "\n";
  }
  return text;
}

}  // namespace vga
