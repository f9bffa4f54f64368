// Which entries a colour-vision deficiency confuses, and separate, which takes them apart. The
// expected distances were worked out apart from the kit by a python3 script of the same
// definition in doubles: each 8-bit level decoded by the sRGB curve, Machado, Oliveira and
// Fernandes' severity-1 matrix, each channel clipped to 0..1, then Ottosson's OKLab, e.g.
//   c04020 608000  normal 0.22054  protan 0.10657  deutan 0.00514  tritan 0.23735
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "colour/vision_check.h"
#include "machine/levels.h"
#include "palette_ops/palette_ops.h"

namespace {

using vga::Rgb8;
using vga::Vision;

constexpr Rgb8 hex(unsigned rgb) {
  return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
}

TEST(VisionCheck, NamesWhatItsDefinitionNamesAndNothingElse) {
  const struct {
    const char* what;
    Rgb8 x, y;
    bool named;
    Vision vision;
    float normal, seen;  // from the python script
  } cases[] = {
      {"a red and a green deuteranopia merges", hex(0xc04020), hex(0x608000), true, Vision::deutan,
       0.22054f, 0.00514f},
      {"a blue and a purple protanopia merges", hex(0x002060), hex(0x600060), true, Vision::protan,
       0.17181f, 0.00594f},
      {"a crimson and an orange tritanopia merges", hex(0xe00060), hex(0xe04000), true,
       Vision::tritan, 0.11292f, 0.00405f},
      {"a near duplicate", hex(0x808080), hex(0x808081), true, Vision::normal, 0.00153f, 0.00153f},
      {"an exact duplicate", hex(0x102030), hex(0x102030), true, Vision::normal, 0, 0},
      // deutan 0.04848: closer, but still told apart.
      {"a pair every eye tells apart", hex(0xa03020), hex(0x906020), false, Vision::normal, 0, 0},
      // 0.02688 for everyone: close already in normal vision, as a ramp's steps are.
      {"two near greys", hex(0x808080), hex(0x888888), false, Vision::normal, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<Rgb8> colours = {c.x, c.y};
    const std::vector<vga::Finding> found = vga::vision_findings(colours, nullptr);
    ASSERT_EQ(found.size(), c.named ? 1u : 0u) << c.what;
    if (!c.named) continue;
    EXPECT_EQ(found[0].vision, c.vision) << c.what;
    EXPECT_EQ(found[0].first, 0) << c.what;
    EXPECT_EQ(found[0].second, 1) << c.what;
    EXPECT_NEAR(found[0].normal, c.normal, 0.0002f) << c.what;
    EXPECT_NEAR(found[0].seen, c.seen, 0.0002f) << c.what;
  }
}

// Worst first: the smallest distance as seen, whatever kind of finding it is.
TEST(VisionCheck, FindingsComeWorstFirst) {
  const std::vector<Rgb8> colours = {hex(0xc04020), hex(0x608000), hex(0x808080),
                                     hex(0x808081), hex(0xe00060), hex(0xe04000)};
  const std::vector<vga::Finding> found = vga::vision_findings(colours, nullptr);
  ASSERT_EQ(found.size(), 3u);
  // 0.00153, then tritan 0.00405, then deutan 0.00514.
  EXPECT_EQ(found[0].vision, Vision::normal);
  EXPECT_EQ(found[1].vision, Vision::tritan);
  EXPECT_EQ(found[1].first, 4);
  EXPECT_EQ(found[2].vision, Vision::deutan);
  EXPECT_EQ(found[2].second, 1);
}

// Entries 0 and 1 merge for deuteranopia, 2 and 3 are the same grey, 4 (yellow) is apart from
// all; in these pictures only some of them stand side by side (4-neighbours: a corner is not a
// side).
TEST(VisionCheck, WithAPictureOnlyPairsThatTouchCount) {
  const std::vector<Rgb8> colours = {hex(0xc04020), hex(0x608000), hex(0x808080), hex(0x808080),
                                     hex(0xffff00)};
  const struct {
    const char* what;
    int width, height;
    std::vector<std::uint8_t> pixels;
    std::size_t findings;
  } cases[] = {
      {"0 and 1, and 2 and 3, only across a corner", 2, 2, {0, 2, 3, 1}, 0},
      {"0 beside 1 in a row", 3, 1, {2, 0, 1}, 1},
      {"0 above 1, 2 above 3", 2, 2, {0, 2, 1, 3}, 2},
      {"each pair with yellow between", 3, 3, {0, 4, 1, 4, 4, 4, 3, 4, 2}, 0},
  };
  for (const auto& c : cases) {
    const vga::Touching touching(c.pixels, c.width, c.height);
    EXPECT_EQ(vga::vision_findings(colours, &touching).size(), c.findings) << c.what;
  }
}

// A table of 8-bit colours as separate takes them.
std::vector<RGB_color> table_of(const std::vector<Rgb8>& colours) {
  std::vector<RGB_color> table;
  for (const Rgb8& c : colours) table.push_back({c[0], c[1], c[2]});
  return table;
}

std::vector<Rgb8> colours_of(const std::vector<RGB_color>& table) {
  std::vector<Rgb8> colours;
  for (const RGB_color& c : table) colours.push_back({c.red, c.green, c.blue});
  return colours;
}

bool on_six_bit_levels(const RGB_color& c) {
  const auto level = [](std::uint8_t v) { return vga::dac_to_8bit(vga::dac_from_8bit(v)) == v; };
  return level(c.red) && level(c.green) && level(c.blue);
}

// Entries 0..1, 2..3 and 4..5 are each a pair the check names; 6 is apart from all of them.
const std::vector<Rgb8> kConfused = {hex(0xc04020), hex(0x608000), hex(0x002060), hex(0x600060),
                                     hex(0x808080), hex(0x808080), hex(0xffff00)};

TEST(Separate, TakesEveryNamedPairApartUnderAllThreeAndLeavesTheRest) {
  for (const float apart : {0.02f, 0.03f}) {
    std::vector<RGB_color> table = table_of(kConfused);
    const std::string line = "separate " + std::to_string(apart).substr(0, 4);
    const vga::Result<palette_ops::Outcome> outcome = palette_ops::run(line, {table, 255}, nullptr);
    ASSERT_TRUE(outcome.ok()) << outcome.failure().reason;
    EXPECT_EQ(outcome->message, "") << line;
    const std::vector<Rgb8> after = colours_of(table);
    const vga::Seer seer;
    for (int pair = 0; pair < 3; ++pair) {
      const auto x = std::size_t(2 * pair), y = x + 1;
      EXPECT_GE(vga::least_deficient_distance(seer(after[x]), seer(after[y])), apart)
          << line << " pair " << pair;
      // One end of each moves, the other keeps its colour.
      EXPECT_EQ((after[x] == kConfused[x]) + (after[y] == kConfused[y]), 1) << line << pair;
    }
    EXPECT_EQ(after[6], kConfused[6]) << line;
    if (apart == 0.02f) {
      EXPECT_TRUE(vga::vision_findings(after, nullptr).empty());
    }
  }
}

TEST(Separate, MovesAColourOntoSixBitLevelsAndLittle) {
  std::vector<RGB_color> table = table_of(kConfused);
  ASSERT_TRUE(palette_ops::run("separate", {table, 255}, nullptr).ok());
  const vga::Seer seer;
  for (std::size_t at = 0; at < table.size(); ++at) {
    const Rgb8 now{table[at].red, table[at].green, table[at].blue};
    if (now == kConfused[at]) continue;
    EXPECT_TRUE(on_six_bit_levels(table[at])) << at;
    EXPECT_LT(vga::seen_distance(seer(now), seer(kConfused[at]), Vision::normal), 0.05f) << at;
  }
}

TEST(Separate, TakesOnlyThePairsInItsRangeAndThoseThatTouch) {
  // Entries 0..3 only: the greys 4 and 5 stay the same.
  std::vector<RGB_color> ranged = table_of(kConfused);
  ASSERT_TRUE(palette_ops::run("separate 3 0", {ranged, 255}, nullptr).ok());
  EXPECT_EQ(colours_of(ranged)[4], kConfused[4]);
  EXPECT_EQ(colours_of(ranged)[5], kConfused[5]);
  EXPECT_NE(colours_of(ranged), kConfused);
  // A picture in which only 2 and 3 touch: 0, 1, 4 and 5 keep their colours.
  const std::vector<std::uint8_t> pixels = {0, 6, 1, 6, 4, 6, 5, 2, 3, 6};
  const vga::Touching touching(pixels, 10, 1);
  std::vector<RGB_color> pictured = table_of(kConfused);
  ASSERT_TRUE(palette_ops::run("separate", {pictured, 255, &touching}, nullptr).ok());
  const std::vector<Rgb8> after = colours_of(pictured);
  for (const std::size_t kept : {0u, 1u, 4u, 5u, 6u}) EXPECT_EQ(after[kept], kConfused[kept]);
  EXPECT_TRUE(after[2] != kConfused[2] || after[3] != kConfused[3]);
}

TEST(Separate, SaysWhatItCouldNotDoAndReadsItsWords) {
  // 0.2 apart is past any small move of the red and the green: nothing moves, and it says so.
  std::vector<RGB_color> table = table_of(kConfused);
  const vga::Result<palette_ops::Outcome> far =
      palette_ops::run("separate 0 1 0.2", {table, 255}, nullptr);
  ASSERT_TRUE(far.ok());
  EXPECT_EQ(far->message,
            "1 pair is still closer than 0.200 to some eye, the worst entries 0 and 1 at 0.005");
  EXPECT_EQ(colours_of(table), kConfused);
  const struct {
    const char* line;
    const char* refusal;
  } refused[] = {
      {"separate 0.5", "separate takes a distance in OKLab 0.001..0.2, such as 0.02"},
      {"separate -0.02", "separate takes a distance in OKLab 0.001..0.2, such as 0.02"},
      {"separate 1e-2", "separate takes a distance in OKLab 0.001..0.2, such as 0.02"},
      {"separate 0 9", "an entry is 0..6"},
      {"separate 0 1 2 0.02", "usage: separate [N M] [D]"},
  };
  for (const auto& r : refused) {
    const vga::Result<palette_ops::Outcome> outcome =
        palette_ops::run(r.line, {table, 255}, nullptr);
    ASSERT_FALSE(outcome.ok()) << r.line;
    EXPECT_EQ(outcome.failure().reason, r.refusal) << r.line;
  }
  // In the editor the entries left out are colours A and B, as for every other command.
  const palette_ops::Marks none;
  EXPECT_EQ(palette_ops::run("separate", {table, 255}, &none).failure().reason,
            "choose colours A and B first, or give the entries: separate [N M] [D]");
}

}  // namespace
