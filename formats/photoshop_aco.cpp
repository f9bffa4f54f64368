// Photoshop's colour swatches (.aco), as Adobe's document of Photoshop's file formats (its
// section "Color Swatches") describes them. Numbers are big-endian u16:
//   a section of version 1: the version, the count, then each colour as its space and four
//   values w, x, y, z; a section of version 2 may follow (Photoshop 7 on writes both), whose
//   colours each add a u32 length in UTF-16 units with the NUL and the name, NUL-ended.
// The spaces: 0 RGB (0..65535 a channel), 1 HSB (hue 0..65535 for a turn, saturation and
// brightness 0..65535), 2 CMYK (0..65535, 0 for full ink), 7 Lab (L 0..10000, a and b signed,
// -12800..12700, all in hundredths), 8 Grayscale (0..10000, the share of black ink, as
// Photoshop's K), 9 CMYK of 0..10000 (10000 full ink). A colour book's swatch (Pantone and the
// like) holds no values of its own here and is refused.
// An 8-bit level v is written as v * 257, which reads back as v.
#include <cmath>
#include <sstream>
#include <string>

#include "formats/colour_models.h"
#include "formats/file_bytes.h"
#include "formats/formats.h"

namespace vga {

namespace {

constexpr std::size_t kRecordBytes = 10;

struct Section {
  std::size_t version;
  std::size_t end;  // the offset after it
  Palette palette;
};

std::string space_name(std::uint32_t space) {
  switch (space) {
    case 1:
      return "HSB";
    case 2:
    case 9:
      return "CMYK";
    case 7:
      return "Lab";
    case 8:
      return "Grayscale";
    default:
      return "RGB";
  }
}

void note_conversion(std::uint32_t space, const Source& source, std::string& noted) {
  const std::string name = space_name(space);
  if (name == "RGB" || noted.find(name) != std::string::npos) return;
  noted += name + " ";
  if (name == "HSB") source.note("HSB colours are read as HSV in sRGB");
  if (name == "CMYK") {
    source.note(
        "CMYK colours are read without a printer's profile: red = (1 - cyan) x "
        "(1 - black), and so for green and blue");
  }
  if (name == "Lab") {
    source.note(
        "Lab colours are read as CIE L*a*b* under D50 and shown in sRGB; those "
        "outside sRGB are clipped");
  }
  if (name == "Grayscale") source.note("Grayscale colours are read as the share of black ink");
}

double signed_hundredths(std::uint32_t value) {
  return double(std::int16_t(std::uint16_t(value))) / 100;
}

Result<Colour> colour_of_record(std::string_view record, std::size_t number, const Source& source,
                                std::string& noted) {
  const std::uint32_t space = big_endian_at(record, 0, 2);
  const auto value = [&](std::size_t i) { return double(big_endian_at(record, 2 + 2 * i, 2)); };
  note_conversion(space, source, noted);
  switch (space) {
    case 0:
      return colour_of_unit_rgb(value(0) / 65535, value(1) / 65535, value(2) / 65535);
    case 1:
      return colour_of_hsb(value(0) / 65536, value(1) / 65535, value(2) / 65535);
    case 2:
      return colour_of_cmyk(1 - value(0) / 65535, 1 - value(1) / 65535, 1 - value(2) / 65535,
                            1 - value(3) / 65535);
    case 7:
      return colour_of_lab(value(0) / 100, signed_hundredths(big_endian_at(record, 4, 2)),
                           signed_hundredths(big_endian_at(record, 6, 2)));
    case 8: {
      const double level = 1 - value(0) / 10000;
      return colour_of_unit_rgb(level, level, level);
    }
    case 9:
      return colour_of_cmyk(value(0) / 10000, value(1) / 10000, value(2) / 10000, value(3) / 10000);
    default:
      return source.fail("colour " + std::to_string(number) + " is in colour space " +
                         std::to_string(space) +
                         ", a colour book's, whose values the file does not hold");
  }
}

Result<Section> section_at(std::string_view bytes, std::size_t at, const Source& source) {
  if (bytes.size() - at < 4) return source.fail("too short for a Photoshop swatch file");
  Section section{big_endian_at(bytes, at, 2), at, {}};
  if (section.version != 1 && section.version != 2) {
    return source.fail("not a Photoshop swatch file (its version is " +
                       std::to_string(section.version) + ", not 1 or 2)");
  }
  const std::size_t count = big_endian_at(bytes, at + 2, 2);
  std::size_t next = at + 4;
  std::string noted;
  bool any_name = false;
  for (std::size_t number = 1; number <= count; ++number) {
    const std::string cut =
        "colour " + std::to_string(number) + " of " + std::to_string(count) + " is cut short";
    if (bytes.size() - next < kRecordBytes) return source.fail(cut);
    const Result<Colour> colour =
        colour_of_record(bytes.substr(next, kRecordBytes), number, source, noted);
    if (!colour) return colour.failure();
    next += kRecordBytes;
    section.palette.colours.push_back(*colour);
    if (section.version == 2) {
      if (bytes.size() - next < 4) return source.fail(cut);
      const std::size_t units = big_endian_at(bytes, next, 4);
      if ((bytes.size() - next - 4) / 2 < units) return source.fail(cut);
      section.palette.names.push_back(utf8_of_utf16be(bytes, next + 4, units));
      any_name = any_name || !section.palette.names.back().empty();
      next += 4 + 2 * units;
    }
  }
  if (!any_name) section.palette.names.clear();
  section.end = next;
  return section;
}

void append_rgb_records(std::string& bytes, const Palette& palette, bool with_names) {
  append_big_endian(bytes, with_names ? 2 : 1, 2);
  append_big_endian(bytes, std::uint32_t(palette.colours.size()), 2);
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    const Colour& c = palette.colours[i];
    append_big_endian(bytes, 0, 2);
    for (const std::uint8_t level : {c.red, c.green, c.blue}) {
      append_big_endian(bytes, level * 257u, 2);
    }
    append_big_endian(bytes, 0, 2);
    if (!with_names) continue;
    std::size_t units = 0;
    const std::string name = utf16be_of_utf8(palette.names.empty() ? "" : palette.names[i], units);
    append_big_endian(bytes, std::uint32_t(units), 4);
    bytes += name;
  }
}

}  // namespace

// A version 2 section after the first is read instead of it, for its names; where it does not
// read, the first is used, with a warning.
Result<Palette> read_aco(std::string_view bytes, const Source& source) {
  const Result<Section> first = section_at(bytes, 0, source);
  if (!first) return first.failure();
  if (first->palette.colours.empty()) return source.fail("no colours");
  if (first->version == 1 && bytes.size() - first->end >= 4 &&
      big_endian_at(bytes, first->end, 2) == 2) {
    std::ostringstream unheard;  // its notes are the first section's, told already
    const Source quiet("", unheard);
    Result<Section> second = section_at(bytes, first->end, quiet);
    if (second && second->palette.colours.size() == first->palette.colours.size()) {
      return std::move(second->palette);
    }
    source.warn(second ? "the section of names has another count of colours; it is left out"
                       : "the section of names does not read (" + second.failure().reason +
                             "); it is left out");
  }
  return first->palette;
}

// Both sections, as Photoshop 7 on writes them: the first for older readers, the second with
// the names.
Result<std::string> write_aco(const Palette& palette) {
  std::string bytes;
  append_rgb_records(bytes, palette, false);
  append_rgb_records(bytes, palette, true);
  return bytes;
}

}  // namespace vga
