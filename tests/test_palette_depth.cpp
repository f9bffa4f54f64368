// The depth command against levels worked out by hand: a machine of b bits a channel shows its
// level l as l's bits repeated down the byte (3 bits: 0 36 73 109 146 182 219 255; 4 bits: l x
// 17; 5 bits: l << 3 | l >> 2, so 3 shows as 24 where 3 x 255 / 31 would be 24.68), and a level
// of the palette goes to the nearest of those.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/levels.h"
#include "palette_ops/depth.h"
#include "palette_ops/palette_ops.h"

namespace {

using palette_ops::Marks;
using palette_ops::Outcome;

// One colour of grey `level` a case: depth BITS on it, in an 8-bit or a six-bit table.
struct Case {
  int bits;
  int top_level;
  int level;
  int want;
};

int snapped(const Case& c) {
  std::vector<RGB_color> table{
      {std::uint8_t(c.level), std::uint8_t(c.level), std::uint8_t(c.level)}};
  const vga::Result<Outcome> outcome =
      palette_ops::run("depth " + std::to_string(c.bits), {table, c.top_level}, nullptr);
  EXPECT_TRUE(outcome) << outcome.failure().reason;
  return table[0].red;
}

TEST(PaletteDepth, EachLevelGoesToTheNearestTheMachineShows) {
  const Case cases[] = {
      // 3 bits: 100 is 9 from 109 and 27 from 73; 200 is 18 from 182, 19 from 219. 18 lies
      // between 0 and 36, but is 0.49 of a step (18 x 7 / 255): 0; 91 is 2.498 steps: 73.
      {3, 255, 100, 109},
      {3, 255, 200, 182},
      {3, 255, 18, 0},
      {3, 255, 91, 73},
      {3, 255, 255, 255},
      // 4 bits: 100 / 17 = 5.88, so 102; 8 / 17 = 0.47, 9 / 17 = 0.53; 250 is 14.7 steps.
      {4, 255, 100, 102},
      {4, 255, 8, 0},
      {4, 255, 9, 17},
      {4, 255, 250, 255},
      // 5 bits: 25 and 28 are nearer 24 than 33, 29 nearer 33; 4 and 12 halfway between two
      // shown levels go to the nearer step (0.49 and 1.46); 128 is 4 from 132, 5 from 123.
      {5, 255, 25, 24},
      {5, 255, 28, 24},
      {5, 255, 29, 33},
      {5, 255, 4, 0},
      {5, 255, 12, 8},
      {5, 255, 128, 132},
      // Six-bit tables: 40 shows as (40 x 255 + 31) / 63 = 162; in 3 bits 146 (16 away, 182 is
      // 20), whose nearest six-bit level is round(146 x 63 / 255) = 36. In 5 bits six-bit 7 is
      // 28, so 24, which is six-bit round(5.93) = 6; 6 is 24 and stays.
      {3, 63, 40, 36},
      {3, 63, 63, 63},
      {3, 63, 1, 0},
      {5, 63, 7, 6},
      {5, 63, 6, 6},
      // One bit: black or white.
      {1, 255, 127, 0},
      {1, 255, 128, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snapped(c), c.want) << c.bits << " bits, level " << c.level << " of 0.."
                                  << c.top_level;
  }
}

// A machine's own levels stay: 8 bits changes no 8-bit level, 6 no six-bit one, and a level a
// machine shows is its own nearest.
TEST(PaletteDepth, WhatTheDepthShowsStays) {
  for (int level = 0; level < 256; ++level) {
    EXPECT_EQ(snapped({8, 255, level, 0}), level);
    if (level < 64) {
      EXPECT_EQ(snapped({6, 63, level, 0}), level);
    }
  }
  for (int bits = 1; bits <= 8; ++bits) {
    for (int l = 0; l < (1 << bits); ++l) {
      const int shown = palette_ops::shown_level(l, bits);
      EXPECT_EQ(palette_ops::nearest_shown(std::uint8_t(shown), bits), shown) << bits << " " << l;
    }
  }
}

// The entries given, or A and B in the editor; the others keep their colours, and every
// channel is snapped on its own.
TEST(PaletteDepth, OnlyTheEntriesItIsGivenChange) {
  const RGB_color odd{100, 8, 250};  // 4 bits: 102, 0, 255
  std::vector<RGB_color> table(4, odd);
  ASSERT_TRUE(palette_ops::run("depth 4 2 1", {table, 255}, nullptr).ok());
  const std::array<std::array<int, 3>, 4> want{
      {{100, 8, 250}, {102, 0, 255}, {102, 0, 255}, {100, 8, 250}}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ((std::array<int, 3>{table[i].red, table[i].green, table[i].blue}), want[i]) << i;
  }
  std::vector<RGB_color> editor(4, RGB_color{40, 40, 40});
  const Marks marks{3, 3};
  ASSERT_TRUE(palette_ops::run("depth 3", {editor, 63}, &marks).ok());
  EXPECT_EQ(editor[2].red, 40);
  EXPECT_EQ(editor[3].red, 36);
}

// A ramp given a depth keeps its colours on the grid: black to white in 3 bits is 0, 85 -> 73
// (12 away; 109 is 24), 170 -> 182, 255.
TEST(PaletteDepth, ARampTakesADepth) {
  std::vector<RGB_color> table{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {255, 255, 255}};
  ASSERT_TRUE(palette_ops::run("ramp 0 3 rgb 3", {table, 255}, nullptr).ok());
  const int want[] = {0, 73, 182, 255};
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].green, want[i]) << i;
  const vga::Result<Outcome> refused = palette_ops::run("ramp 0 3 oklab 9", {table, 255}, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().reason, "a ramp's depth is the bits a channel, 1..8");
}

}  // namespace
