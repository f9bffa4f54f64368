#pragma once
// The frame as a display shows it: the 64,000 bytes through the colour table into 32-bit
// pixels. Nothing here knows the window system.
#include <array>
#include <cstdint>
#include <span>

#include "colour/vision.h"
#include "machine/machine.h"

namespace vga {

// Where the 8-bit channels sit in a 32-bit pixel, and the bits that are set in every one.
struct PixelLayout {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  std::uint32_t opaque = 0xFF000000u;
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

inline constexpr PixelLayout kArgb8888{};

using ColourLut = std::array<std::uint32_t, 256>;

// The colour table as 32-bit pixels, each channel as the VGA put it on the wire; for a vision
// other than normal, each colour as a person with that vision sees it (colour/vision.h). The
// simulation is paid once an entry where the table is made, never once a pixel, so a frame
// shown as another vision sees it costs what any frame costs.
ColourLut colour_lut(const std::array<RGB_color, 256>& dac, const PixelLayout& layout,
                     Vision vision = Vision::normal);

// Every pixel through `lut` into `out`, which has room for as many, by the widest lanes the
// processor has (chosen once, at load).
void convert_pixels(std::span<const std::uint8_t> pixels, const ColourLut& lut, std::uint32_t* out);

// A rectangle of `width` x `rows` pixels through `lut`: row k is `pixels[k * stride]` onwards
// and goes to `out[k * stride]` onwards. Whatever the lanes need made from the table is made
// once for all the rows. Nothing is converted if `pixels` does not hold the rectangle.
void convert_area(std::span<const std::uint8_t> pixels, std::size_t width, std::size_t rows,
                  std::size_t stride, const ColourLut& lut, std::uint32_t* out);

// The same with rows apart by strides of their own: row k is `pixels[k * in_stride]` onwards
// and goes to `out[k * out_stride]` onwards.
void convert_rows(std::span<const std::uint8_t> pixels, std::size_t width, std::size_t rows,
                  std::size_t in_stride, const ColourLut& lut, std::uint32_t* out,
                  std::size_t out_stride);

// The ways of the conversion: the same result by each.
// On x86 the first two take a table of pairs of pixels, four lookups for eight pixels, for a
// table that comes again call after call (made on the second, kept for the thread).
enum class ConversionLanes {
  portable,  // eight lookups a step
  avx2,      // eight lookups a step into one register, one store
  avx512,    // 64 pixels a step by byte lookups in registers (AVX-512 with VBMI)
};
bool has_conversion_lanes(ConversionLanes lanes);
// The fastest this processor has, which convert_pixels takes.
ConversionLanes best_conversion_lanes();
// As convert_pixels, by `lanes`, which the processor must have.
void convert_pixels_with(ConversionLanes lanes, std::span<const std::uint8_t> pixels,
                         const ColourLut& lut, std::uint32_t* out);

// The whole frame through `lut` into `out` (64,000 pixels, rows of 320).
inline void convert_frame(std::span<const std::uint8_t, kScreenBytes> pixels, const ColourLut& lut,
                          std::uint32_t* out) {
  convert_pixels(pixels, lut, out);
}

}  // namespace vga
