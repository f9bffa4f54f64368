// LOAD of other tools' palettes: JASC-PAL, GIMP, Windows RIFF, Adobe colour tables, hex lists
// and IFF ILBM/PBM files, through the converter's readers (each colour to its nearest six-bit
// value), so that each format has one reader in the kit. The file loaded is kept, so that SAVE
// writes the colours nobody changed as the file had them, and in the file's own format the
// rest of the file as it was.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state.h"
#include "editor/tintbench.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "files/printable.h"
#include "formats/formats.h"
#include "machine/levels.h"
#include "machine/vga.h"

namespace tintbench {
namespace {

constexpr std::size_t kLongestPalette_bytes = 1 << 20;  // a text palette of 256 lines is a few KiB

// The other tool's palette last loaded: its format, its bytes and what its reader read from
// them, at the file's own depth.
struct Other_File {
  vga::Format format;
  std::string bytes;
  vga::Palette palette;
};
std::optional<Other_File> last_other;

// The format SAVE writes under a name, as the formats table says: a ".pal" is JASC-PAL unless
// the palette loaded was a Windows RIFF one, which a ".pal" also is.
std::optional<vga::Format> Save_Format(std::string_view name) {
  return vga::saved_format(name, last_other ? std::optional(last_other->format) : std::nullopt);
}

std::string_view As_Text(const std::uint8_t* head, std::size_t got) {
  return {reinterpret_cast<const char*>(head), got};
}

// The ranges the cycle command left, or else those of the palette file loaded.
std::vector<vga::CycleRange> Ranges_To_Keep() {
  if (state.cycling.told || state.cycling.count > 0) {
    return {state.cycling.ranges.begin(),
            state.cycling.ranges.begin() + std::ptrdiff_t(state.cycling.count)};
  }
  return last_other ? last_other->palette.ranges : std::vector<vga::CycleRange>{};
}

}  // namespace

bool Is_Other_Palette(const char* filename, const std::uint8_t* head, std::size_t got) {
  return vga::other_palette_format(filename, As_Text(head, got)).has_value();
}

vga::Result<void> Load_Other_Palette(const std::uint8_t* head, std::size_t got, std::FILE* fptr,
                                     const char* filename) {
  std::string bytes(As_Text(head, got));
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, fptr)) > 0;) {
    bytes.append(block, n);
    if (bytes.size() > kLongestPalette_bytes)
      return vga::Failure{.reason = "too long for a palette"};
  }
  if (std::ferror(fptr)) return vga::Failure{.reason = std::strerror(errno)};
  std::ostringstream warnings;  // the editor loads what the reader can read, as the converter does
  const vga::Source source(filename, warnings);
  const vga::Format format = *vga::other_palette_format(filename, As_Text(head, got));
  vga::Result<vga::Palette> read = vga::read_palette(format, bytes, source);
  if (!read) {
    // The prompt screen names the file itself: the line at fault, if any, and the reader's words.
    const vga::Failure& failure = read.failure();
    const std::string line = failure.line > 0 ? "line " + std::to_string(failure.line) + ": " : "";
    return vga::Failure{.reason = line + vga::printable(failure.reason)};
  }
  vga::Palette palette = std::move(*read);
  const std::vector<RGB_color> colours = vga::dac_entries(palette);
  if (colours.size() > 256)
    return vga::Failure{.reason = std::to_string(colours.size()) + " colours, more than 256"};
  // The colours go to entries 0..n-1; the other entries keep theirs.
  for (std::size_t index = 0; index < colours.size(); ++index) {
    Set_Palette_Register(std::int16_t(index), &colours[index]);
  }
  last_other = Other_File{format, std::move(bytes), std::move(palette)};
  return {};
}

vga::Result<void> May_Save_Over(const char* filename) {
  // Past this size no palette the editor could have loaded is there; leave such a file to the
  // writer as any other.
  constexpr std::size_t kMostLooked = 32u << 20;
  const vga::Result<std::string> there = vga::read_file(filename, kMostLooked);
  if (!there) return {};
  if (const std::optional<std::string> kind = vga::more_than_a_palette(*there)) {
    return vga::Failure{.reason = "it is " + *kind +
                                  ", which a palette saved there would lose; save it under "
                                  "another name"};
  }
  return {};
}

void Forget_Other_Palette() {
  last_other.reset();
}

bool Is_Other_Palette_Name(const char* filename) {
  return Save_Format(filename).has_value();
}

// The table in 8 bits: an entry that still holds what the loaded file's colour reads as gets
// the file's own colour, any other its six-bit value brought to 8 bits by the one rule. After
// the kit's own palette all 256 entries go; after another tool's, as many as its file had.
// In the loaded file's format its bytes are written again with only the changed colours new.
vga::Result<void> Save_Other_Palette(const char* filename) {
  const vga::Format format = *Save_Format(filename);
  std::vector<vga::Colour> file_colours;  // the loaded file's, in 8 bits
  std::vector<RGB_color> file_entries;    // what they read as
  if (last_other) {
    file_colours = vga::at_depth(last_other->palette, vga::Depth::eight_bit).colours;
    file_entries = vga::dac_entries(last_other->palette);
  }
  const std::size_t count = last_other ? file_entries.size() : 256;
  std::vector<vga::Colour> colours;
  for (std::size_t index = 0; index < count; ++index) {
    RGB_color c;
    Get_Palette_Register(std::int16_t(index), &c);
    const bool unchanged = last_other && c.red == file_entries[index].red &&
                           c.green == file_entries[index].green &&
                           c.blue == file_entries[index].blue;
    colours.push_back(unchanged ? file_colours[index]
                                : vga::Colour{vga::dac_to_8bit(c.red), vga::dac_to_8bit(c.green),
                                              vga::dac_to_8bit(c.blue)});
  }
  // An ILBM keeps the cycling ranges beside the colours, written afresh with the ranges as they
  // stand.
  const bool keeps_ranges = format == vga::Format::lbm;
  vga::Result<std::string> bytes = std::string();
  if (last_other && last_other->format == format && !keeps_ranges) {
    bytes = vga::rewrite_palette(format, last_other->bytes, last_other->palette, colours);
  } else {
    vga::Palette palette;
    palette.colours = std::move(colours);
    if (last_other) {
      if (last_other->palette.names.size() == count) palette.names = last_other->palette.names;
      palette.title = last_other->palette.title;
    }
    if (keeps_ranges) palette.ranges = Ranges_To_Keep();
    bytes = vga::write_palette(format, palette);
  }
  if (!bytes) return bytes.failure();
  return vga::write_file(filename, *bytes);
}

}  // namespace tintbench
