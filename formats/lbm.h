#pragma once
// Electronic Arts' IFF pictures, as Deluxe Paint wrote them: a FORM of chunks, "ILBM" (the
// Amiga's interleaved bit planes, 1 to 8 of them) or "PBM " (DPaint on the PC: one byte a
// pixel). BMHD tells the size, planes and compression (none, or ByteRun1: Apple's PackBits),
// CMAP the colours (8-bit red, green, blue), BODY the pixels, and CRNG, CCRT and DRNG the
// cycling ranges. Numbers are big-endian; a chunk of odd length is followed by a pad byte.
//
// The ranges are read so (see formats/cycle_range.h for the way a range turns):
//   CRNG  pad, rate, flags, low, high: on when flag bit 0 is set and the rate is above DPaint's
//         "no rate" (36); reverse when flag bit 1 is set.
//   CCRT  Graphicraft's: direction (0 still, 1 forward, -1 backwards, as the EA document names
//         them; Monte Media's player turns 1 the other way, the kit follows the document),
//         start, end, then the seconds and microseconds between two steps.
//   DRNG  DPaint IV's: min and max cell, rate, flags, then true-colour cells and register
//         cells. Only the form a CRNG could hold is taken: no true-colour cells, and register
//         cells min..max, every cell once, whose registers climb (or fall) by one from cell to
//         cell; falling registers are a range turned the other way. Other DRNG are not kept.
// The same range told twice (DPaint IV writes both CRNG and DRNG) is kept once, at most 16.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "formats/cycle_range.h"
#include "formats/picture.h"

namespace vga {

// FORM....ILBM or FORM....PBM : the bytes of a picture this reader takes.
bool is_lbm(std::string_view bytes);

// Whether an ILBM or PBM holds pixels (a BODY chunk) beside its colours.
bool lbm_has_pixels(std::string_view bytes);

// The picture's indexes and ranges; a mask plane is skipped. At most 16384 x 16384, 1 to 8 planes
// (8 for a PBM); or why not, in words.
Result<Picture> read_lbm(std::string_view bytes);

using Rgb8 = std::array<std::uint8_t, 3>;

struct LbmPalette {
  std::vector<Rgb8> colours;  // the CMAP's, as they are, at most 256
  std::vector<CycleRange> ranges;
  std::vector<std::string> warnings;  // as Picture's: the ranges past the 16th
};

// The CMAP and the ranges of an ILBM or PBM, with or without BMHD and BODY; or why not.
Result<LbmPalette> read_lbm_palette(std::string_view bytes);

// A FORM ILBM of a BMHD, the CMAP and a CRNG a range, 16 at most: a palette as DPaint and the
// DOS programs that read its palettes take one (see the writer for what the BMHD says).
std::string write_lbm_palette(const std::vector<Rgb8>& colours,
                              const std::vector<CycleRange>& ranges);
enum class LbmKind { ilbm, pbm };

// A whole indexed picture as Deluxe Paint saves one: BMHD, the CMAP of `colours`, a CRNG a
// range (16 at most) and the BODY in ByteRun1, eight bit planes (an ILBM) or a byte a pixel (a
// PBM).
std::string write_lbm(const Picture& picture, const std::vector<Rgb8>& colours,
                      const std::vector<CycleRange>& ranges, LbmKind kind);
// What write_lbm_palette does to `ranges` that it cannot keep as they are, one sentence a
// range (formats/cycle_range.h's crng_changes): for the caller to tell as warnings.
std::vector<std::string> lbm_range_changes(std::span<const CycleRange> ranges);

}  // namespace vga
