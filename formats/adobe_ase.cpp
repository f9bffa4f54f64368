// Adobe Swatch Exchange (.ase), as Photoshop, Illustrator, InDesign and Affinity write it. No
// official description is published; the layout below is the one Carl Camera's reverse-engineered
// description of the file and Olivier Berten's notes give, and every program that trades these files
// follows. Numbers are big-endian:
//   "ASEF", version 1.0 (two u16), the count of blocks (u32), then each block:
//   u16 type (0x0001 a colour, 0xC001 a group begins, 0xC002 a group ends), u32 the length of
//   what follows; a colour or a group's start holds u16 the name's length in UTF-16 units with
//   its NUL, the name (UTF-16, NUL-ended); a colour then its model ("RGB ", "CMYK", "LAB ",
//   "Gray"), that many f32 (RGB, CMYK and Gray 0..1; L 0..1 for 0..100, a and b as they are) and
//   u16 its kind (0 global, 1 spot, 2 normal).
// An 8-bit level v is written as the float v / 255, which reads back as v.
#include <cstring>
#include <string>

#include "formats/colour_models.h"
#include "formats/file_bytes.h"
#include "formats/formats.h"

namespace vga {

namespace {

constexpr std::uint32_t kColourBlock = 0x0001;
constexpr std::uint32_t kGroupStart = 0xC001;
constexpr std::uint16_t kNormalColour = 2;

// The float of 4 big-endian bytes, as IEEE 754 single precision. (memcpy rather than bit_cast,
// which the web build's library lacks.)
float float_at(std::string_view bytes, std::size_t offset) {
  const std::uint32_t bits = big_endian_at(bytes, offset, 4);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::size_t model_channels(std::string_view model) {
  if (model == "RGB ") return 3;
  if (model == "CMYK") return 4;
  if (model == "LAB ") return 3;
  if (model == "Gray") return 1;
  return 0;
}

struct Block {
  std::string name;
  std::string_view rest;  // what follows the name
};

Result<Block> named_block(std::string_view block, std::size_t number, const Source& source) {
  const std::string where = "block " + std::to_string(number);
  if (block.size() < 2) return source.fail(where + " is too short for its name");
  const std::size_t units = big_endian_at(block, 0, 2);
  if (block.size() < 2 + 2 * units) return source.fail(where + "'s name is cut short");
  return Block{utf8_of_utf16be(block, 2, units), block.substr(2 + 2 * units)};
}

Result<Colour> colour_of_block(std::string_view rest, std::size_t number, const Source& source,
                               std::string& models_seen) {
  const std::string where = "block " + std::to_string(number);
  if (rest.size() < 4) return source.fail(where + " has no colour model");
  const std::string_view model = rest.substr(0, 4);
  const std::size_t channels = model_channels(model);
  if (channels == 0) {
    return source.fail(where + "'s colour model \"" + std::string(model) +
                       "\" is none of RGB, CMYK, LAB and Gray");
  }
  if (rest.size() < 4 + 4 * channels) return source.fail(where + "'s colour is cut short");
  double v[4]{};
  for (std::size_t i = 0; i < channels; ++i) v[i] = float_at(rest, 4 + 4 * i);
  if (models_seen.find(model) == std::string::npos) {
    models_seen += model;
    if (model == "CMYK") {
      source.note(
          "CMYK colours are read without a printer's profile: red = (1 - cyan) x "
          "(1 - black), and so for green and blue");
    } else if (model == "LAB ") {
      source.note(
          "Lab colours are read as CIE L*a*b* under D50 and shown in sRGB; those "
          "outside sRGB are clipped");
    }
  }
  if (model == "RGB ") return colour_of_unit_rgb(v[0], v[1], v[2]);
  if (model == "CMYK") return colour_of_cmyk(v[0], v[1], v[2], v[3]);
  if (model == "LAB ") return colour_of_lab(v[0] * 100, v[1], v[2]);
  return colour_of_unit_rgb(v[0], v[0], v[0]);
}

void append_float(std::string& bytes, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  append_big_endian(bytes, bits, 4);
}

void append_block(std::string& bytes, std::uint32_t type, const std::string& body) {
  append_big_endian(bytes, type, 2);
  append_big_endian(bytes, std::uint32_t(body.size()), 4);
  bytes += body;
}

std::string name_field(std::string_view name) {
  std::size_t units = 0;
  const std::string text = utf16be_of_utf8(name, units);
  std::string field;
  append_big_endian(field, std::uint32_t(units), 2);
  return field + text;
}

}  // namespace

bool is_adobe_ase(std::string_view head) {
  return head.starts_with("ASEF");
}

Result<Palette> read_ase(std::string_view bytes, const Source& source) {
  if (bytes.size() < 12 || !is_adobe_ase(bytes)) {
    return source.fail("not an Adobe swatch exchange file (it does not begin with \"ASEF\")");
  }
  if (big_endian_at(bytes, 4, 2) != 1) {
    source.warn("version " + std::to_string(big_endian_at(bytes, 4, 2)) + "." +
                std::to_string(big_endian_at(bytes, 6, 2)) + ", not 1.0; read as 1.0");
  }
  const std::size_t count = big_endian_at(bytes, 8, 4);
  Palette palette;
  bool any_name = false;
  std::string models_seen;
  std::size_t at = 12;
  for (std::size_t number = 1; number <= count; ++number) {
    if (bytes.size() - at < 6) {
      return source.fail("the file ends after " + std::to_string(number - 1) + " of its " +
                         std::to_string(count) + " blocks");
    }
    const std::uint32_t type = big_endian_at(bytes, at, 2);
    const std::size_t length = big_endian_at(bytes, at + 2, 4);
    if (length > bytes.size() - at - 6) {
      return source.fail("block " + std::to_string(number) + " is cut short");
    }
    const std::string_view block = bytes.substr(at + 6, length);
    at += 6 + length;
    if (type != kColourBlock && type != kGroupStart) continue;  // a group's end, or unknown
    const Result<Block> named = named_block(block, number, source);
    if (!named) return named.failure();
    if (type == kGroupStart) {
      palette.groups.push_back({palette.colours.size(), named->name});
      continue;
    }
    const Result<Colour> colour = colour_of_block(named->rest, number, source, models_seen);
    if (!colour) return colour.failure();
    palette.colours.push_back(*colour);
    palette.names.push_back(named->name);
    any_name = any_name || !named->name.empty();
  }
  if (palette.colours.empty()) return source.fail("no colours");
  if (!any_name) palette.names.clear();
  return palette;
}

// Each colour an RGB one of the normal kind; the groups around their colours.
Result<std::string> write_ase(const Palette& palette) {
  std::string blocks;
  std::size_t count = 0;
  std::size_t group = 0;
  bool in_group = false;
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    while (group < palette.groups.size() && palette.groups[group].first == i) {
      if (in_group) append_block(blocks, 0xC002, "");
      append_block(blocks, kGroupStart, name_field(palette.groups[group].name));
      count += in_group ? 2 : 1;
      in_group = true;
      ++group;
    }
    const Colour& c = palette.colours[i];
    std::string body = name_field(palette.names.empty() ? "" : palette.names[i]) + "RGB ";
    for (const std::uint8_t level : {c.red, c.green, c.blue})
      append_float(body, float(level) / 255);
    append_big_endian(body, kNormalColour, 2);
    append_block(blocks, kColourBlock, body);
    ++count;
  }
  if (in_group) {
    append_block(blocks, 0xC002, "");
    ++count;
  }
  std::string bytes = "ASEF";
  append_big_endian(bytes, 1, 2);
  append_big_endian(bytes, 0, 2);
  append_big_endian(bytes, std::uint32_t(count), 4);
  return bytes + blocks;
}

}  // namespace vga
