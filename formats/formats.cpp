#include "formats/formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "formats/lbm.h"
#include "formats/text_lines.h"
#include "machine/levels.h"

namespace vga {

namespace {

using enum Depth;

constexpr std::array kFormats{
    FormatInfo{Format::tbp, "tbp", "tbp", six_bit, false, 256,
               "the kit's palette: 768 bytes, all reds, then greens, then blues, 0..63", read_tbp,
               write_tbp},
    FormatInfo{Format::pal, "pal", "pal", eight_bit, false, 0,
               "JASC-PAL text: \"JASC-PAL\", \"0100\", the count, then \"r g b\" lines, 0..255",
               read_pal, write_pal},
    FormatInfo{Format::riff, "riff", "", eight_bit, false, 0,
               "Windows RIFF palette (\"RIFF\", \"PAL \"), 0..255; a .pal may be one", read_riff,
               write_riff},
    FormatInfo{Format::gpl, "gpl", "gpl", eight_bit, true, 0,
               "GIMP palette text: \"GIMP Palette\", then \"r g b [name]\" lines, 0..255", read_gpl,
               write_gpl},
    FormatInfo{Format::act, "act", "act", eight_bit, false, 0,
               "Adobe colour table: r, g, b of 256 colours, 0..255 (768 or 772 bytes)", read_act,
               write_act},
    FormatInfo{Format::hex, "hex", "hex", eight_bit, false, 0,
               "Lospec hex list: one \"rrggbb\" a line", read_hex, write_hex},
    FormatInfo{Format::rgb, "rgb", "", eight_bit, false, 0,
               "raw RGB: r, g, b of each colour, 0..255, 3 bytes a colour", read_rgb, write_rgb},
    FormatInfo{Format::vga, "vga", "", six_bit, false, 0,
               "raw VGA palette: r, g, b of each colour, 0..63, 3 bytes a colour", read_vga,
               write_vga},
    FormatInfo{Format::png, "png", "png", eight_bit, false, 0,
               "indexed PNG: its own palette; a PNG without one is a swatch of 16 x 16 cells",
               read_png, write_png},
    FormatInfo{Format::lbm, "lbm", "lbm iff ilbm", eight_bit, false, 0,
               "IFF ILBM or PBM of Deluxe Paint (.lbm, .iff, .ilbm): its CMAP, 0..255, and ranges",
               read_ilbm, write_ilbm},
};

// info() finds a format's row by its value.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (std::size_t(kFormats[i].format) != i) return false;
  }
  return true;
}
static_assert(rows_in_order());

bool has_control_bytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n';
  });
}

std::uint8_t six_of(std::uint8_t eight) {
  return dac_from_8bit(eight);
}

std::uint8_t eight_of(std::uint8_t six) {
  return dac_to_8bit(six);
}

}  // namespace

std::span<const FormatInfo> formats() {
  return kFormats;
}

const FormatInfo& info(Format format) {
  return kFormats[std::size_t(format)];
}

std::optional<Format> format_named(std::string_view name) {
  for (const FormatInfo& f : kFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

std::optional<Format> format_of_path(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (extension.size() < 2) return std::nullopt;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const std::string_view wanted = std::string_view(extension).substr(1);
  for (const FormatInfo& f : kFormats) {
    for (std::string_view rest = f.extensions; !rest.empty();) {
      const std::size_t space = std::min(rest.find(' '), rest.size());
      if (rest.substr(0, space) == wanted) return f.format;
      rest.remove_prefix(std::min(space + 1, rest.size()));
    }
  }
  return std::nullopt;
}

std::size_t largest_file(Format format) {
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // A swatch may be drawn large, with labels; an ILBM's colours may come with a picture of up
  // to 1024 x 1024 (formats/picture.cpp's bound); everything else is a few KB at most.
  if (format == Format::png) return 32 * kMiB;
  return format == Format::lbm ? 4 * kMiB : kMiB;
}

Format format_of_bytes(Format by_name, std::string_view bytes, const Source& source) {
  if (by_name != Format::pal) return by_name;
  if (bytes.starts_with("RIFF")) return Format::riff;
  // Emulators and DOS tools keep raw 8-bit palettes under .pal; JASC-PAL is plain text.
  if (!bytes.empty() && bytes.size() % 3 == 0 && has_control_bytes(bytes)) {
    source.note("not JASC-PAL text; read as raw 8-bit RGB, 3 bytes a colour");
    return Format::rgb;
  }
  return Format::pal;
}

std::optional<Format> other_palette_format(std::string_view name, std::string_view head) {
  if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "PAL ") {
    return Format::riff;
  }
  if (is_lbm(head)) return Format::lbm;
  const std::string_view text = head.starts_with("\xEF\xBB\xBF") ? head.substr(3) : head;
  if (text.starts_with("JASC-PAL")) return Format::pal;
  if (text.starts_with("GIMP Palette")) return Format::gpl;
  if (format_of_path(name) == Format::act) return Format::act;
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension != ".hex" && extension != ".txt") return std::nullopt;
  for (const TextLine& line : text_lines(head)) {  // the first line with anything on it
    if (!line.text.empty())
      return is_hex_colour(line.text) ? std::optional(Format::hex) : std::nullopt;
  }
  return std::nullopt;
}

Palette read_palette(Format format, std::string_view bytes, const Source& source) {
  return info(format).read(bytes, source);
}

std::string write_palette(Format format, const Palette& palette) {
  const FormatInfo& f = info(format);
  return f.write(at_depth(palette, f.depth));
}

Palette at_depth(const Palette& palette, Depth depth) {
  Palette result = palette;
  if (palette.depth == depth) return result;
  const auto level = depth == six_bit ? six_of : eight_of;
  for (Colour& c : result.colours) c = {level(c.red), level(c.green), level(c.blue)};
  result.depth = depth;
  return result;
}

std::vector<RGB_color> dac_entries(const Palette& palette) {
  std::vector<RGB_color> entries;
  for (const Colour& c : at_depth(palette, six_bit).colours) {
    entries.push_back({c.red, c.green, c.blue});
  }
  return entries;
}

void keep_first(Palette& palette, std::optional<std::size_t> first, const Source& source) {
  const std::size_t count = palette.colours.size();
  if (!first && count > kMostColours) {
    source.fail(std::to_string(count) +
                " colours, more than 256 (--first 256 takes the first 256)");
  }
  if (!first || *first >= count) return;
  source.note(std::to_string(count) + " colours; the first " +
              (*first == 1 ? std::string("is") : std::to_string(*first) + " are") + " used");
  palette.colours.resize(*first);
  if (!palette.names.empty()) palette.names.resize(*first);
  if (!palette.places.empty()) palette.places.resize(*first);
}

}  // namespace vga
