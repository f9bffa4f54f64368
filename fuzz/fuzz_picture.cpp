// Any bytes as the user's picture (--picture): refused in words, or a picture of at most
// 16384 x 16384 whose every pixel is there, one byte an index or three bytes of sRGB, with at
// most 16 ranges that each have something to turn; and a GIF that reads, given GrafX2's
// extension of a range, reads as the same pixels with that range first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/gif_picture.h"
#include "formats/picture.h"

namespace {

void check_shape(const vga::Picture& picture, std::string_view bytes) {
  if (picture.width < 1 || picture.height < 1 || picture.width > vga::kLargestPicture ||
      picture.height > vga::kLargestPicture) {
    std::abort();
  }
  const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
  if (picture.true_colour()) {
    // Only PNG and JPEG hold true colour, and neither keeps cycling ranges.
    const bool png_or_jpeg = bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8\xFF");
    if (!png_or_jpeg || !picture.pixels.empty() || picture.rgb.size() != 3 * pixels ||
        !picture.ranges.empty()) {
      std::abort();
    }
  } else if (picture.pixels.size() != pixels) {
    std::abort();
  }
  if (picture.ranges.size() > std::size_t(vga::kMostCycleRanges)) std::abort();
  for (const vga::CycleRange& range : picture.ranges) {
    if (range.first >= range.last || !(range.steps_per_second >= 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto picture = vga::picture_from_bytes(bytes);
  if (!picture) {
    if (picture.failure().reason.empty()) std::abort();
    return 0;
  }
  check_shape(*picture, bytes);
  if (vga::is_gif(bytes)) {
    const vga::CycleRange range{.first = 16, .last = 31, .steps_per_second = 60};
    const auto written = vga::gif_with_cycle_ranges(bytes, {range});
    if (!written) std::abort();
    const auto again = vga::picture_from_bytes(*written);
    if (!again || again->pixels != picture->pixels || again->ranges.empty() ||
        again->ranges.front() != range) {
      std::abort();
    }
  }
  return 0;
}
