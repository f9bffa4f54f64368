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
  for (std::size_t length :
       {0u, 1u, 7u, 8u, 9u, 15u, 17u, 63u, 64u, 65u, 97u, 111u, 127u, 320u, 64000u}) {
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

// An area's rows, each narrower than the widest lanes' step or not a whole number of them: each
// pixel of the area is its lookup, every pixel beside it as it was.
TEST(Frame, AreaConversionTouchesOnlyTheArea) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> pixels(vga::kScreenBytes);
  for (auto& p : pixels) p = std::uint8_t(random());
  vga::ColourLut lut{};
  for (auto& word : lut) word = std::uint32_t(random());
  for (const std::size_t width : {1u, 41u, 64u, 254u, 320u}) {
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    std::vector<std::uint32_t> out(vga::kScreenBytes, kUntouched);
    const std::size_t left = (320 - width) / 2, top = 73, rows = 41;
    const std::size_t at = top * 320 + left;
    vga::convert_area(std::span(pixels).subspan(at), width, rows, 320, lut, out.data() + at);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t x = i % 320, y = i / 320;
      const bool inside = x >= left && x < left + width && y >= top && y < top + rows;
      ASSERT_EQ(out[i], inside ? lut[pixels[i]] : kUntouched)
          << width << " wide, at " << x << ", " << y;
    }
  }
}

// A table that comes again is converted by what is kept of it: a table changed in place, or
// another between two calls, is the table that counts, whichever came before.
TEST(Frame, ConversionFollowsATableChangedBetweenCalls) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> pixels(1000);
  for (auto& p : pixels) p = std::uint8_t(random());
  vga::ColourLut first{}, second{};
  for (auto& word : first) word = std::uint32_t(random());
  for (auto& word : second) word = std::uint32_t(random());
  for (const auto lanes :
       {vga::ConversionLanes::portable, vga::ConversionLanes::avx2, vga::ConversionLanes::avx512}) {
    if (!vga::has_conversion_lanes(lanes)) continue;
    vga::ColourLut table = first;
    // first three times, second twice, one entry changed in place, first again
    for (int call = 0; call < 8; ++call) {
      if (call == 3) table = second;
      if (call == 5) table[pixels[0]] ^= 0x00FF00FFu;
      if (call == 7) table = first;
      std::vector<std::uint32_t> out(pixels.size());
      vga::convert_pixels_with(lanes, pixels, table, out.data());
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(out[i], table[pixels[i]]) << "call " << call << " by " << int(lanes);
      }
    }
  }
}

}  // namespace
