// tbpconv --do: palette commands on the way from IN to OUT, on the palette's own colours at
// its own depth, with the bytes they give worked out by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tbpconv_test_util.h"

namespace {

using tbpconv_test::Outcome;
using tbpconv_test::Scratch;
using tbpconv_test::tbpconv_run;

struct Entry {
  int index, red, green, blue;
};

// A .tbp's planar bytes (all reds, then greens, then blues): these entries, the rest black.
std::string tbp_with(const std::vector<Entry>& entries) {
  std::string bytes(768, '\0');
  for (const Entry& e : entries) {
    bytes[std::size_t(e.index)] = char(e.red);
    bytes[std::size_t(256 + e.index)] = char(e.green);
    bytes[std::size_t(512 + e.index)] = char(e.blue);
  }
  return bytes;
}

TEST(TbpconvDo, CommandsChangeASixBitPaletteInTheOrderGiven) {
  const struct {
    std::vector<std::string> commands;
    std::vector<Entry> want;
  } cases[] = {
      // 63 * i / 4 = 15.75, 31.5, 47.25 rounded half up; 32 * i / 4; 4 * i / 4.
      {{"ramp 44 40 rgb"},
       {{40, 0, 0, 0},
        {41, 16, 8, 1},
        {42, 32, 16, 2},
        {43, 47, 24, 3},
        {44, 63, 32, 4},
        {7, 9, 9, 9}}},
      // #3F2A10: round(63 * 63 / 255) = 16, round(42 * 63 / 255) = 10, round(16 * 63 / 255) = 4.
      {{"set 1 #3F2A10"}, {{1, 16, 10, 4}, {7, 9, 9, 9}, {44, 63, 32, 4}}},
      {{"set 2 63 63 63", "copy 2 3"},
       {{2, 63, 63, 63}, {3, 63, 63, 63}, {7, 9, 9, 9}, {44, 63, 32, 4}}},
      {{"copy 2 3", "set 2 63 63 63"}, {{2, 63, 63, 63}, {7, 9, 9, 9}, {44, 63, 32, 4}}},
      {{"swap 7 44"}, {{7, 63, 32, 4}, {44, 9, 9, 9}}},
  };
  for (const auto& c : cases) {
    Scratch dir;
    dir.write("in.tbp", tbp_with({{7, 9, 9, 9}, {44, 63, 32, 4}}));
    std::vector<std::string> args;
    for (const std::string& command : c.commands) {
      args.push_back("--do");
      args.push_back(command);
    }
    args.push_back("in.tbp");
    args.push_back("out.tbp");
    const Outcome result = tbpconv_run(args);
    ASSERT_EQ(result.status, 0) << c.commands[0] << ": " << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(dir.read("out.tbp"), tbp_with(c.want)) << c.commands[0];
  }
}

TEST(TbpconvDo, AnEightBitPaletteKeepsItsDepthCountAndNames) {
  Scratch dir;
  dir.write("five.gpl",
            "GIMP Palette\nName: five\n#\n0 0 0 Black\n1 1 1 b\n2 2 2 c\n3 3 3 d\n"
            "255 128 4 Orange\n");
  // At 8 bits: 255 * i / 4 = 63.75, 127.5, 191.25; 128 * i / 4; 4 * i / 4.
  const Outcome result = tbpconv_run({"--do", "ramp 0 4 rgb", "five.gpl", "-", "--to", "gpl"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "GIMP Palette\nName: five\nColumns: 16\n#\n"
            "  0   0   0\tBlack\n"
            " 64  32   1\tb\n"
            "128  64   2\tc\n"
            "191  96   3\td\n"
            "255 128   4\tOrange\n");
  // A level of the palette's depth, and a hex colour as it is.
  const Outcome set = tbpconv_run(
      {"--do", "set 1 200 100 0", "--do", "set 2 #3F2A10", "five.gpl", "-", "--to", "hex"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "000000\nc86400\n3f2a10\n030303\nff8004\n");
}

// --depth snaps after --do, at the palette's own depth: 8-bit 64 in 3 bits is 73 (9 away; 36
// is 28), 200 is 182; in a .tbp six-bit 40 (162 in 8 bits) is 146 in 3 bits, six-bit 36.
TEST(TbpconvDo, DepthSnapsWhatTheCommandsMade) {
  Scratch dir;
  dir.write("two.hex", "000000\nffffff\n");
  const Outcome eight =
      tbpconv_run({"--do", "set 1 64 200 255", "--depth", "3", "two.hex", "-", "--to", "hex"});
  ASSERT_EQ(eight.status, 0) << eight.err;
  EXPECT_EQ(eight.out, "000000\n49b6ff\n");
  dir.write("in.tbp", tbp_with({{5, 40, 63, 1}}));
  const Outcome six = tbpconv_run({"--depth", "3", "in.tbp", "out.tbp"});
  ASSERT_EQ(six.status, 0) << six.err;
  EXPECT_EQ(dir.read("out.tbp"), tbp_with({{5, 36, 63, 0}}));
  const Outcome refused = tbpconv_run({"--depth", "4", "--check", "in.tbp"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "tbpconv: --depth snaps the palette written; it takes no --check, --cycle or --remap\n"
            "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\n"
            "Try 'tbpconv --help'.\n");
}

TEST(TbpconvDo, RefusalsAreToldAsTheConvertersAndLeaveOutAlone) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--do", "rmap 1 2 oklab", "in.tbp", "out.tbp"},
       2,
       "tbpconv: option '--do' 'rmap 1 2 oklab': unknown command 'rmap': try help\n"
       "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\n"
       "Try 'tbpconv --help'.\n"},
      {{"--do", "ramp 1 2", "in.tbp", "out.tbp"},
       2,
       "tbpconv: option '--do' 'ramp 1 2': ramp needs rgb, hsv or oklab\n"
       "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\n"
       "Try 'tbpconv --help'.\n"},
      {{"--do", "a #FFFFFF", "in.tbp", "out.tbp"},
       2,
       "tbpconv: option '--do' 'a #FFFFFF': a sets a colour of the editor's; here say set N "
       "COLOUR\n"
       "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\n"
       "Try 'tbpconv --help'.\n"},
      {{"--do", "reverse 0 9", "--do", "set 1 64 0 0", "in.tbp", "out.tbp"},
       1,
       "tbpconv: cannot do 'set 1 64 0 0': a value is 0..63 or #rrggbb\n"},
      {{"--do", "set 3 #000000", "three.hex", "out.tbp"},
       1,
       "tbpconv: cannot do 'set 3 #000000': an entry is 0..2\n"},
  };
  for (const auto& c : cases) {
    Scratch dir;
    dir.write("in.tbp", std::string(768, '\0'));
    dir.write("three.hex", "000000\nffffff\n808080\n");
    const Outcome result = tbpconv_run(c.args);
    EXPECT_EQ(result.status, c.status) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(dir.files(), (std::set<std::string>{"in.tbp", "three.hex"})) << c.err;
  }
}

TEST(TbpconvDo, HelpListsTheCommands) {
  const Outcome result = tbpconv_run({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const char* item :
       {"\n  --do CMD ", "\n  ramp [N M] rgb|hsv|oklab", "\n  sort [N M] ", "\n  set N COLOUR "}) {
    EXPECT_NE(result.out.find(item), std::string::npos) << item;
  }
}

}  // namespace
