#pragma once
// The palette files tbpconv reads and writes. Every reader gives the colours of its file as
// six-bit entries, 1 to 256 of them (a .tbp always 256); every writer takes all 256.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tbpconv/source.h"
#include "vga/rgb.h"

namespace tbpconv {

enum class Format { tbp, pal, gpl, act, hex, vga, png };
inline constexpr std::array kFormats{Format::tbp, Format::pal, Format::gpl, Format::act,
                                     Format::hex, Format::vga, Format::png};

using Palette = std::array<RGB_color, 256>;
using Colours = std::vector<RGB_color>;

std::string_view format_name(Format format);
std::optional<Format> format_named(std::string_view name);
// By the extension, in any case; vga has none of its own.
std::optional<Format> format_of_path(std::string_view path);

// The most bytes a file of the format is read to: room for any palette a paint program writes,
// and a bound on what a device or a stray file can make the converter hold.
std::size_t largest_file(Format format);

Colours read_palette(Format format, std::string_view bytes, const Source& source);
// `title` names the palette inside formats that hold a name. A writer that cannot make its
// bytes throws std::runtime_error.
std::string write_palette(Format format, const Palette& palette, std::string_view title);

// The kit's own file, laid out as vga/planar.h says.
Colours read_tbp(std::string_view bytes, const Source& source);
std::string write_tbp(const Palette& palette);
// Raw VGA palettes: r, g, b interleaved, six-bit.
Colours read_vga(std::string_view bytes, const Source& source);
std::string write_vga(const Palette& palette);
// Adobe colour tables: r, g, b interleaved, 8-bit, maybe a count and transparent index after.
Colours read_act(std::string_view bytes, const Source& source);
std::string write_act(const Palette& palette);
Colours read_pal(std::string_view bytes, const Source& source);
std::string write_pal(const Palette& palette);
Colours read_gpl(std::string_view bytes, const Source& source);
std::string write_gpl(const Palette& palette, std::string_view title);
Colours read_hex(std::string_view bytes, const Source& source);
std::string write_hex(const Palette& palette);
// A swatch of 16 x 16 cells, entry i at row i / 16, column i % 16.
Colours read_png(std::string_view bytes, const Source& source);
std::string write_png(const Palette& palette);

}  // namespace tbpconv
