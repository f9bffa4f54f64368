#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "hosts/core/frame.h"

namespace {

TEST(Frame, ConversionIsTheTableLookupForEveryLength) {
  std::array<RGB_color, 256> dac{};
  for (int i = 0; i < 256; ++i) {
    dac[i] = {std::uint8_t(i % 64), std::uint8_t((i * 7) % 64), std::uint8_t(63 - i % 64)};
  }
  const vga::ColourLut lut = vga::colour_lut(dac, vga::kArgb8888);
  for (int i = 0; i < 256; ++i) {
    const auto level = [](int v) { return std::uint32_t((v * 255 + 31) / 63); };
    EXPECT_EQ(lut[i], 0xFF000000u | level(dac[i].red) << 16 | level(dac[i].green) << 8 |
                          level(dac[i].blue));
  }
  std::mt19937 random(7);
  std::vector<std::uint8_t> pixels(64000);
  for (auto& p : pixels) p = std::uint8_t(random());
  // Every byte of every entry its own, so that each byte of a pixel is looked up.
  vga::ColourLut any_words{};
  for (auto& word : any_words) word = std::uint32_t(random());
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 17u, 63u, 64u, 65u, 320u, 64000u}) {
    std::vector<std::uint32_t> out(length + 1, 0xDEADBEEF);
    vga::convert_pixels(std::span(pixels.data(), length), lut, out.data());
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(out[i], lut[pixels[i]]) << length;
    EXPECT_EQ(out[length], 0xDEADBEEF) << "wrote past " << length;
    // Each way this processor has gives the same.
    for (const auto lanes : {vga::ConversionLanes::portable, vga::ConversionLanes::avx2,
                             vga::ConversionLanes::avx512}) {
      if (!vga::has_conversion_lanes(lanes)) continue;
      std::fill(out.begin(), out.end(), 0xDEADBEEF);
      vga::convert_pixels_with(lanes, std::span(pixels.data(), length), any_words, out.data());
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(out[i], any_words[pixels[i]]) << length << " by " << int(lanes);
      }
      EXPECT_EQ(out[length], 0xDEADBEEF) << "wrote past " << length << " by " << int(lanes);
    }
  }
}

}  // namespace
