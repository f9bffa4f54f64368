#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "machine/levels.h"
#include "machine/rows.h"
#include "machine/vga.h"
#include "tests/kit_test.h"

namespace {

TEST(Screen, PixelsRoundTripEveryValueWithoutSignExtension) {
  kit_test::Headless h;
  for (int c = 0; c < 256; ++c) {
    const auto x = std::int16_t(c + 30), y = std::int16_t(c % 200);
    Plot_Pixel_Fast(x, y, std::uint8_t(c));
    EXPECT_EQ(Read_Pixel_Fast(x, y), c);
    EXPECT_EQ(video_buffer[y * 320 + x], c);
  }
}

TEST(Screen, PixelOffsetsAreRowTimes320PlusColumn) {
  kit_test::Headless h;
  Plot_Pixel_Fast(319, 199, 9);
  Plot_Pixel_Fast(0, 1, 8);
  EXPECT_EQ(h.m.vram[63999], 9);
  EXPECT_EQ(h.m.vram[320], 8);
  EXPECT_EQ(h.m.vram[319], 0);
}

TEST(Screen, OffsetsWrapInsideTheWindow) {
  kit_test::Headless h;
  // (x, y) lands at (y * 320 + x) mod 65536, whatever the arguments.
  const std::array<std::array<int, 2>, 5> points{
      {{-1, 0}, {0, 205}, {32767, 32767}, {-32768, -32768}, {319, 204}}};
  for (const auto& [x, y] : points) {
    Plot_Pixel_Fast(std::int16_t(x), std::int16_t(y), 77);
    const auto offset = std::uint32_t((y * 320 + x) & 0xFFFF);
    EXPECT_EQ(h.m.vram[offset], 77) << x << "," << y;
    EXPECT_EQ(Read_Pixel_Fast(std::int16_t(x), std::int16_t(y)), 77);
  }
}

TEST(Screen, VerticalLines) {
  struct Case {
    int y1, y2, pixels;
  };
  for (const Case c : {Case{143, 173, 31}, Case{50, 50, 1}, Case{51, 50, 0}, Case{0, 199, 200}}) {
    kit_test::Headless h;
    V_Line(std::int16_t(c.y1), std::int16_t(c.y2), 100, 5);
    int count = 0;
    for (std::size_t i = 0; i < vga::kWindowBytes; ++i) count += h.m.vram[i] == 5;
    EXPECT_EQ(count, c.pixels) << c.y1 << ".." << c.y2;
    if (c.pixels > 0) {
      EXPECT_EQ(Read_Pixel_Fast(100, std::int16_t(c.y1)), 5);
      EXPECT_EQ(Read_Pixel_Fast(100, std::int16_t(c.y2)), 5);
    }
  }
}

TEST(Screen, HugeVerticalLineEndsInsideTheWindow) {
  kit_test::Headless h;
  V_Line(0, 32767, 0, 3);  // 32,768 rows: wraps round the window, then stops
  EXPECT_EQ(h.m.vram[0], 3);
}

TEST(ColourTable, RegistersKeepTheLowSixBits) {
  kit_test::Headless h;
  for (int v = 0; v < 256; ++v) {
    const RGB_color in{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v * 7)};
    Set_Palette_Register(std::int16_t(v), &in);
    RGB_color out{};
    Get_Palette_Register(std::int16_t(v + 256), &out);  // only the low 8 bits select
    EXPECT_EQ(out.red, v & 63);
    EXPECT_EQ(out.green, (255 - v) & 63);
    EXPECT_EQ(out.blue, (v * 7) & 63);
  }
}

TEST(ColourTable, BlockLoadOf255LeavesEntry255AndFixWhiteTouchesOnly255) {
  kit_test::Headless h;
  const RGB_color marker{1, 2, 3};
  Set_Palette_Register(255, &marker);
  std::array<std::uint8_t, 765> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::uint8_t(i % 64);
  SetBlockPal(0, table.data(), 255);
  for (int e = 0; e < 255; ++e) {
    EXPECT_EQ(h.m.dac[e].red, (3 * e) % 64);
    EXPECT_EQ(h.m.dac[e].blue, (3 * e + 2) % 64);
  }
  EXPECT_EQ(h.m.dac[255].red, 1);
  const auto before = h.m.dac;
  Fix_White();
  for (int e = 0; e < 255; ++e) EXPECT_EQ(h.m.dac[e].green, before[e].green);
  EXPECT_EQ(h.m.dac[255].red, 63);
  EXPECT_EQ(h.m.dac[255].green, 63);
  EXPECT_EQ(h.m.dac[255].blue, 63);
}

TEST(Screen, GraphicsModeClearsTheWholeWindowAndLoadsTheBiosColours) {
  kit_test::Headless h;
  h.m.vram.fill(0xAA);
  Set_Mode(0x113);  // only the low 8 bits count
  EXPECT_EQ(h.m.mode, 0x13);
  for (std::size_t i = 0; i < vga::kWindowBytes; ++i) ASSERT_EQ(h.m.vram[i], 0) << i;
  const auto& d = h.m.dac;
  auto is = [](RGB_color c, int r, int g, int b) {
    return c.red == r && c.green == g && c.blue == b;
  };
  EXPECT_TRUE(is(d[0], 0, 0, 0));
  EXPECT_TRUE(is(d[1], 0, 0, 42));
  EXPECT_TRUE(is(d[6], 42, 21, 0));  // brown, not dark yellow
  EXPECT_TRUE(is(d[15], 63, 63, 63));
  EXPECT_TRUE(is(d[31], 63, 63, 63));
  EXPECT_TRUE(is(d[32], 0, 0, 63));
  EXPECT_TRUE(is(d[40], 63, 0, 0));
  EXPECT_TRUE(is(d[248], 0, 0, 0));
  Set_Mode(3);
  EXPECT_EQ(h.m.mode, 3);
}

// A row copy moves exactly 320 bytes in every kind of lanes this processor has, whatever the
// alignment of either row, and nothing beside.
TEST(Rows, RowCopyMovesExactlyOneRowAtAnyAlignment) {
  std::array<std::uint8_t, 1024> bytes{};
  for (const auto lanes :
       {vga::RowLanes::bytes16, vga::RowLanes::bytes32, vga::RowLanes::bytes32_cleared}) {
    if (!vga::can_use(lanes)) continue;
    for (int from_at = 0; from_at < 33; ++from_at) {
      for (const int to_at : {400, 401, 415, 416, 431, 448}) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + 11);
        const auto before = bytes;
        vga::copy_row_in(lanes, bytes.data() + to_at, bytes.data() + from_at);
        for (int i = 0; i < int(bytes.size()); ++i) {
          const bool in_row = i >= to_at && i < to_at + 320;
          ASSERT_EQ(bytes[i], in_row ? before[from_at + i - to_at] : before[i])
              << "lanes " << int(lanes) << " from " << from_at << " to " << to_at << " byte " << i;
        }
      }
    }
  }
}

TEST(Rows, IndexRunWritesConsecutiveIndicesAndNothingBeside) {
  struct Case {
    int first, count;
  };
  for (const auto [first, count] : {Case{1, 254}, Case{0, 256}, Case{255, 1}, Case{7, 0}}) {
    std::array<std::uint8_t, 260> bytes{};
    bytes.fill(0xEE);
    vga::index_run(bytes.data() + 2, first, count);
    for (int i = 0; i < int(bytes.size()); ++i) {
      const int k = i - 2;
      ASSERT_EQ(bytes[i], k >= 0 && k < count ? first + k : 0xEE) << first << "+" << count;
    }
  }
}

TEST(Levels, SixBitLevelsShowAsTheNearest8BitValueAndReadBackUnchanged) {
  for (int v = 0; v < 64; ++v) {
    const int shown = vga::dac_to_8bit(std::uint8_t(v));
    // Nearest to v / 63 of full scale: no other 8-bit level is closer.
    EXPECT_LE(2 * std::abs(shown * 63 - v * 255), 63) << v;
    EXPECT_EQ(vga::dac_from_8bit(std::uint8_t(shown)), v) << v;
  }
  EXPECT_EQ(vga::dac_to_8bit(0), 0);
  EXPECT_EQ(vga::dac_to_8bit(63), 255);
}

TEST(Levels, EightBitValuesReadAsTheSixBitLevelShownNearest) {
  // The 8-bit level each six-bit one shows as, worked out in floating point.
  const auto shown = [](int v) { return int(std::lround(v * 255.0 / 63.0)); };
  for (int c = 0; c <= 255; ++c) {
    const int six = vga::dac_from_8bit(std::uint8_t(c));
    EXPECT_EQ(six, std::lround(c * 63.0 / 255.0)) << c;
    for (int v = 0; v < 64; ++v) {
      EXPECT_LE(std::abs(shown(six) - c), std::abs(shown(v) - c)) << c << " " << v;
    }
  }
}

}  // namespace
