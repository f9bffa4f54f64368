#pragma once
// The palette files tbpconv reads and writes, and the one palette they all pass through. A
// palette keeps its colours at the precision of the file they came from (six-bit DAC levels or
// 8-bit levels), their count and their names, so that only a change of precision rounds.
// The readers are a library of their own: anything that loads a palette may call read_palette.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cycle_range.h"
#include "formats/source.h"
#include "machine/rgb.h"

namespace vga {

enum class Depth { six_bit, eight_bit };

// One colour at its palette's depth: 0..63 or 0..255 a channel.
struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Where a reader found one colour in the file's bytes: the offset and size of its red, green
// and blue, so that a colour changed since can be written over them and nothing else.
struct Place {
  std::array<std::size_t, 3> offset;
  std::array<std::size_t, 3> size;
};

// A group of colours, as swatch files keep them: from colour `first` on, until the next group.
struct Group {
  std::size_t first;
  std::string name;
};

struct Palette {
  Depth depth = Depth::eight_bit;
  std::vector<Colour> colours;     // as many as the file holds, at least one
  std::vector<std::string> names;  // empty, or one a colour ("" for a colour without one)
  std::string title;               // the palette's own name, where its format keeps one
  std::vector<CycleRange> ranges;  // the colour-cycling ranges, where its format keeps them
  std::vector<Place> places;       // one a colour where the reader tells them, else empty
  std::vector<Group> groups;       // in the order of their first colours; or none
};

enum class Format {
  tbp,
  pal,
  riff,
  gpl,
  act,
  hex,
  rgb,
  vga,
  png,
  lbm,
  paintnet,
  ase,
  aco,
  aseprite,
  kpl
};

// What the editor does with a format, besides the converter reading and writing it.
enum class Load {
  no,       // LOAD does not take it as another tool's palette
  sniffed,  // LOAD tells it by its first bytes, whatever the name
  named,    // LOAD takes it under a name with one of its extensions, where its first bytes fit
};

// How a desktop tells the format's files, for the MIME types the package installs (in the
// shared MIME-info database's terms); a format without a type is left to the desktop.
struct MimeType {
  std::string_view type = "";     // "application/x-gimp-palette"; empty for none
  std::string_view comment = "";  // what a file manager calls it
  std::string_view alias = "";    // another name the type goes by, as file(1) gives it
  bool text = false;              // a kind of text/plain
  std::string_view magic = "";    // a string the file begins with; empty for none
  int glob_weight = 50;           // how much the name says beside other types' (50 usual)
};

struct FormatInfo {
  Format format;
  std::string_view name;        // as --from and --to take it
  std::string_view extensions;  // that tell the format by themselves, between spaces; or none
  Depth depth;
  bool keeps_names;
  std::size_t fixed_count;  // 0: a file holds as many colours as it has; else always this many
  std::string_view about;   // one line for --help
  Result<Palette> (*read)(std::string_view bytes, const Source& source);
  // A palette at `depth`, 1..256 colours, to bytes; null for a format the kit only reads.
  Result<std::string> (*write)(const Palette& palette);
  Load load = Load::no;
  // Whether the first bytes of a file are this format's: its signature, or for a format LOAD
  // takes by name, a beginning that fits it; null where LOAD does not take it.
  bool (*fits)(std::string_view head) = nullptr;
  // Extensions the editor takes for it besides `extensions`, that say too little for the
  // converter to tell the format by (a ".txt" may hold any text).
  std::string_view editor_extensions = "";
  // Where LOAD's listing names the first of its extensions (from 1: the heading's order, which
  // the listing has kept since it named three); 0 where the listing leaves the format out.
  int listed = 0;
  // SAVE writes it under a name with one of its extensions (the editor's too): the first such
  // row, or the loaded file's own.
  bool saved = false;
  MimeType mime = {};
};

// Every format, in the order --help lists them.
std::span<const FormatInfo> formats();
const FormatInfo& info(Format format);
std::optional<Format> format_named(std::string_view name);
// By the extension, in any case. ".pal" is JASC-PAL by name; see format_of_bytes.
std::optional<Format> format_of_path(std::string_view path);
// The format a file to be read is by its extension, the editor's too: a ".txt" is a hex list,
// which format_of_bytes may then find to be Paint.NET's.
std::optional<Format> format_of_input_path(std::string_view path);
// A format told by its name may still be another one inside: a ".pal" is JASC-PAL, a Windows
// RIFF palette or raw 8-bit RGB, an ".ase" Adobe's swatches or an Aseprite sprite, a hex list
// Paint.NET's "aarrggbb" lines, as the bytes show.
Format format_of_bytes(Format by_name, std::string_view bytes, const Source& source);

// The most bytes a file of the format is read to: room for any palette a paint program writes,
// and a bound on what a device or a stray file can make the converter hold.
std::size_t largest_file(Format format);

// The colours of a file in `format`, 1 or more, at the format's depth; or the reader's
// refusal, which names the file as `source` does.
Result<Palette> read_palette(Format format, std::string_view bytes, const Source& source);
// The file's bytes, the palette brought to the format's depth first; or why the writer could
// not make them ("cannot make the zip"), a reason without the file, which the caller names.
Result<std::string> write_palette(Format format, const Palette& palette);

// The bytes of a file that `read` was read from, with each colour that differs in `colours`
// (at the format's depth, one a colour of `read`) written over the file's own in the way the
// file spells it; every other byte stays, so the same colours give the same bytes. A format
// whose reader tells no places is written whole by its writer, with `read`'s names and title,
// and may fail as write_palette does.
Result<std::string> rewrite_palette(Format format, std::string_view bytes, const Palette& read,
                                    std::span<const Colour> colours);

// The format of another tool's palette file by its first bytes (`head`): the formats LOAD
// sniffs by their signatures, each of which begins with a letter above 63, while every byte of
// a palette the kit writes is at most 63; then the formats it takes by name, by the name's
// extension and a beginning that fits. None for any other file.
std::optional<Format> other_palette_format(std::string_view name, std::string_view head);
// The format SAVE writes under `name`: the format of the file loaded, where the editor takes
// that format under the name's extension (a Windows RIFF palette saved to a ".pal", Paint.NET's
// to a ".txt"), else the first format SAVE writes by the extension; none for a name SAVE does
// not write as another tool's.
std::optional<Format> saved_format(std::string_view name, std::optional<Format> loaded);
// What a file holds besides its palette, that a palette written in its place would lose: "an
// Aseprite sprite", "an ILBM picture" (or a PBM one: a FORM with pixels), "a PNG picture" (a
// GIF, a JPEG); none where the file is a palette and nothing more, as far as the kit can tell.
std::optional<std::string> more_than_a_palette(std::string_view bytes);
// The patterns of LOAD's listing ("*.gpl"), in the listing's order.
std::vector<std::string> listed_patterns();

// The same palette at another depth: six-bit v becomes (v * 255 + 31) / 63, an 8-bit value the
// nearest six-bit one; at its own depth it is unchanged.
Palette at_depth(const Palette& palette, Depth depth);
// The colours as DAC entries (six-bit), for a program that puts them into the colour table.
std::vector<RGB_color> dac_entries(const Palette& palette);

inline constexpr std::size_t kMostColours = 256;
// More than 256 colours are refused unless `first` says how many of the first to take (with a
// note); `first` may also take fewer.
Result<void> keep_first(Palette& palette, std::optional<std::size_t> first, const Source& source);

// The readers and writers, one pair a format. Writers take a palette at their format's depth.
Result<Palette> read_tbp(std::string_view bytes, const Source& source);  // machine/planar.h, 768 bytes
Result<std::string> write_tbp(const Palette& palette);
Result<Palette> read_vga(std::string_view bytes, const Source& source);  // r, g, b six-bit, 3 x n
Result<std::string> write_vga(const Palette& palette);
Result<Palette> read_rgb(std::string_view bytes, const Source& source);  // r, g, b 8-bit, 3 x n
Result<std::string> write_rgb(const Palette& palette);
// Adobe colour tables: 256 x r, g, b 8-bit, maybe a count and a transparent index after.
Result<Palette> read_act(std::string_view bytes, const Source& source);
Result<std::string> write_act(const Palette& palette);
Result<Palette> read_pal(std::string_view bytes, const Source& source);  // JASC-PAL text
Result<std::string> write_pal(const Palette& palette);
Result<Palette> read_riff(std::string_view bytes, const Source& source);  // Windows RIFF "PAL "
Result<std::string> write_riff(const Palette& palette);
Result<Palette> read_gpl(std::string_view bytes, const Source& source);  // GIMP palette text
Result<std::string> write_gpl(const Palette& palette);
Result<Palette> read_hex(std::string_view bytes, const Source& source);  // one "rrggbb" a line
Result<std::string> write_hex(const Palette& palette);
// An indexed PNG's own palette; a PNG without one is read as a swatch of 16 x 16 cells, entry
// i at row i / 16, column i % 16. Written as an indexed PNG of 16 cells a row.
Result<Palette> read_png(std::string_view bytes, const Source& source);
Result<std::string> write_png(const Palette& palette);
// The CMAP of an IFF ILBM or PBM picture, with its cycling ranges (formats/lbm.h); written as
// an ILBM of a BMHD, the CMAP and a CRNG a range, without pixels.
Result<Palette> read_ilbm(std::string_view bytes, const Source& source);
Result<std::string> write_ilbm(const Palette& palette);
// Paint.NET's text: one "aarrggbb" a line, ";" comments; alpha dropped, written opaque.
Result<Palette> read_paintnet(std::string_view bytes, const Source& source);
Result<std::string> write_paintnet(const Palette& palette);
// Whether the first line of `head` that is no comment is a colour "aarrggbb".
bool begins_with_argb_colour(std::string_view head);
// Adobe Swatch Exchange: RGB, Gray, CMYK and Lab swatches in groups; written as RGB swatches.
Result<Palette> read_ase(std::string_view bytes, const Source& source);
Result<std::string> write_ase(const Palette& palette);
bool is_adobe_ase(std::string_view head);
// Photoshop's swatches, versions 1 and 2 (names): RGB, HSB, CMYK, Lab and Grayscale read;
// written as both versions of RGB colours.
Result<Palette> read_aco(std::string_view bytes, const Source& source);
Result<std::string> write_aco(const Palette& palette);
// The palette of an Aseprite sprite's first frame: its palette chunk, or the old ones. Read only.
Result<Palette> read_aseprite(std::string_view bytes, const Source& source);
bool is_aseprite(std::string_view head);
// Krita's palettes: a zip whose colorset.xml holds the colours, their names and groups; RGB,
// Gray, CMYK and Lab read, written as 8-bit sRGB. Where the build has no zip and XML libraries
// (the web build), the reader and the writer say so.
Result<Palette> read_kpl(std::string_view bytes, const Source& source);
Result<std::string> write_kpl(const Palette& palette);
bool is_zip(std::string_view head);

}  // namespace vga
