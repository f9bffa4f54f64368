// The palette commands on small tables whose results are worked out by hand: the levels of a
// colour, ramps in each space, sorts, the moves, and every refusal with its words.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "colour/colour_space.h"
#include "machine/levels.h"
#include "palette_ops/palette_ops.h"

namespace {

using palette_ops::Marks;
using palette_ops::Outcome;
using Rgb = std::array<int, 3>;

std::vector<Rgb> rgbs(const std::vector<RGB_color>& table) {
  std::vector<Rgb> out;
  for (const RGB_color& c : table) out.push_back({c.red, c.green, c.blue});
  return out;
}

// A six-bit table of `size` entries, entry i (i, 63 - i, i / 2) so that each is told apart.
std::vector<RGB_color> numbered(std::size_t size = 256) {
  std::vector<RGB_color> table;
  for (std::size_t i = 0; i < size; ++i) {
    const auto v = std::uint8_t(i % 64);
    table.push_back({v, std::uint8_t(63 - v), std::uint8_t(v / 2)});
  }
  return table;
}

// Entries first..last of `table`.
std::vector<Rgb> slice(const std::vector<RGB_color>& table, std::size_t first, std::size_t last) {
  const std::vector<Rgb> all = rgbs(table);
  return {all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(last + 1)};
}

vga::Result<Outcome> run(const std::string& line, std::vector<RGB_color>& table, const Marks* marks,
                         int top_level = 63) {
  return palette_ops::run(line, {table, top_level}, marks);
}

float lightness(const RGB_color& c) {
  return vga::oklab_from_srgb8(vga::dac_to_8bit(c.red), vga::dac_to_8bit(c.green),
                               vga::dac_to_8bit(c.blue))
      .l;
}

TEST(PaletteOps, AColourIsHexToSixBitsByTheRoundingRuleOrThreeLevels) {
  // round(v * 63 / 255): 0x3F = 63 -> 15.56 -> 16, 0x2A = 42 -> 10.38 -> 10, 0x10 -> 3.95 -> 4,
  // 0x80 = 128 -> 31.62 -> 32, 0x02 -> 0.49 -> 0, 0x04 -> 0.99 -> 1.
  const Marks marks{3, 4};
  const struct {
    const char* line;
    int entry;
    Rgb want;
  } cases[] = {
      {"a #3F2A10", 3, {16, 10, 4}},          {"a 3f2a10", 3, {16, 10, 4}},
      {"b #ff8002", 4, {63, 32, 0}},          {"b 21 0 63", 4, {21, 0, 63}},
      {"set 9 000004", 9, {0, 0, 1}},         {"SET 200 63 63 63", 200, {63, 63, 63}},
      {"  set  7 #FFFFFF ", 7, {63, 63, 63}},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = numbered();
    std::vector<RGB_color> want = table;
    want[std::size_t(c.entry)] = {std::uint8_t(c.want[0]), std::uint8_t(c.want[1]),
                                  std::uint8_t(c.want[2])};
    EXPECT_TRUE(run(c.line, table, &marks).ok()) << c.line;
    EXPECT_EQ(rgbs(table), rgbs(want)) << c.line;
  }
  // At 8 bits the hex is taken as it is.
  std::vector<RGB_color> eight(4, RGB_color{0, 0, 0});
  EXPECT_TRUE(run("set 2 #3F2A10", eight, nullptr, 255).ok());
  EXPECT_EQ(rgbs(eight)[2], (Rgb{0x3F, 0x2A, 0x10}));
  EXPECT_TRUE(run("set 1 200 100 0", eight, nullptr, 255).ok());
  EXPECT_EQ(rgbs(eight)[1], (Rgb{200, 100, 0}));
}

TEST(PaletteOps, EveryRefusalSaysWhyAndChangesNothing) {
  const Marks editor{10, 20};
  const Marks none_chosen{};
  const struct {
    const char* line;
    const Marks* marks;
    const char* message;
  } cases[] = {
      {"rmap", &editor, "unknown command 'rmap': try help"},
      {"", &editor, "no command: try help"},
      {"ramp", &editor, "ramp needs rgb, hsv or oklab"},
      {"ramp 1 5 lab", &editor, "ramp needs rgb, hsv or oklab"},
      {"ramp 1 5", &editor, "ramp needs rgb, hsv or oklab"},
      {"ramp 5 oklab", &editor, "usage: ramp [N M] rgb|hsv|oklab"},
      {"ramp 1 256 rgb", &editor, "an entry is 0..255"},
      {"ramp -1 5 rgb", &editor, "an entry is 0..255"},
      {"sort 1 5 colour", &editor, "sort needs hue, light or sat"},
      {"a 64 0 0", &editor, "a value is 0..63 or #rrggbb"},
      {"a 1 2", &editor, "a colour is #rrggbb or R G B, each 0..63"},
      {"a #12345", &editor, "a colour is #rrggbb or R G B, each 0..63"},
      {"b #GG0000", &editor, "a colour is #rrggbb or R G B, each 0..63"},
      {"set 300 #000000", &editor, "an entry is 0..255"},
      {"set #000000", &editor, "usage: set N COLOUR"},
      {"fill 1 #000000", &editor, "usage: fill [N M] COLOUR"},
      {"reverse 1", &editor, "usage: reverse [N M]"},
      {"swap 1 2 3", &editor, "usage: swap [N M]"},
      {"lighten 200", &editor, "lighten takes a percent -100..100"},
      {"lighten", &editor, "lighten takes a percent -100..100"},
      {"hue right", &editor, "hue takes degrees -360..360"},
      {"help me", &editor, "usage: help"},
      {"depth", &editor, "depth takes the bits a channel, 1..8"},
      {"depth 0", &editor, "depth takes the bits a channel, 1..8"},
      {"depth 9 1 2", &editor, "depth takes the bits a channel, 1..8"},
      {"depth 4 1 2 3", &editor, "usage: depth BITS [N M]"},
      {"depth 4 1", &editor, "usage: depth BITS [N M]"},
      {"a #000000", &none_chosen, "choose colour A on the strip first"},
      {"ramp oklab", &none_chosen,
       "choose colours A and B first, or give the entries: ramp [N M] rgb|hsv|oklab"},
      {"a #000000", nullptr, "a sets a colour of the editor's; here say set N COLOUR"},
      {"ramp oklab", nullptr, "give the entries here: ramp [N M] rgb|hsv|oklab"},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = numbered();
    const vga::Result<Outcome> outcome = run(c.line, table, c.marks);
    ASSERT_FALSE(outcome) << c.line;
    EXPECT_EQ(outcome.failure(), vga::Failure{.reason = c.message}) << c.line;
    EXPECT_EQ(rgbs(table), rgbs(numbered())) << c.line;
  }
  // A palette of 8-bit levels and fewer colours is refused in its own terms.
  std::vector<RGB_color> small(16, RGB_color{0, 0, 0});
  EXPECT_EQ(run("set 16 #000000", small, nullptr, 255).failure().reason, "an entry is 0..15");
  EXPECT_EQ(run("set 1 256 0 0", small, nullptr, 255).failure().reason,
            "a value is 0..255 or #rrggbb");
}

TEST(PaletteOps, HelpChangesNothingAndItsLinesFitThePromptScreen) {
  std::vector<RGB_color> table = numbered();
  const Marks marks{1, 2};
  EXPECT_EQ(run("help", table, &marks)->kind, Outcome::Kind::help);
  EXPECT_EQ(rgbs(table), rgbs(numbered()));
  for (const bool with_marks : {true, false}) {
    for (const std::string& line : palette_ops::help_lines(with_marks)) {
      EXPECT_LE(line.size(), 38u) << line;
    }
  }
}

TEST(PaletteOps, RgbRampRoundsEachLevelHalfUpBetweenExactEnds) {
  // From (0, 0, 0) to (63, 32, 4) over 4 steps: 63 * i / 4 = 15.75, 31.5, 47.25; 32 * i / 4;
  // 4 * i / 4. Either order of the ends gives the same entries.
  const std::vector<Rgb> want = {{0, 0, 0}, {16, 8, 1}, {32, 16, 2}, {47, 24, 3}, {63, 32, 4}};
  for (const Marks marks : {Marks{10, 14}, Marks{14, 10}}) {
    std::vector<RGB_color> table = numbered();
    table[10] = {0, 0, 0};
    table[14] = {63, 32, 4};
    std::vector<RGB_color> before = table;
    ASSERT_TRUE(run("ramp rgb", table, &marks).ok());
    EXPECT_EQ(slice(table, 10, 14), want);
    for (std::size_t i = 0; i < 256; ++i) {
      if (i < 10 || i > 14) {
        EXPECT_EQ(rgbs(table)[i], rgbs(before)[i]) << i;
      }
    }
  }
}

TEST(PaletteOps, HsvRampTakesTheShorterWayRoundTheHue) {
  // Red (hue 0) to blue (240) goes down through magenta (300): hues 330, 300, 270 at full
  // saturation and value. 330: red 255, blue 127.5 -> 128 -> six-bit 32.
  std::vector<RGB_color> table = numbered(5);
  table[0] = {63, 0, 0};
  table[4] = {0, 0, 63};
  ASSERT_TRUE(run("ramp 0 4 hsv", table, nullptr).ok());
  EXPECT_EQ(rgbs(table),
            (std::vector<Rgb>{{63, 0, 0}, {63, 0, 32}, {63, 0, 63}, {32, 0, 63}, {0, 0, 63}}));
}

TEST(PaletteOps, HsvRampFromAGreyTakesTheOtherEndsHue) {
  // #808080 has no hue (saturation 0): it takes blue's, 240, and the ramp stays at hue 240 as
  // saturation goes 0 -> 1 and value 128/255 -> 1. At a third: value (128 + 127/3) / 255, blue
  // 170.33 -> 170, saturation 1/3, red and green 170.33 * 2/3 = 113.56 -> 114. At two thirds:
  // blue 128 + 254/3 = 212.67 -> 213, red and green 212.67 / 3 = 70.89 -> 71. Bluish (blue above
  // red and green, red equal to green), never through red's hue 0 nor magenta.
  const std::vector<Rgb> want = {{128, 128, 128}, {114, 114, 170}, {71, 71, 213}, {0, 0, 255}};
  for (const char* line : {"ramp 0 3 hsv", "ramp 3 0 hsv"}) {
    std::vector<RGB_color> table = numbered(4);
    table[0] = {128, 128, 128};
    table[3] = {0, 0, 255};
    ASSERT_TRUE(run(line, table, nullptr, 255).ok()) << line;
    EXPECT_EQ(rgbs(table), want) << line;
    // From the blue end to the grey the same colours, the other way round.
    std::vector<RGB_color> back = numbered(4);
    back[0] = {0, 0, 255};
    back[3] = {128, 128, 128};
    ASSERT_TRUE(run(line, back, nullptr, 255).ok()) << line;
    EXPECT_EQ(rgbs(back), std::vector<Rgb>(want.rbegin(), want.rend())) << line;
  }
  // Grey to grey has no hue at either end: greys between, in value alone.
  std::vector<RGB_color> greys = numbered(3);
  greys[0] = {0, 0, 0};
  greys[2] = {200, 200, 200};
  ASSERT_TRUE(run("ramp 0 2 hsv", greys, nullptr, 255).ok());
  EXPECT_EQ(rgbs(greys)[1], (Rgb{100, 100, 100}));
}

TEST(PaletteOps, TheHueOfAColourWhoseStrongestChannelIsBlue) {
  // HSV hue with blue the largest channel: 60 * (4 + (red - green) / chroma). #0080ff: chroma
  // 1, (0 - 128/255) -> 60 * 3.498 = 209.88; #8000ff: 60 * 4.502 = 270.12. With red the largest,
  // 60 * ((green - blue) / chroma mod 6): #ff8000 30.12, #ff0080 329.88; with green, 60 * (2 +
  // (blue - red) / chroma): #80ff00 89.88, #00ff80 150.12.
  const struct {
    Rgb colour;
    float hue;
  } hues[] = {{{0, 128, 255}, 209.882f}, {{128, 0, 255}, 270.118f}, {{255, 128, 0}, 30.118f},
              {{255, 0, 128}, 329.882f}, {{128, 255, 0}, 89.882f},  {{0, 255, 128}, 150.118f}};
  for (const auto& h : hues) {
    const vga::Hsv hsv = vga::hsv_from_rgb(
        {float(h.colour[0]) / 255.0f, float(h.colour[1]) / 255.0f, float(h.colour[2]) / 255.0f});
    EXPECT_NEAR(hsv.h, h.hue, 0.001f) << h.colour[0] << " " << h.colour[1] << " " << h.colour[2];
    EXPECT_FLOAT_EQ(hsv.s, 1.0f);
    EXPECT_FLOAT_EQ(hsv.v, 1.0f);
  }
  // Sorted by hue: 30, 90, 150, 210, 270, 330.
  std::vector<RGB_color> table = {{128, 0, 255}, {255, 0, 128}, {0, 128, 255},
                                  {0, 255, 128}, {255, 128, 0}, {128, 255, 0}};
  ASSERT_TRUE(run("sort 0 5 hue", table, nullptr, 255).ok());
  EXPECT_EQ(rgbs(table), (std::vector<Rgb>{{255, 128, 0},
                                           {128, 255, 0},
                                           {0, 255, 128},
                                           {0, 128, 255},
                                           {128, 0, 255},
                                           {255, 0, 128}}));
  // Two blues alone: #0080ff (210) before #8000ff (270), whichever comes first.
  std::vector<RGB_color> two = {{128, 0, 255}, {0, 128, 255}};
  ASSERT_TRUE(run("sort 0 1 hue", two, nullptr, 255).ok());
  EXPECT_EQ(rgbs(two), (std::vector<Rgb>{{0, 128, 255}, {128, 0, 255}}));
}

TEST(PaletteOps, RampEndsStayExactAndTheInsideClimbsInTheSpacesLightness) {
  const struct {
    const char* space;
    RGB_color from, to;
  } cases[] = {
      {"oklab", {0, 0, 20}, {63, 63, 40}},
      {"oklab", {0, 0, 0}, {63, 63, 63}},
      {"hsv", {10, 0, 5}, {63, 50, 40}},
      {"rgb", {1, 2, 3}, {60, 61, 62}},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = numbered();
    table[20] = c.from;
    table[30] = c.to;
    ASSERT_TRUE(run(std::string("ramp 30 20 ") + c.space, table, nullptr).ok()) << c.space;
    EXPECT_EQ(table[20], c.from) << c.space;
    EXPECT_EQ(table[30], c.to) << c.space;
    for (std::size_t i = 21; i <= 30; ++i) {
      if (std::string(c.space) == "hsv") {  // value: the largest level
        const auto top = [](const RGB_color& x) { return std::max({x.red, x.green, x.blue}); };
        EXPECT_LE(top(table[i - 1]), top(table[i])) << c.space << " " << i;
      } else {
        EXPECT_LE(lightness(table[i - 1]), lightness(table[i])) << c.space << " " << i;
      }
    }
  }
  // Black to white in OKLab: lightness 1/4, 1/2, 3/4 is linear light (L^3) 0.015625, 0.125,
  // 0.421875, in sRGB 33.5, 99.1, 173.7 of 255: levels 34, 99, 174, six-bit 8, 24, 43.
  std::vector<RGB_color> table = numbered(5);
  table[0] = {0, 0, 0};
  table[4] = {63, 63, 63};
  ASSERT_TRUE(run("ramp 0 4 oklab", table, nullptr).ok());
  EXPECT_EQ(rgbs(table),
            (std::vector<Rgb>{{0, 0, 0}, {8, 8, 8}, {24, 24, 24}, {43, 43, 43}, {63, 63, 63}}));
}

// Six entries: red (hue 0), blue (240), a mid grey, green (120), a dark grey, yellow (60).
std::vector<RGB_color> mixed() {
  return {{63, 0, 0}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}};
}

TEST(PaletteOps, SortsAreStableAndPutGreysFirstByLightness) {
  // OKLab L: dark grey 0.19, mid grey 0.43, blue 0.45, red 0.63, green 0.87, yellow 0.97.
  // Saturation: the greys 0, every other 1, so those keep their order.
  const struct {
    const char* key;
    std::vector<Rgb> want;
  } cases[] = {
      {"hue", {{5, 5, 5}, {20, 20, 20}, {63, 0, 0}, {63, 63, 0}, {0, 63, 0}, {0, 0, 63}}},
      {"light", {{5, 5, 5}, {20, 20, 20}, {0, 0, 63}, {63, 0, 0}, {0, 63, 0}, {63, 63, 0}}},
      {"sat", {{20, 20, 20}, {5, 5, 5}, {63, 0, 0}, {0, 0, 63}, {0, 63, 0}, {63, 63, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = numbered(8);
    const std::vector<RGB_color> six = mixed();
    std::copy(six.begin(), six.end(), table.begin() + 1);
    const Marks marks{6, 1};
    ASSERT_TRUE(run(std::string("sort ") + c.key, table, &marks).ok()) << c.key;
    EXPECT_EQ(slice(table, 1, 6), c.want) << c.key;
    EXPECT_EQ(rgbs(table)[0], rgbs(numbered(8))[0]);
    EXPECT_EQ(rgbs(table)[7], rgbs(numbered(8))[7]);
  }
}

TEST(PaletteOps, MovesAndChangesOfEachEntry) {
  const Marks marks{1, 4};
  const struct {
    const char* line;
    std::vector<Rgb> want;  // entries 0..5 of mixed()
  } cases[] = {
      {"swap", {{63, 0, 0}, {5, 5, 5}, {20, 20, 20}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}}},
      {"swap 5 0", {{63, 63, 0}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 0, 0}}},
      {"reverse", {{63, 0, 0}, {5, 5, 5}, {0, 63, 0}, {20, 20, 20}, {0, 0, 63}, {63, 63, 0}}},
      {"copy", {{63, 0, 0}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}}},
      {"copy 4 1", {{63, 0, 0}, {5, 5, 5}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
      {"fill 2 3 #000000", {{63, 0, 0}, {0, 0, 63}, {0, 0, 0}, {0, 0, 0}, {5, 5, 5}, {63, 63, 0}}},
      {"invert 0 1", {{0, 63, 63}, {63, 63, 0}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
      // Red's OKLab lightness 0.628 is linear light 0.2476, sRGB 136.4 of 255, six-bit 34.
      {"grey 0 0", {{34, 34, 34}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
      {"lighten 0 1 100",
       {{63, 63, 63}, {63, 63, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
      {"lighten 0 5 -100", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"hue 0 5 360", {{63, 0, 0}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
      {"hue 0 5 0", {{63, 0, 0}, {0, 0, 63}, {20, 20, 20}, {0, 63, 0}, {5, 5, 5}, {63, 63, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = mixed();
    ASSERT_TRUE(run(c.line, table, &marks).ok()) << c.line;
    EXPECT_EQ(rgbs(table), c.want) << c.line;
  }
}

TEST(PaletteOps, TurningTheHueKeepsLightnessAndGreysStayGrey) {
  std::vector<RGB_color> table = mixed();
  ASSERT_TRUE(run("hue 0 5 120", table, nullptr).ok());
  EXPECT_EQ(rgbs(table)[2], (Rgb{20, 20, 20}));
  EXPECT_EQ(rgbs(table)[4], (Rgb{5, 5, 5}));
  EXPECT_NE(rgbs(table)[0], (Rgb{63, 0, 0}));
}

}  // namespace

namespace {

using vga::CycleRange;

CycleRange range(int first, int last, double rate, bool reverse = false) {
  return {.first = std::uint8_t(first),
          .last = std::uint8_t(last),
          .steps_per_second = rate,
          .reverse = reverse,
          .on = true};
}

vga::Result<Outcome> run_on(const std::string& line, std::vector<CycleRange>& ranges, bool& blend,
                            const Marks* marks, std::size_t colours = 256) {
  std::vector<RGB_color> table = numbered(colours);
  const vga::Result<Outcome> outcome =
      palette_ops::run(line, {table, 63, nullptr, &ranges, &blend}, marks);
  EXPECT_EQ(rgbs(table), rgbs(numbered(colours))) << line << ": the colours stay";
  return outcome;
}

TEST(PaletteOps, CycleAddsReplacesTakesOffAndClearsRanges) {
  const Marks marks{40, 30};
  const std::vector<CycleRange> kept = {range(1, 4, 2), range(32, 47, 8.5, true)};
  const struct {
    const char* line;
    std::vector<CycleRange> want;
  } cases[] = {
      {"cycle 10 20 8.5", {range(1, 4, 2), range(32, 47, 8.5, true), range(10, 20, 8.5)}},
      // The same ends, in either order: the range in its place, turning as now asked.
      {"cycle 47 32 0.25", {range(1, 4, 2), range(32, 47, 0.25)}},
      {"CYCLE 1 4 1000 Reverse", {range(1, 4, 1000, true), range(32, 47, 8.5, true)}},
      // Entries left out are colours A and B, the lower first.
      {"cycle 3 reverse", {range(1, 4, 2), range(32, 47, 8.5, true), range(30, 40, 3, true)}},
      {"cycle 4 1 off", {range(32, 47, 8.5, true)}},
      {"cycle clear", {}},
  };
  for (const auto& c : cases) {
    std::vector<CycleRange> ranges = kept;
    bool blend = false;
    const vga::Result<Outcome> outcome = run_on(c.line, ranges, blend, &marks);
    ASSERT_TRUE(outcome) << c.line << ": " << outcome.failure().reason;
    EXPECT_EQ(outcome->kind, Outcome::Kind::done) << c.line;
    EXPECT_EQ(ranges, c.want) << c.line;
    EXPECT_FALSE(blend) << c.line;
  }
}

TEST(PaletteOps, CycleAloneListsTheRangesAndBlendSetsTheFade) {
  std::vector<CycleRange> ranges = {range(1, 4, 2), range(32, 47, 8.5, true)};
  ranges.push_back({.first = 5, .last = 9, .steps_per_second = 0, .reverse = false, .on = false});
  bool blend = false;
  const vga::Result<Outcome> listed = run_on("cycle", ranges, blend, nullptr);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->kind, Outcome::Kind::listing);
  EXPECT_EQ(listed->lines, (std::vector<std::string>{"1-4 at 2 steps a second",
                                                     "32-47 at 8.5 steps a second reverse",
                                                     "5-9 at 0 steps a second (off)"}));
  std::vector<CycleRange> none;
  EXPECT_EQ(run_on("cycle", none, blend, nullptr)->lines,
            std::vector<std::string>{"no cycling ranges"});
  ASSERT_TRUE(run_on("blend on", ranges, blend, nullptr));
  EXPECT_TRUE(blend);
  ASSERT_TRUE(run_on("blend OFF", ranges, blend, nullptr));
  EXPECT_FALSE(blend);
  EXPECT_EQ(ranges.size(), 3u);
}

TEST(PaletteOps, CycleRefusalsSayWhyAndChangeNothing) {
  const Marks editor{10, 20};
  const Marks same{10, 10};
  std::vector<CycleRange> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(range(2 * i, 2 * i + 1, 1));
  const std::vector<CycleRange> one = {range(1, 4, 2)};
  const struct {
    const char* line;
    const Marks* marks;
    const std::vector<CycleRange>& ranges;
    const char* message;
  } cases[] = {
      {"cycle 1 2 0", &editor, one, "a RATE is steps a second, above 0, at most 1000"},
      {"cycle 1 2 1000.5", &editor, one, "a RATE is steps a second, above 0, at most 1000"},
      {"cycle 1 2 fast", &editor, one, "a RATE is steps a second, above 0, at most 1000"},
      {"cycle 1 2 -3", &editor, one, "a RATE is steps a second, above 0, at most 1000"},
      {"cycle 5 5 2", &editor, one, "a range holds two entries or more"},
      {"cycle 2", &same, one, "a range holds two entries or more"},
      {"cycle 1 256 2", &editor, one, "an entry is 0..255"},
      {"cycle 1 2 3 4", &editor, one,
       "usage: cycle [N M] RATE [reverse], cycle [N M] off, cycle clear"},
      {"cycle 1 2 off reverse", &editor, one,
       "usage: cycle [N M] RATE [reverse], cycle [N M] off, cycle clear"},
      {"cycle reverse", &editor, one,
       "usage: cycle [N M] RATE [reverse], cycle [N M] off, cycle clear"},
      {"cycle 4 off", &editor, one,
       "usage: cycle [N M] RATE [reverse], cycle [N M] off, cycle clear"},
      {"cycle 2 4 off", &editor, one, "no range 2-4 to take off: cycle lists them"},
      {"cycle 40 41 2", &editor, sixteen, "16 ranges at most: take one off first"},
      {"cycle 2", nullptr, one, "give the entries here: cycle [N M] RATE|off [reverse]"},
      {"blend", &editor, one, "usage: blend on|off"},
      {"blend maybe", &editor, one, "usage: blend on|off"},
  };
  for (const auto& c : cases) {
    std::vector<CycleRange> ranges = c.ranges;
    bool blend = true;
    const vga::Result<Outcome> outcome = run_on(c.line, ranges, blend, c.marks);
    ASSERT_FALSE(outcome) << c.line;
    EXPECT_EQ(outcome.failure().reason, c.message) << c.line;
    EXPECT_EQ(ranges, c.ranges) << c.line;
    EXPECT_TRUE(blend) << c.line;
  }
  // A range past the last of fewer colours; a palette that keeps no ranges, in words.
  std::vector<CycleRange> ranges;
  bool blend = false;
  EXPECT_EQ(run_on("cycle 1 16 2", ranges, blend, nullptr, 16).failure().reason,
            "an entry is 0..15");
  std::vector<RGB_color> table = numbered();
  EXPECT_EQ(palette_ops::run("cycle 1 4 2", {table, 63}, nullptr).failure().reason,
            "this palette keeps no cycling ranges");
  EXPECT_EQ(palette_ops::run("blend on", {table, 63}, nullptr).failure().reason,
            "this palette keeps no cycling, so no blend");
  // The words alone are judged without the ranges, as tbpconv reads its commands first.
  EXPECT_TRUE(palette_ops::parsed("cycle 1 4 2 reverse", {table, 63}, nullptr));
  EXPECT_FALSE(palette_ops::parsed("cycle 1 4 x", {table, 63}, nullptr));
}

// Whether `after` shows every entry e of `before` at moved_to[e], each entry once: a picture
// whose pixels take moved_to looks as it did.
void expect_same_look(const std::vector<RGB_color>& before, const std::vector<RGB_color>& after,
                      const std::vector<int>& moved_to, const std::string& line) {
  ASSERT_EQ(moved_to.size(), before.size()) << line;
  std::vector<bool> taken(before.size());
  for (std::size_t e = 0; e < before.size(); ++e) {
    const auto to = std::size_t(moved_to[e]);
    ASSERT_LT(to, after.size()) << line;
    EXPECT_FALSE(taken[to]) << line << ": entry " << to << " taken twice";
    taken[to] = true;
    EXPECT_EQ(rgbs({after[to]}), rgbs({before[e]})) << line << ": entry " << e;
  }
}

TEST(PaletteOps, ReordersThatKeepThePictureSayWhereEachEntryWent) {
  // Greys 40, 10, 63, 0 in entries 0..3: by lightness 3, 1, 0, 2.
  std::vector<RGB_color> greys = numbered(8);
  const std::uint8_t levels[4] = {40, 10, 63, 0};
  for (std::size_t i = 0; i < 4; ++i) greys[i] = {levels[i], levels[i], levels[i]};
  const Marks marks{1, 3};
  const struct {
    const char* line;
    const char* plain;  // the command that reorders the colours alike
    std::vector<int> moved_to;
  } cases[] = {
      {"xsort 0 3 light", "sort 0 3 light", {2, 1, 3, 0, 4, 5, 6, 7}},
      {"xreverse 2 5", "reverse 2 5", {0, 1, 5, 4, 3, 2, 6, 7}},
      {"xreverse", "reverse", {0, 3, 2, 1, 4, 5, 6, 7}},
      {"xswap 6 1", "swap 6 1", {0, 6, 2, 3, 4, 5, 1, 7}},
  };
  for (const auto& c : cases) {
    std::vector<RGB_color> table = greys, plain = greys;
    const vga::Result<Outcome> outcome = run(c.line, table, &marks);
    ASSERT_TRUE(outcome) << c.line << ": " << outcome.failure().reason;
    EXPECT_EQ(outcome->moved_to, c.moved_to) << c.line;
    ASSERT_TRUE(run(c.plain, plain, &marks)) << c.plain;
    EXPECT_EQ(rgbs(table), rgbs(plain)) << c.line;
    expect_same_look(greys, table, outcome->moved_to, c.line);
  }
  // The plain commands say nothing of where the entries went.
  std::vector<RGB_color> table = greys;
  EXPECT_TRUE(run("reverse 2 5", table, &marks)->moved_to.empty());
}

TEST(PaletteOps, ARangeWhoseEntriesMoveTogetherMovesWithThem) {
  const std::vector<CycleRange> before = {range(2, 5, 2), range(3, 4, 1, true), range(0, 3, 4),
                                          range(6, 8, 5)};
  const struct {
    const char* line;
    std::vector<CycleRange> want;
  } cases[] = {
      // 2..5 turned end to end: a range over all of it, or inside it, turns the other way; one
      // half in, half out is left as it is, one outside too.
      {"xreverse 2 5",
       {range(2, 5, 2, true), range(3, 4, 1, false), range(0, 3, 4), range(6, 8, 5)}},
      // Swapping the ends of 6..8 turns that range end to end; 2 and 9 swapped moves none whole.
      {"xswap 6 8", {range(2, 5, 2), range(3, 4, 1, true), range(0, 3, 4), range(6, 8, 5, true)}},
      {"xswap 2 9", before},
  };
  for (const auto& c : cases) {
    std::vector<CycleRange> ranges = before;
    bool blend = false;
    std::vector<RGB_color> table = numbered();
    ASSERT_TRUE(palette_ops::run(c.line, {table, 63, nullptr, &ranges, &blend}, nullptr)) << c.line;
    EXPECT_EQ(ranges, c.want) << c.line;
  }
  // A block moved up by a sort keeps its range's direction and takes its new ends: greys 63, 62
  // then 0..9 sorted by lightness put entries 0 and 1 last, 10 and 11.
  std::vector<RGB_color> table = numbered(12);
  for (std::size_t i = 0; i < 12; ++i) {
    const auto v = std::uint8_t(i < 2 ? 62 + i : i - 2);
    table[i] = {v, v, v};
  }
  std::vector<CycleRange> ranges = {range(0, 1, 3)};
  bool blend = false;
  ASSERT_TRUE(palette_ops::run("xsort 0 11 light", {table, 63, nullptr, &ranges, &blend}, nullptr));
  EXPECT_EQ(ranges, (std::vector<CycleRange>{range(10, 11, 3)}));
}

}  // namespace
