#include <gtest/gtest.h>

#include <cstring>

#include "tests/kit_test.h"
#include "vga/palette.h"
#include "vga/vga.h"

namespace {

RGB_color entry_colour(int i) {
  return {std::uint8_t(i % 64), std::uint8_t((i * 5 + 1) % 64), std::uint8_t((i * 11 + 2) % 64)};
}

void fill_dac(vga::Machine& m, RGB_color (*f)(int)) {
  for (int i = 0; i < 256; ++i) m.set_dac(i, f(i));
}

bool same(RGB_color a, RGB_color b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(PaletteFile, LoadIsPlanarAndWritesAll256Entries) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette(entry_colour));
  Load_From_File("p.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i))) << i;
}

TEST(PaletteFile, CaptureThenLoadRestoresEveryEntry) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  fill_dac(h.m, entry_colour);
  Capture_Palette();
  EXPECT_EQ(NumArray[0][0], entry_colour(0).red);
  EXPECT_EQ(NumArray[1][0], entry_colour(0).green);
  EXPECT_EQ(NumArray[2][255], entry_colour(255).blue);
  dir.write("saved.tbp", std::string_view(reinterpret_cast<const char*>(NumArray), 768));
  const std::string bytes = dir.read("saved.tbp");
  EXPECT_EQ(bytes, kit_test::planar_palette(entry_colour));
  fill_dac(h.m, [](int) { return RGB_color{0, 0, 0}; });
  Load_From_File("saved.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i))) << i;
}

TEST(PaletteFile, ShortFileKeepsTheRestOfTheLastImage) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  std::memset(NumArray, 9, sizeof NumArray);
  const std::string full = kit_test::planar_palette(entry_colour);
  dir.write("short.tbp", full.substr(0, 512));  // reds and greens only
  Load_From_File("short.tbp");
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(h.m.dac[i].red, entry_colour(i).red);
    EXPECT_EQ(h.m.dac[i].green, entry_colour(i).green);
    EXPECT_EQ(h.m.dac[i].blue, 9);
  }
  dir.write("empty.tbp", "");
  Load_From_File("empty.tbp");  // NumArray as it was, still all written
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h.m.dac[i].green, entry_colour(i).green);
}

TEST(PaletteFile, LongFileUsesOnlyItsFirst768BytesAndHighBytesKeepSixBits) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  std::string bytes(768, char(0xC5));  // 0xC5 & 63 == 5
  bytes += std::string(100, char(1));
  dir.write("long.tbp", bytes);
  Load_From_File("long.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], {5, 5, 5})) << i;
  EXPECT_EQ(NumArray[2][255], 0xC5);
  Capture_Palette();
  EXPECT_EQ(NumArray[2][255], 5);  // a save writes what the table reads back
}

TEST(PaletteFile, MissingFileChangesNothing) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  fill_dac(h.m, entry_colour);
  Load_From_File("absent.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i)));
}

TEST(PaletteCycling, OneStepMovesEntriesDownAndWrapsEntry1To254) {
  kit_test::Headless h;
  fill_dac(h.m, entry_colour);
  Set_Rotate_Pause(10);
  const auto start_ns = h.m.time_ns;
  Rotate_It();
  EXPECT_EQ(h.m.time_ns - start_ns, 10'000'000);
  for (int i = 1; i <= 253; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i + 1))) << i;
  EXPECT_TRUE(same(h.m.dac[254], entry_colour(1)));
  EXPECT_TRUE(same(h.m.dac[0], entry_colour(0)));
  EXPECT_TRUE(same(h.m.dac[255], entry_colour(255)));
}

TEST(PaletteCycling, After254StepsThePaletteIsBack) {
  kit_test::Headless h;
  fill_dac(h.m, entry_colour);
  Set_Rotate_Pause(25);
  for (int step = 1; step <= 254; ++step) {
    Rotate_It();
    for (int i = 1; i <= 254; ++i) {
      ASSERT_TRUE(same(h.m.dac[i], entry_colour(1 + (i - 1 + step) % 254))) << step << " " << i;
    }
  }
  EXPECT_EQ(h.m.time_ns, 254 * 25'000'000LL);
  Set_Rotate_Pause(10);
}

TEST(PaletteFile, NameGetsTbpOnlyWithoutAnyDot) {
  EXPECT_EQ(Palette_Name("sunset"), "sunset.tbp");
  EXPECT_EQ(Palette_Name("sunset.dat"), "sunset.dat");
  EXPECT_EQ(Palette_Name("sunset."), "sunset.");
  EXPECT_EQ(Palette_Name("../pals/sunset"), "../pals/sunset");  // a '.' in the folder counts
  EXPECT_EQ(Palette_Name(""), ".tbp");
}

}  // namespace
