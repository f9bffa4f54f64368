// A palette file written again over its own bytes: only the channels of colours changed since
// it was read are written, each in the way the file spells its numbers, so that its comments,
// names, header lines, line ends and trailers stay as they were.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/formats.h"

namespace vga {

namespace {

// What a format's files spell a channel as.
enum class Spelling { byte, decimal, hex };

Spelling spelling_of(Format format) {
  switch (format) {
    case Format::pal:
    case Format::gpl:
      return Spelling::decimal;
    case Format::hex:
    case Format::paintnet:
      return Spelling::hex;
    default:
      return Spelling::byte;
  }
}

// Bytes [begin, end) of the file replaced by `text`.
struct Edit {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The blanks just before `offset`, back to `limit` at most.
std::size_t blanks_before(std::string_view bytes, std::size_t offset, std::size_t limit) {
  std::size_t n = 0;
  while (offset - n > limit && is_blank(bytes[offset - n - 1])) ++n;
  return n;
}

// A colour's changed channels in decimal. Where the line lines its numbers up in columns (a
// number has more spaces before it than it needs, as GIMP's "%3d %3d %3d" does), a new number
// is right-aligned in the room the old one and its spaces took, if it fits with the spaces
// needed; otherwise it takes the old number's place and the blanks around stay.
void decimal_edits(std::string_view bytes, const Place& place, const Colour& was, const Colour& now,
                   std::vector<Edit>& edits) {
  const std::array<std::uint8_t, 3> old_values{was.red, was.green, was.blue};
  const std::array<std::uint8_t, 3> new_values{now.red, now.green, now.blue};
  // Red needs no blank before it; green and blue one, after the channel before them.
  constexpr std::array<std::size_t, 3> kNeeded{0, 1, 1};
  std::array<std::size_t, 3> blanks{};
  bool columns = false;
  bool tabs = false;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::size_t limit = c == 0 ? bytes.rfind('\n', place.offset[0]) + 1  // npos + 1 is 0
                                     : place.offset[c - 1] + place.size[c - 1];
    blanks[c] = blanks_before(bytes, place.offset[c], limit);
    const std::string_view before = bytes.substr(place.offset[c] - blanks[c], blanks[c]);
    tabs = tabs || before.find('\t') != std::string_view::npos;
    columns = columns || blanks[c] > kNeeded[c];
  }
  columns = columns && !tabs;  // a tab's width is the reader's to choose
  for (std::size_t c = 0; c < 3; ++c) {
    if (old_values[c] == new_values[c]) continue;
    const std::string number = std::to_string(new_values[c]);
    const std::size_t end = place.offset[c] + place.size[c];
    const std::size_t room = blanks[c] + place.size[c];
    if (!columns) {
      edits.push_back({place.offset[c], end, number});
    } else if (number.size() + kNeeded[c] <= room) {
      edits.push_back({end - room, end, std::string(room - number.size(), ' ') + number});
    } else {
      edits.push_back({end - room, end, std::string(kNeeded[c], ' ') + number});
    }
  }
}

// A colour's changed channels as two hex digits each, in capitals if the file's colour has any.
void hex_edits(std::string_view bytes, const Place& place, const Colour& was, const Colour& now,
               std::vector<Edit>& edits) {
  const std::array<std::uint8_t, 3> old_values{was.red, was.green, was.blue};
  const std::array<std::uint8_t, 3> new_values{now.red, now.green, now.blue};
  bool capitals = false;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::string_view digits = bytes.substr(place.offset[c], place.size[c]);
    capitals = capitals || std::any_of(digits.begin(), digits.end(),
                                       [](char d) { return d >= 'A' && d <= 'F'; });
  }
  for (std::size_t c = 0; c < 3; ++c) {
    if (old_values[c] == new_values[c]) continue;
    char digits[3];
    std::snprintf(digits, sizeof digits, capitals ? "%02X" : "%02x", new_values[c]);
    edits.push_back({place.offset[c], place.offset[c] + place.size[c], digits});
  }
}

void byte_edits(const Place& place, const Colour& was, const Colour& now,
                std::vector<Edit>& edits) {
  const std::array<std::uint8_t, 3> old_values{was.red, was.green, was.blue};
  const std::array<std::uint8_t, 3> new_values{now.red, now.green, now.blue};
  for (std::size_t c = 0; c < 3; ++c) {
    if (old_values[c] == new_values[c]) continue;
    edits.push_back({place.offset[c], place.offset[c] + 1, std::string(1, char(new_values[c]))});
  }
}

}  // namespace

Result<std::string> rewrite_palette(Format format, std::string_view bytes, const Palette& read,
                                    std::span<const Colour> colours) {
  if (read.places.size() != read.colours.size() || colours.size() != read.colours.size()) {
    Palette palette = read;
    palette.depth = info(format).depth;
    palette.colours.assign(colours.begin(), colours.end());
    palette.places.clear();
    if (palette.names.size() != palette.colours.size()) palette.names.clear();
    return write_palette(format, palette);
  }
  const Spelling spelling = spelling_of(format);
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Colour& was = read.colours[i];
    const Colour& now = colours[i];
    if (was == now) continue;
    const Place& place = read.places[i];
    switch (spelling) {
      case Spelling::decimal:
        decimal_edits(bytes, place, was, now, edits);
        break;
      case Spelling::hex:
        hex_edits(bytes, place, was, now, edits);
        break;
      case Spelling::byte:
        byte_edits(place, was, now, edits);
        break;
    }
  }
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string result;
  std::size_t at = 0;
  for (const Edit& edit : edits) {
    result.append(bytes.substr(at, edit.begin - at));
    result += edit.text;
    at = edit.end;
  }
  result.append(bytes.substr(at));
  return result;
}

}  // namespace vga
