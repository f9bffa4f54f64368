#include "formats/formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "formats/gif_picture.h"
#include "formats/lbm.h"
#include "formats/text_lines.h"
#include "machine/levels.h"

namespace vga {

namespace {

using enum Depth;

bool is_jasc_pal(std::string_view head);
bool is_gimp_gpl(std::string_view head);
bool is_riff_pal(std::string_view head);
bool any_head(std::string_view) {
  return true;
}
bool begins_with_hex_colour(std::string_view head);

constexpr std::array kFormats{
    FormatInfo{
        .format = Format::tbp,
        .name = "tbp",
        .extensions = "tbp",
        .depth = six_bit,
        .keeps_names = false,
        .fixed_count = 256,
        .about = "the kit's palette: 768 bytes, all reds, then greens, then blues, 0..63",
        .read = read_tbp,
        .write = write_tbp,
        .mime = {.type = "application/x-tintbench-palette", .comment = "tintbench palette"},
    },
    FormatInfo{
        .format = Format::pal,
        .name = "pal",
        .extensions = "pal",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "JASC-PAL text: \"JASC-PAL\", \"0100\", the count, then \"r g b\" lines, 0..255",
        .read = read_pal,
        .write = write_pal,
        .load = Load::sniffed,
        .fits = is_jasc_pal,
        .listed = 2,
        .saved = true,
        // Other programs' .pal files are no concern of the kit: below the usual weight.
        .mime = {.type = "application/x-jasc-palette",
                 .comment = "JASC palette",
                 .text = true,
                 .magic = "JASC-PAL",
                 .glob_weight = 40},
    },
    FormatInfo{
        .format = Format::riff,
        .name = "riff",
        .extensions = "",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "Windows RIFF palette (\"RIFF\", \"PAL \"), 0..255; a .pal may be one",
        .read = read_riff,
        .write = write_riff,
        .load = Load::sniffed,
        .fits = is_riff_pal,
        .editor_extensions = "pal",
        .saved = true,  // to a .pal only when a RIFF palette was loaded: JASC-PAL's row is first
    },
    FormatInfo{
        .format = Format::gpl,
        .name = "gpl",
        .extensions = "gpl",
        .depth = eight_bit,
        .keeps_names = true,
        .fixed_count = 0,
        .about = "GIMP palette text: \"GIMP Palette\", then \"r g b [name]\" lines, 0..255",
        .read = read_gpl,
        .write = write_gpl,
        .load = Load::sniffed,
        .fits = is_gimp_gpl,
        .listed = 1,
        .saved = true,
        .mime = {.type = "application/x-gimp-palette",
                 .comment = "GIMP palette",
                 .alias = "text/x-gimp-gpl",
                 .text = true,
                 .magic = "GIMP Palette"},
    },
    FormatInfo{
        .format = Format::act,
        .name = "act",
        .extensions = "act",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "Adobe colour table: r, g, b of 256 colours, 0..255 (768 or 772 bytes)",
        .read = read_act,
        .write = write_act,
        .load = Load::named,
        .fits = any_head,
        .saved = true,
    },
    FormatInfo{
        .format = Format::hex,
        .name = "hex",
        .extensions = "hex",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "Lospec hex list: one \"rrggbb\" a line",
        .read = read_hex,
        .write = write_hex,
        .load = Load::named,
        .fits = begins_with_hex_colour,
        .editor_extensions = "txt",  // the hex list many tools write
        .saved = true,
    },
    FormatInfo{
        .format = Format::rgb,
        .name = "rgb",
        .extensions = "",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "raw RGB: r, g, b of each colour, 0..255, 3 bytes a colour",
        .read = read_rgb,
        .write = write_rgb,
    },
    FormatInfo{
        .format = Format::vga,
        .name = "vga",
        .extensions = "",
        .depth = six_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "raw VGA palette: r, g, b of each colour, 0..63, 3 bytes a colour",
        .read = read_vga,
        .write = write_vga,
    },
    FormatInfo{
        .format = Format::png,
        .name = "png",
        .extensions = "png",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "indexed PNG: its own palette; a PNG without one is a swatch of 16 x 16 cells",
        .read = read_png,
        .write = write_png,
    },
    FormatInfo{
        .format = Format::lbm,
        .name = "lbm",
        .extensions = "lbm iff ilbm",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about =
            "IFF ILBM or PBM of Deluxe Paint (.lbm, .iff, .ilbm): its CMAP, 0..255, and ranges",
        .read = read_ilbm,
        .write = write_ilbm,
        .load = Load::sniffed,
        .fits = is_lbm,
        .listed = 3,
        .saved = true,
    },
    FormatInfo{
        .format = Format::paintnet,
        .name = "paintnet",
        .extensions = "",
        .depth = eight_bit,
        .keeps_names = false,
        .fixed_count = 0,
        .about = "Paint.NET palette text: one \"aarrggbb\" a line, \";\" comments (a .txt)",
        .read = read_paintnet,
        .write = write_paintnet,
        .load = Load::named,
        .fits = begins_with_argb_colour,
        .editor_extensions = "txt",  // after the hex list, which SAVE writes to a .txt
        .saved = true,               // to a .txt only when a Paint.NET palette was loaded
    },
    FormatInfo{
        .format = Format::ase,
        .name = "ase",
        .extensions = "ase",
        .depth = eight_bit,
        .keeps_names = true,
        .fixed_count = 0,
        .about = "Adobe Swatch Exchange (\"ASEF\"): RGB swatches and names; Gray, CMYK, Lab read",
        .read = read_ase,
        .write = write_ase,
        .load = Load::sniffed,
        .fits = is_adobe_ase,
        .saved = true,
        .mime = {.type = "application/x-adobe-swatch-exchange",
                 .comment = "Adobe swatch exchange",
                 .magic = "ASEF"},
    },
    FormatInfo{
        .format = Format::aco,
        .name = "aco",
        .extensions = "aco",
        .depth = eight_bit,
        .keeps_names = true,
        .fixed_count = 0,
        .about = "Photoshop swatches, versions 1 and 2: RGB and names; HSB, CMYK, Lab, Gray read",
        .read = read_aco,
        .write = write_aco,
        .load = Load::named,  // it begins with its version, 0 1 or 0 2: no signature
        .fits = any_head,
        .saved = true,
        .mime = {.type = "application/x-photoshop-swatches", .comment = "Photoshop swatches"},
    },
    FormatInfo{
        .format = Format::aseprite,
        .name = "aseprite",
        .extensions = "aseprite",
        .depth = eight_bit,
        .keeps_names = true,
        .fixed_count = 0,
        .about = "Aseprite sprite (.aseprite; an .ase with its magic): its palette, read only",
        .read = read_aseprite,
        .write = nullptr,
        .load = Load::named,  // its magic is two bytes at offset 4: the name says the rest
        .fits = is_aseprite,
        .editor_extensions = "ase",
        .mime = {.type = "application/x-aseprite", .comment = "Aseprite sprite"},
    },
    FormatInfo{
        .format = Format::kpl,
        .name = "kpl",
        .extensions = "kpl",
        .depth = eight_bit,
        .keeps_names = true,
        .fixed_count = 0,
        .about = "Krita palette: a zip of colorset.xml; names and groups, RGB written",
        .read = read_kpl,
        .write = write_kpl,
        .load = Load::named,  // a zip's signature says only that it is a zip
        .fits = is_zip,
        .saved = true,
        .mime = {.type = "application/x-krita-palette", .comment = "Krita palette"},
    },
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

std::string_view without_bom(std::string_view head) {
  return head.starts_with("\xEF\xBB\xBF") ? head.substr(3) : head;
}

bool is_jasc_pal(std::string_view head) {
  return without_bom(head).starts_with("JASC-PAL");
}

bool is_gimp_gpl(std::string_view head) {
  return without_bom(head).starts_with("GIMP Palette");
}

bool is_riff_pal(std::string_view head) {
  return head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "PAL ";
}

// The first line with anything on it is a colour of a hex list.
bool begins_with_hex_colour(std::string_view head) {
  for (const TextLine& line : text_lines(head)) {
    if (!line.text.empty()) return is_hex_colour(line.text);
  }
  return false;
}

// Calls `each` with the words of `list` (between spaces) until it returns true; whether one did.
template <typename Each>
bool for_each_word(std::string_view list, Each each) {
  for (std::string_view rest = list; !rest.empty();) {
    const std::size_t space = std::min(rest.find(' '), rest.size());
    if (each(rest.substr(0, space))) return true;
    rest.remove_prefix(std::min(space + 1, rest.size()));
  }
  return false;
}

bool has_word(std::string_view list, std::string_view word) {
  return !word.empty() && for_each_word(list, [&](std::string_view w) { return w == word; });
}

// The extension of a name without its dot, in lower case; empty for a name without one.
std::string lower_extension(std::string_view name) {
  std::string extension = std::filesystem::path(name).extension().string();
  if (extension.size() < 2) return "";
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension.substr(1);
}

bool editor_takes(const FormatInfo& f, std::string_view extension) {
  return has_word(f.extensions, extension) || has_word(f.editor_extensions, extension);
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
  const std::string wanted = lower_extension(path);
  for (const FormatInfo& f : kFormats) {
    if (has_word(f.extensions, wanted)) return f.format;
  }
  return std::nullopt;
}

std::optional<Format> format_of_input_path(std::string_view path) {
  if (const auto format = format_of_path(path)) return format;
  const std::string wanted = lower_extension(path);
  for (const FormatInfo& f : kFormats) {
    if (editor_takes(f, wanted)) return f.format;
  }
  return std::nullopt;
}

std::size_t largest_file(Format format) {
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // A swatch may be drawn large, with labels; an ILBM's colours may come with a picture (of
  // 1024 x 1024 at its worst in 4 MiB); everything else is a few KB at most.
  if (format == Format::png) return 32 * kMiB;
  return format == Format::lbm ? 4 * kMiB : kMiB;
}

Format format_of_bytes(Format by_name, std::string_view bytes, const Source& source) {
  if (by_name == Format::ase && is_aseprite(bytes)) return Format::aseprite;
  if (by_name == Format::hex && !begins_with_hex_colour(bytes) && begins_with_argb_colour(bytes)) {
    return Format::paintnet;
  }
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
  // A signature says more than a name: a ".act" that is a RIFF palette is read as one.
  for (const FormatInfo& f : kFormats) {
    if (f.load == Load::sniffed && f.fits(head)) return f.format;
  }
  const std::string wanted = lower_extension(name);
  for (const FormatInfo& f : kFormats) {
    if (f.load == Load::named && editor_takes(f, wanted) && f.fits(without_bom(head))) {
      return f.format;
    }
  }
  return std::nullopt;
}

std::optional<Format> saved_format(std::string_view name, std::optional<Format> loaded) {
  const std::string wanted = lower_extension(name);
  if (loaded && info(*loaded).saved && editor_takes(info(*loaded), wanted)) return loaded;
  for (const FormatInfo& f : kFormats) {
    if (f.saved && editor_takes(f, wanted)) return f.format;
  }
  return std::nullopt;
}

std::optional<std::string> more_than_a_palette(std::string_view bytes) {
  if (is_aseprite(bytes)) return "an Aseprite sprite";
  // The pictures the kit opens whose signatures no palette file can begin with: each begins
  // with a byte above 63. The editor saves none of them, so the palette would be raw bytes
  // under the picture's name, and the picture gone.
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "a PNG picture";
  if (is_gif(bytes)) return "a GIF picture";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "a JPEG picture";
  if (!lbm_has_pixels(bytes)) return std::nullopt;
  return bytes.substr(8, 4) == "PBM " ? "a PBM picture" : "an ILBM picture";
}

std::vector<std::string> listed_patterns() {
  std::vector<const FormatInfo*> listed;
  for (const FormatInfo& f : kFormats) {
    if (f.listed > 0) listed.push_back(&f);
  }
  std::sort(listed.begin(), listed.end(),
            [](const FormatInfo* a, const FormatInfo* b) { return a->listed < b->listed; });
  std::vector<std::string> patterns;
  for (const FormatInfo* f : listed) {
    patterns.push_back("*." + std::string(f->extensions.substr(0, f->extensions.find(' '))));
  }
  return patterns;
}

Result<Palette> read_palette(Format format, std::string_view bytes, const Source& source) {
  return info(format).read(bytes, source);
}

Result<std::string> write_palette(Format format, const Palette& palette) {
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

Result<void> keep_first(Palette& palette, std::optional<std::size_t> first, const Source& source) {
  const std::size_t count = palette.colours.size();
  if (!first && count > kMostColours) {
    return source.fail(std::to_string(count) +
                       " colours, more than 256 (--first 256 takes the first 256)");
  }
  if (!first || *first >= count) return {};
  source.note(std::to_string(count) + " colours; the first " +
              (*first == 1 ? std::string("is") : std::to_string(*first) + " are") + " used");
  palette.colours.resize(*first);
  std::erase_if(palette.groups, [&](const Group& g) { return g.first >= *first; });
  if (!palette.names.empty()) palette.names.resize(*first);
  if (!palette.places.empty()) palette.places.resize(*first);
  return {};
}

}  // namespace vga
