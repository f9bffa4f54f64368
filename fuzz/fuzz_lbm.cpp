// Any bytes as an IFF ILBM or PBM, read as a picture and as a palette: refused in words, or a
// picture of at most 16384 x 16384 whose every pixel is there, at most 16 ranges each with
// something to turn, and a palette the writer writes and the reader reads back with the same
// colours (ranges whose rates round to one may become one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/lbm.h"

namespace {

void check_ranges(const std::vector<vga::CycleRange>& ranges) {
  if (ranges.size() > std::size_t(vga::kMostCycleRanges)) std::abort();
  for (const vga::CycleRange& range : ranges) {
    if (range.first >= range.last || !(range.steps_per_second >= 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto picture = vga::read_lbm(bytes)) {
    if (picture->width < 1 || picture->height < 1 || picture->width > vga::kLargestPicture ||
        picture->height > vga::kLargestPicture ||
        picture->pixels.size() != std::size_t(picture->width) * std::size_t(picture->height)) {
      std::abort();
    }
    check_ranges(picture->ranges);
  } else if (picture.failure().reason.empty()) {
    std::abort();
  }
  const auto palette = vga::read_lbm_palette(bytes);
  if (!palette) {
    if (palette.failure().reason.empty()) std::abort();
    return 0;
  }
  check_ranges(palette->ranges);
  if (palette->colours.empty() || palette->colours.size() > 256) std::abort();
  const auto again =
      vga::read_lbm_palette(vga::write_lbm_palette(palette->colours, palette->ranges));
  if (!again || again->colours != palette->colours ||
      again->ranges.size() > palette->ranges.size()) {
    std::abort();
  }
  return 0;
}
