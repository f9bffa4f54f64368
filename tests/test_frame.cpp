#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "tests/kit_test.h"
#include "vga/host/frame.h"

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
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 17u, 64000u}) {
    std::vector<std::uint32_t> out(length + 1, 0xDEADBEEF);
    vga::convert_pixels(std::span(pixels.data(), length), lut, out.data());
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(out[i], lut[pixels[i]]) << length;
    EXPECT_EQ(out[length], 0xDEADBEEF) << "wrote past " << length;
  }
}

struct Png {
  png_uint_32 width = 0, height = 0;
  int colour_type = -1;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

Png read_png(const std::string& path) {
  Png result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return Png{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) result.palette.assign(colours, colours + count);
  result.pixels.resize(std::size_t(result.width) * result.height);
  for (png_uint_32 y = 0; y < result.height; ++y) {
    png_read_row(png, result.pixels.data() + y * result.width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return result;
}

TEST(Frame, ScreenshotsAreIndexedNumberedAndNeverReplaceAFile) {
  kit_test::ScratchDir dir;
  dir.write("tintbench-0001.png", "someone else's");
  std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i % 320);
  std::array<RGB_color, 256> dac{};
  dac[200] = {63, 0, 31};
  std::string path, error;
  ASSERT_TRUE(vga::save_screenshot("tintbench", pixels, dac, true, path, error)) << error;
  EXPECT_EQ(path, "tintbench-0002.png");
  EXPECT_EQ(dir.read("tintbench-0001.png"), "someone else's");
  const Png big = read_png(path);
  EXPECT_EQ(big.width, 1600u);
  EXPECT_EQ(big.height, 1200u);
  EXPECT_EQ(big.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(big.palette.size(), 256u);
  EXPECT_EQ(big.palette[200].red, 255);
  EXPECT_EQ(big.palette[200].blue, (31 * 255 + 31) / 63);
  for (int y : {0, 5, 6, 1199}) {
    for (int x : {0, 4, 5, 1000, 1599}) {
      EXPECT_EQ(big.pixels[std::size_t(y) * 1600 + x], (x / 5) % 256) << x << "," << y;
    }
  }
  ASSERT_TRUE(vga::save_screenshot("tintbench", pixels, dac, false, path, error)) << error;
  EXPECT_EQ(path, "tintbench-0003.png");
  const Png small = read_png(path);
  EXPECT_EQ(small.width, 320u);
  EXPECT_EQ(small.height, 200u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 3u);  // no temporary left beside them
}

}  // namespace
