// GIMP palettes: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments, then
// "r g b name" lines; writers of RGBA palettes add a "Channels:" line and an alpha column.
#include <cstdio>
#include <string>

#include "tbpconv/formats.h"
#include "tbpconv/text_lines.h"
#include "vga/levels.h"

namespace tbpconv {

namespace {

bool skipped(std::string_view text) {
  return text.empty() || text.starts_with('#') || text.starts_with("Name:") ||
         text.starts_with("Columns:") || text.starts_with("Channels:");  // RGBA: alpha ignored
}

}  // namespace

Colours read_gpl(std::string_view bytes, const Source& source) {
  const auto lines = text_lines(bytes);
  if (lines.empty() || lines[0].text != "GIMP Palette") {
    source.fail(1, "not a GIMP palette (the first line is not \"GIMP Palette\")");
  }
  Colours colours;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (skipped(line.text)) continue;
    const auto words = words_of(line.text);  // a name after the three numbers is free text
    if (words.size() < 3) source.fail(line.number, "expected \"r g b [name]\"");
    add_colour(colours, colour_8bit(words[0], words[1], words[2], line.number, source), line.number,
               source);
  }
  if (colours.empty()) source.fail("no colours");
  return colours;
}

std::string write_gpl(const Palette& palette, std::string_view title) {
  std::string name(title);
  for (char& c : name) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
  for (std::size_t i = 0; i < palette.size(); ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %zu\n", vga::dac_to_8bit(palette[i].red),
                  vga::dac_to_8bit(palette[i].green), vga::dac_to_8bit(palette[i].blue), i);
    text += line;
  }
  return text;
}

}  // namespace tbpconv
