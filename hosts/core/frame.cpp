#include "hosts/core/frame.h"

#include "machine/levels.h"

namespace vga {

ColourLut colour_lut(const std::array<RGB_color, 256>& dac, const PixelLayout& layout) {
  ColourLut lut{};
  for (std::size_t i = 0; i < lut.size(); ++i) {
    const RGB_color c = dac[i];
    lut[i] = layout.opaque | std::uint32_t{dac_to_8bit(c.red)} << layout.red_shift |
             std::uint32_t{dac_to_8bit(c.green)} << layout.green_shift |
             std::uint32_t{dac_to_8bit(c.blue)} << layout.blue_shift;
  }
  return lut;
}

// Eight pixels a step: eight independent lookups, the loop's own work paid once for them.
void convert_pixels(std::span<const std::uint8_t> pixels, const ColourLut& lut,
                    std::uint32_t* out) {
  const std::uint8_t* in = pixels.data();
  const std::uint32_t* colour = lut.data();
  const std::size_t count = pixels.size();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const std::uint32_t p0 = colour[in[i]];
    const std::uint32_t p1 = colour[in[i + 1]];
    const std::uint32_t p2 = colour[in[i + 2]];
    const std::uint32_t p3 = colour[in[i + 3]];
    const std::uint32_t p4 = colour[in[i + 4]];
    const std::uint32_t p5 = colour[in[i + 5]];
    const std::uint32_t p6 = colour[in[i + 6]];
    const std::uint32_t p7 = colour[in[i + 7]];
    out[i] = p0;
    out[i + 1] = p1;
    out[i + 2] = p2;
    out[i + 3] = p3;
    out[i + 4] = p4;
    out[i + 5] = p5;
    out[i + 6] = p6;
    out[i + 7] = p7;
  }
  for (; i < count; ++i) out[i] = colour[in[i]];
}

}  // namespace vga
