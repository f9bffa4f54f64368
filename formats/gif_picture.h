#pragma once
// GIF pictures as --picture takes them, and the cycling ranges GrafX2 keeps in a GIF.
//
// GrafX2 writes its ranges as an application extension before the first image: the bytes 21h
// FFh 0Bh, the eleven bytes "CRNG" 0 0 0 0 "1.0", one sub-block of six bytes a range, then the
// 0 that ends the extension. A range is its rate and its flags, each a big-endian 16-bit word,
// then its first and its last entry. The rate is the ILBM CRNG's (16384 = 60 steps a second;
// GrafX2 writes 78 times its speed of 1..64), flag bit 0 is "on", bit 1 "reverse".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "formats/cycle_range.h"
#include "formats/picture.h"

namespace vga {

// "GIF87a" or "GIF89a".
bool is_gif(std::string_view bytes);

// The first image's indexes on the GIF's logical screen (the rest of the screen in its
// background index), and GrafX2's ranges wherever they are before the trailer. At most
// 16384 x 16384; or why not, in words.
Result<Picture> read_gif(std::string_view bytes);

// The eleven bytes that name GrafX2's extension, and its one sub-block for `ranges` (at most
// 16 taken): for a writer of GIFs that puts its extensions itself (giflib's
// EGifPutExtension(gif, APPLICATION_EXT_FUNC_CODE, ...)).
inline constexpr std::string_view kGrafx2CycleName{
    "CRNG\0\0\0\0"
    "1.0",
    11};
std::string grafx2_cycle_block(const std::vector<CycleRange>& ranges);
// What grafx2_cycle_block does to `ranges` that it cannot keep as they are, one sentence a
// range (formats/cycle_range.h's crng_changes; a rate of 0 reads as off): for the caller to
// tell as warnings.
std::vector<std::string> gif_range_changes(std::span<const CycleRange> ranges);

// The GIF with GrafX2's extension of `ranges` after its global colour table (the place GrafX2
// writes it), any such extension it had taken out, and the version made GIF89a. No ranges:
// the GIF without the extension. Or why not: the bytes are not a GIF.
Result<std::string> gif_with_cycle_ranges(std::string_view gif,
                                          const std::vector<CycleRange>& ranges);

}  // namespace vga
