// The colours of an ILBM or PBM (its CMAP) and its cycling ranges as a palette; written as an
// ILBM of a BMHD, the CMAP and a CRNG a range (formats/lbm.h).
#include <algorithm>

#include "formats/formats.h"
#include "formats/lbm.h"

namespace vga {

namespace {

// The Amiga before its AGA chips had 32 colour registers of 4 bits a channel, and its programs
// wrote each level into the high nibble of the CMAP's byte: F0h for full. A CMAP of at most 32
// colours whose every low nibble is 0 (and not all black) is taken for one of those, and each
// level read as its nibble twice, as the EA IFF 85 ILBM document asks of a reader.
constexpr std::size_t kAmigaRegisters = 32;

bool four_bit_levels(const std::vector<Rgb8>& colours) {
  if (colours.size() > kAmigaRegisters) return false;
  bool lit = false;
  for (const Rgb8& colour : colours) {
    for (const std::uint8_t level : colour) {
      if ((level & 0x0F) != 0) return false;
      lit = lit || level != 0;
    }
  }
  return lit;
}

}  // namespace

Result<Palette> read_ilbm(std::string_view bytes, const Source& source) {
  const auto read = read_lbm_palette(bytes);
  if (!read) return source.fail(read.failure().reason);
  Palette palette;
  const bool widen = four_bit_levels(read->colours);
  if (widen) {
    source.note(
        "every level is a multiple of 16, as the Amiga's 4-bit CMAPs were written; "
        "read as 4-bit levels (F0h as FFh)");
  }
  for (Rgb8 colour : read->colours) {
    if (widen) {
      for (std::uint8_t& level : colour) level = std::uint8_t(level | level >> 4);
    }
    palette.colours.push_back({colour[0], colour[1], colour[2]});
  }
  palette.ranges = read->ranges;
  for (const std::string& warning : read->warnings) source.warn(warning);
  return palette;
}

Result<std::string> write_ilbm(const Palette& palette) {
  std::vector<Rgb8> colours;
  for (const Colour& c : palette.colours) colours.push_back({c.red, c.green, c.blue});
  return write_lbm_palette(colours, palette.ranges);
}

}  // namespace vga
