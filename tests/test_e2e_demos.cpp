// The built demos, run headless as a user would, checked through their dumps and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/kit_test.h"

namespace {

struct Outcome {
  int status;
  std::string err;
};

Outcome run(const kit_test::ScratchDir& dir, const std::string& command) {
  const std::string full = command + " 2>stderr.txt >stdout.txt";
  const int raw = std::system(full.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stderr.txt")};
}

std::string bin(const char* program) {
  return std::string(KIT_BINARY_DIR) + "/bin/" + program;
}

std::string grey_ramp() {
  return kit_test::planar_palette([](int i) {
    const auto v = std::uint8_t(i / 4);
    return RGB_color{v, v, v};
  });
}

TEST(EndToEnd, WavedropDumpAfterTwoPassesAndAHalf) {
  kit_test::ScratchDir dir;
  dir.write("grey.tbp", grey_ramp());
  // Passes end their pause at 10.01 and 20.02 ms; at 25 ms the third pass has drawn its row
  // and waits before its rotation.
  dir.write("s.txt", "wait 25\ndump d.bin\nshot s.png\n");
  const Outcome r = run(dir, bin("wavedrop") + " --headless s.txt grey");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string d = dir.read("d.bin");
  ASSERT_EQ(d.size(), 64769u);
  for (int row = 0; row < 200; ++row) {
    const int phase = 3 - row;
    for (int x = 0; x < 320; ++x) {
      int want = 0;
      if (phase >= 1) {
        const int start = 32 + int(std::lround(32 * std::sin(5 * phase * M_PI / 180)));
        if (x >= start && x < start + 254) want = x - start + 1;
      }
      ASSERT_EQ(std::uint8_t(d[row * 320 + x]), want) << row << "," << x;
    }
  }
  for (int i = 1; i <= 254; ++i) {  // two rotations so far
    EXPECT_EQ(int(d[64000 + 3 * i]), (1 + (i - 1 + 2) % 254) / 4) << i;
  }
  EXPECT_EQ(d[64000 + 3 * 255], 63);
  EXPECT_EQ(d[64768], 0x13);
  EXPECT_EQ(dir.read("s.png").substr(1, 3), "PNG");
}

// The option rules themselves are in test_options.cpp.
TEST(EndToEnd, DemosRefuseBadStartsInWords) {
  kit_test::ScratchDir dir;
  dir.write("ok.txt", "wait 1\n");
  dir.write("bad.txt", "wait 1\n\n# fine\njump 3\n");
  std::string ten_waits;
  for (int i = 0; i < 10; ++i) ten_waits += "wait 999999999999\n";
  dir.write("long.txt", ten_waits);
  // What a script holds is quoted with its control characters escaped, never raw.
  dir.write("esc.txt", std::string("\x1b[2Jju\0mp\n", 10));
  dir.write("pic.txt", "wait 1\npicture p.png\n");
  std::string rgb_pcx(128, '\0');  // 8 bits in three planes: a picture of RGB colours
  rgb_pcx[0] = 10;
  rgb_pcx[3] = 8;
  rgb_pcx[65] = 3;
  dir.write("rgb.pcx", rgb_pcx);
  const std::string rgb_refused =
      "cannot show 'rgb.pcx': it is an RGB picture; it needs an indexed picture, a PNG with a "
      "palette or a 256-colour PCX (GIMP: Image > Mode > Indexed; ImageMagick: convert FILE "
      "-colors 256 PNG8:indexed.png)\n";
  struct Case {
    std::string command;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {bin("wavedrop") + " --headless ok.txt nope", 1,
       "wavedrop: cannot open 'nope.tbp': No such file or directory\n"},
      {bin("driftwalk") + " --headless ok.txt ../nope", 1,
       "driftwalk: cannot open '../nope.tbp': No such file or directory\n"},
      {bin("driftwalk") + " --headless ok.txt ./nope", 1,
       "driftwalk: cannot open './nope.tbp': No such file or directory\n"},
      {bin("wavedrop") + " --headless bad.txt grey", 2,
       "wavedrop: bad.txt:4: unknown command 'jump'\n"},
      {bin("wavedrop") + " --headless long.txt grey", 2,
       "wavedrop: long.txt:10: the waits add up to more than 9223372036854775807 ns, the most "
       "program time there is\n"},
      {bin("wavedrop") + " --headless esc.txt grey", 2,
       "wavedrop: esc.txt:1: unknown command '\\x1b[2Jju\\x00mp'\n"},
      {bin("wavedrop") + " --headless missing.txt grey", 2,
       "wavedrop: cannot read script 'missing.txt': No such file or directory\n"},
      {bin("wavedrop") + " --picture rgb.pcx --headless ok.txt grey", 1,
       "wavedrop: " + rgb_refused},
      {bin("driftwalk") + " --headless ok.txt --picture nope.png grey", 1,
       "driftwalk: cannot show 'nope.png': No such file or directory\n"},
      {bin("wavedrop") + " --headless pic.txt grey", 2,
       "wavedrop: pic.txt:2: picture needs --picture FILE\n"},
#ifdef KIT_WINDOW_HOST  // told before any window opens, as headless
      {bin("driftwalk") + " --picture rgb.pcx grey", 1, "driftwalk: " + rgb_refused},
#endif
  };
  for (const auto& c : cases) {
    const Outcome r = run(dir, c.command);
    EXPECT_EQ(r.status, c.status) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
  }
}

// A name that is not in the current folder is looked for among the samples that ship, found
// beside the build's programs; a name with a folder in it is not.
TEST(EndToEnd, DemosFindTheSamplePalettes) {
  kit_test::ScratchDir dir;
  dir.write("s.txt", "wait 30\ndump d.bin\n");
  const std::string rainbow =
      kit_test::ScratchDir::read_file(std::string(KIT_SOURCE_DIR) + "/palettes/rainbow.tbp");
  for (const char* program : {"driftwalk", "wavedrop"}) {
    SCOPED_TRACE(program);
    const Outcome r = run(dir, bin(program) + " --headless s.txt rainbow");
    EXPECT_EQ(r.status, 0) << r.err;
    // driftwalk never cycles: its colour table is the file's, entry for entry.
    if (std::string(program) == "driftwalk") {
      const std::string d = dir.read("d.bin");
      ASSERT_EQ(d.size(), 64769u);
      for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(d[64000 + 3 * i], rainbow[i]) << i;
        ASSERT_EQ(d[64000 + 3 * i + 1], rainbow[256 + i]) << i;
        ASSERT_EQ(d[64000 + 3 * i + 2], rainbow[512 + i]) << i;
      }
    }
  }
  const Outcome in_a_folder = run(dir, bin("wavedrop") + " --headless s.txt ./rainbow");
  EXPECT_EQ(in_a_folder.status, 1);
  EXPECT_EQ(in_a_folder.err, "wavedrop: cannot open './rainbow.tbp': No such file or directory\n");
}

TEST(EndToEnd, HelpAndVersion) {
  kit_test::ScratchDir dir;
  for (const char* program : {"driftwalk", "wavedrop"}) {
    EXPECT_EQ(run(dir, bin(program) + " --help").status, 0);
    const std::string help = dir.read("stdout.txt");
    EXPECT_NE(help.find("--headless SCRIPT"), std::string::npos);
    EXPECT_NE(help.find("mouse X Y B"), std::string::npos);
    // Declared by each kind of host that shows the picture, listed once.
    const auto picture = help.find("--picture FILE");
    EXPECT_NE(picture, std::string::npos);
    EXPECT_EQ(help.find("--picture FILE", picture + 1), std::string::npos);
    EXPECT_NE(help.find("picture FILE  write"), std::string::npos);
    EXPECT_EQ(run(dir, bin(program) + " --version").status, 0);
    EXPECT_EQ(dir.read("stdout.txt").rfind(program, 0), 0u);
  }
}

TEST(EndToEnd, DriftwalkEndsOnQWithItsOwnStatusAndScriptFromStdin) {
  kit_test::ScratchDir dir;
  dir.write("grey.tbp", grey_ramp());
  const Outcome r = run(dir, "printf 'wait 1\\nkeys q\\nwait 1000\\n' | " + bin("driftwalk") +
                                 " --headless - -- grey.tbp");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
