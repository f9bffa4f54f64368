// tbpconv --simulate, --check and --do separate: what colour-vision deficiencies see of a
// palette. The distances were worked out apart from the kit by a python3 script of the same
// definition in doubles (sRGB decoded, the severity-1 matrix, clipped, OKLab):
//   c04020 608000  normal 0.22054  deutan 0.00514      808080 808081  normal 0.00153
// and every other pair of the palette below at least 0.05358 apart for every eye.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/png_out.h"
#include "tests/tbpconv_test_util.h"

namespace {

using tbpconv_test::Outcome;
using tbpconv_test::Scratch;
using tbpconv_test::tbpconv_run;

const std::string kPalette = "c04020\n608000\n808080\n808081\n2040c0\n";

// An indexed PNG of these entries (its own colours do not matter: the pixels are entries).
std::string png_of(const std::vector<std::uint8_t>& pixels, int width, int height) {
  const std::vector<std::array<std::uint8_t, 3>> table(5, {0, 0, 0});
  return *vga::encode_png_indexed(pixels, width, height, table, 1, 1);
}

TEST(TbpconvCheck, ListsTheConfusedPairsAndDuplicatesWorstFirst) {
  Scratch dir;
  Scratch::write("p.hex", kPalette);
  const Outcome found = tbpconv_run({"--check", "p.hex"});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.err, "");
  EXPECT_EQ(found.out,
            "duplicate    2 #808080    3 #808081  normal 0.002\n"
            "deutan       0 #c04020    1 #608000  normal 0.221  seen 0.005\n"
            "summary: 5 entries, 10 pairs: protan 0, deutan 1, tritan 0, duplicates 1\n");
  // --strict: a finding is status 3, none is 0.
  EXPECT_EQ(tbpconv_run({"--check", "p.hex", "--strict"}).status, 3);
  Scratch::write("apart.hex", "c04020\n2040c0\n");
  const Outcome clean = tbpconv_run({"--strict", "--check", "apart.hex"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "summary: 2 entries, 1 pair: protan 0, deutan 0, tritan 0, duplicates 0\n");
}

TEST(TbpconvCheck, WithAPictureNamesOnlyEntriesThatTouch) {
  Scratch dir;
  Scratch::write("p.hex", kPalette);
  // The red (0) and the green (1) only meet across a corner; the greys 2 and 3 side by side.
  //   0 4 2
  //   4 1 3
  Scratch::write("pic.png", png_of({0, 4, 2, 4, 1, 3}, 3, 2));
  const Outcome found = tbpconv_run({"--check", "p.hex", "--picture", "pic.png"});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out,
            "duplicate    2 #808080    3 #808081  normal 0.002\n"
            "summary: 5 entries, 5 pairs that touch in the picture: protan 0, deutan 0, tritan 0, "
            "duplicates 1\n");
  // The pairs that touch: 0-4, 2-4, 1-4, 1-3, 2-3.
}

TEST(TbpconvCheck, RefusesWhatDoesNotGoWithIt) {
  Scratch dir;
  Scratch::write("p.hex", kPalette);
  Scratch::write("rgb.png", *vga::encode_png_rgb(std::vector<std::uint8_t>(3, 0), 1, 1));
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err_starts;
  } cases[] = {
      {{"--check", "p.hex", "out.hex"},
       2,
       "tbpconv: --check reads only PALETTE; unexpected argument 'out.hex'"},
      {{"--strict", "p.hex", "out.hex"}, 2, "tbpconv: --strict goes with --check PALETTE"},
      {{"--severity", "0.5", "p.hex", "out.hex"},
       2,
       "tbpconv: --severity goes with --simulate or --check"},
      {{"--picture", "rgb.png", "p.hex", "out.hex"},
       2,
       "tbpconv: --picture goes with --check, or with --do for separate"},
      {{"--check", "p.hex", "--do", "grey 0 1"}, 2, "tbpconv: --check looks at a palette"},
      {{"--severity", "1.5", "--check", "p.hex"}, 2, "tbpconv: option '--severity'"},
      {{"--check", "p.hex", "--picture", "rgb.png"},
       1,
       "tbpconv: rgb.png: cannot read: it is a true-colour picture"},
  };
  for (const auto& c : cases) {
    const Outcome refused = tbpconv_run(c.args);
    EXPECT_EQ(refused.status, c.status) << c.args[0];
    EXPECT_EQ(refused.err.substr(0, c.err_starts.size()), c.err_starts) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_FALSE(dir.files().contains("out.hex"));
}

// Worked by hand from the python script's seen colours: a six-bit level v is the 8-bit
// (v * 255 + 31) / 63, seen, and back to round(x * 63 / 255).
TEST(TbpconvSimulate, WritesThePaletteAsSeenAtItsOwnDepth) {
  Scratch dir;
  const struct {
    std::vector<std::string> args;
    std::string in, want;
  } cases[] = {
      // protan: 255 0 0 -> 109 95 0 = 26.93 23.47 0 -> 27 23 0; 0 255 0 -> 255 229 0 = 63 56.58
      // 0 -> 63 57 0; 130 65 194 -> 0 97 198 = 0 23.96 48.92 -> 0 24 49.
      {{"--simulate", "protan", "--from", "vga", "--to", "vga", "in", "out"},
       {63, 0, 0, 0, 63, 0, 32, 16, 48},
       {27, 23, 0, 63, 57, 0, 0, 24, 49}},
      // An 8-bit palette stays 8-bit: tritan of ff0000 and 20a0e0.
      {{"--simulate", "tritan", "in.hex", "out.hex"}, "ff0000\n20a0e0\n", "ff000f\n00b0b6\n"},
      // Severity 0 is normal vision.
      {{"--simulate", "deutan", "--severity", "0", "in.hex", "out.hex"}, "c04020\n", "c04020\n"},
  };
  for (const auto& c : cases) {
    const std::string in = c.args[c.args.size() - 2], out = c.args.back();
    Scratch::write(in, c.in);
    const Outcome done = tbpconv_run(c.args);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(Scratch::read(out), c.want) << c.args[1];
  }
}

TEST(TbpconvSeparate, TakesThePairsApartOnTheWayAndSaysWhatItCouldNot) {
  Scratch dir;
  Scratch::write("p.hex", kPalette);
  const Outcome done = tbpconv_run({"--do", "separate 0.02", "p.hex", "out.hex"});
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(tbpconv_run({"--check", "out.hex", "--strict"}).status, 0);
  // The blue is in no pair: it stays.
  EXPECT_EQ(Scratch::read("out.hex").substr(28), "2040c0\n");
  // With the picture where only the greys touch, the red and the green stay too.
  Scratch::write("pic.png", png_of({0, 4, 2, 4, 1, 3}, 3, 2));
  ASSERT_EQ(tbpconv_run({"--picture", "pic.png", "--do", "separate", "p.hex", "pic.hex"}).status,
            0);
  EXPECT_EQ(Scratch::read("pic.hex").substr(0, 14), "c04020\n608000\n");
  EXPECT_NE(Scratch::read("pic.hex"), kPalette);
  const Outcome far = tbpconv_run({"--do", "separate 0 1 0.2", "p.hex", "far.hex"});
  EXPECT_EQ(far.status, 0);
  EXPECT_EQ(far.err,
            "tbpconv: p.hex: note: 'separate 0 1 0.2': 1 pair is still closer than 0.200 to some "
            "eye, the worst entries 0 and 1 at 0.005\n");
}

// Two crowds from the README's pictures, through the palettes --colors makes of them: the random
// walk's trail (107 touching pairs named, most of them near duplicates, where every move that
// takes the worst pair apart brings another closer, so separate trades), and the editor's
// screen, where a yellow-green is hemmed in between a yellow and a green (it moves and pushes
// the green on). Nothing is left for the check to name.
TEST(TbpconvSeparate, TakesCrowdsOfCloseColoursApart) {
  for (const char* name : {"driftwalk", "tintbench"}) {
    Scratch dir;
    const std::string picture = std::string(KIT_SOURCE_DIR) + "/docs/images/" + name + ".png";
    ASSERT_EQ(tbpconv_run({"--colors", "256", picture, "p.gpl"}).status, 0);
    ASSERT_EQ(tbpconv_run({"--remap", "p.gpl", picture, "p.png"}).status, 0);
    ASSERT_EQ(tbpconv_run({"--check", "p.gpl", "--picture", "p.png", "--strict"}).status, 3);
    const Outcome done =
        tbpconv_run({"--picture", "p.png", "--do", "separate", "p.gpl", "apart.gpl"});
    EXPECT_EQ(done.status, 0) << name;
    EXPECT_EQ(done.err, "") << name;
    EXPECT_EQ(tbpconv_run({"--check", "apart.gpl", "--picture", "p.png", "--strict"}).status, 0)
        << name;
  }
}

}  // namespace
