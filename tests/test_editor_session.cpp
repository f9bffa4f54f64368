// The editor run whole, in-process, on a panel of the test's own, driven by headless scripts.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/panel.h"
#include "machine/services.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::Dump;
using editor_test::field_picture;
using editor_test::ink_key;
using editor_test::kMarkerA;
using editor_test::kMarkerB;
using editor_test::marker_key;
using editor_test::rgb;
using editor_test::Rgb;

std::uint8_t panel(int x, int y) {
  return std::uint8_t(1 + (x * 5 + y * 3) % 253);
}
// The panel's own colours as the DAC takes them (the file holds them times 4, plus noise).
Rgb panel_color(int i) {
  return {(i + 5) % 64, (i * 7 + 3) % 64, (i * 13 + 1) % 64};
}

std::string panel_file() {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels.push_back(panel(x, y));
  const std::string palette = editor_test::trailer([](int i) {
    const Rgb c = panel_color(i);
    return std::array<int, 3>{c[0] * 4 + i % 4, c[1] * 4 + 3, c[2] * 4};
  });
  return editor_test::make_pcx(0, 0, 319, 199, editor_test::runs_of_one(pixels), palette);
}

// The buttons used here, each by its code, at its middle.
using tintbench::button_middle;
using tintbench::PanelPoint;
constexpr PanelPoint kBlackA = button_middle(1), kInvertA = button_middle(2),
                     kWhiteA = button_middle(3);
constexpr PanelPoint kRedA = button_middle(5), kGreenA = button_middle(6),
                     kBlueA = button_middle(7);
constexpr PanelPoint kPlus1A = button_middle(8), kMinus5A = button_middle(11);
constexpr PanelPoint kWhiteB = button_middle(14), kCopyAB = button_middle(15);
constexpr PanelPoint kRedB = button_middle(16), kGreenB = button_middle(17),
                     kBlueB = button_middle(18);
constexpr PanelPoint kPlus1B = button_middle(19), kPlus5B = button_middle(20),
                     kMinus1B = button_middle(21), kMinus5B = button_middle(22);
constexpr PanelPoint kBlend = button_middle(23), kRotate = button_middle(24),
                     kClear = button_middle(28), kQuit = button_middle(30);

using editor_test::editor_script;
using editor_test::hold;
using kit_test::ScriptBuilder;

// Strip entry `entry_no` as colour A (left button) or B (right).
ScriptBuilder& pick(ScriptBuilder& s, int entry_no, int buttons) {
  return hold(s, 31 + entry_no, 150, buttons, 1, 50);
}

class EditorSession : public editor_test::EditorRuns {
 protected:
  void SetUp() override { dir_.write("scr01.dat", panel_file()); }
};

TEST_F(EditorSession, StartUpShowsPanelStripAndPanelColours) {
  ASSERT_EQ(run(editor_script().dump("start")), 0);
  const Dump d = dump("start");
  EXPECT_EQ(d.mode(), 0x13);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(rgb(d.entry(i)), panel_color(i)) << i;
  EXPECT_EQ(rgb(d.entry(255)), (Rgb{63, 63, 63}));
  // Nothing but the strip over the panel: no box, marker or number yet.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool strip = x >= 32 && x <= 285 && y >= 143 && y <= 173;
      ASSERT_EQ(d.pixel(x, y), strip ? x - 31 : panel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(EditorSession, ClickThroughThePanel) {
  ScriptBuilder s = editor_script();
  pick(s, 10, 1);
  pick(s, 14, 2);
  hold(s, kBlackA.x, kBlackA.y, 1);
  // White for B with the middle button, pressed off every button and dragged on.
  s.mouse(320, 10, 4).wait(30);
  hold(s, kWhiteB.x, kWhiteB.y, 4);
  hold(s, kGreenB.x, kGreenB.y, 1);
  hold(s, kMinus5B.x, kMinus5B.y, 1, 6);
  hold(s, kMinus1B.x, kMinus1B.y, 1);
  hold(s, kBlueB.x, kBlueB.y, 1);
  hold(s, kMinus5B.x, kMinus5B.y, 1, 10);
  hold(s, kMinus1B.x, kMinus1B.y, 1, 3);
  s.dump("edited");
  hold(s, kBlend.x, kBlend.y, 1).dump("blended");
  hold(s, kInvertA.x, kInvertA.y, 1);
  hold(s, kCopyAB.x, kCopyAB.y, 1).dump("copied");
  hold(s, kRotate.x, kRotate.y, 1, 3, 25).dump("rotated");
  hold(s, kClear.x, kClear.y, 1).dump("cleared");
  // The farewell picture stays until a button is down.
  hold(s, kQuit.x, kQuit.y, 1).dump("farewell").mouse(10, 10, 1);
  s.wait(1000).dump("after-quit");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(vga::machine().mode, vga::kModeText);
  EXPECT_TRUE(dir_.read("after-quit").empty()) << "quit ended the program";

  const Dump edited = dump("edited");
  EXPECT_EQ(rgb(edited.entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(edited.entry(14)), (Rgb{63, 32, 10}));
  for (int i : {9, 11, 12, 13, 15}) EXPECT_EQ(rgb(edited.entry(i)), panel_color(i)) << i;
  EXPECT_EQ(edited.picture(66, 61, 18, 9, ink_key), field_picture("10", 18));
  EXPECT_EQ(edited.picture(187, 61, 18, 9, ink_key), field_picture("14", 18));
  const char* kNumbers[6] = {"0", "0", "0", "63", "32", "10"};
  const int kFieldX[6] = {97, 117, 137, 217, 237, 257};
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(edited.picture(kFieldX[f], 61, 12, 9, ink_key), field_picture(kNumbers[f], 12))
        << "channel field at " << kFieldX[f];
  }
  // Marker A at columns 39..43, marker B at 43..47 drawn over it.
  EXPECT_EQ(edited.picture(43, 133, 5, 9, marker_key), kMarkerB);
  const auto a = edited.picture(39, 133, 4, 9, marker_key);
  for (int r = 0; r < 9; ++r) EXPECT_EQ(a[std::size_t(r)], kMarkerA[std::size_t(r)].substr(0, 4));
  EXPECT_EQ(edited.picture(29, 133, 5, 9, ink_key), std::vector<std::string>(9, "....."));
  for (int x = 50; x <= 90; ++x) ASSERT_EQ(edited.pixel(x, 73), 10);
  for (int x = 170; x <= 210; ++x) ASSERT_EQ(edited.pixel(x, 113), 14);

  // The first worked example of the blend, byte for byte.
  const Dump blended = dump("blended");
  const Rgb kGradient[4] = {{15, 8, 2}, {31, 16, 5}, {47, 24, 7}, {63, 32, 10}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rgb(blended.entry(11 + k)), kGradient[k]) << 11 + k;
  EXPECT_EQ(rgb(blended.entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(blended.entry(15)), panel_color(15));

  const Dump copied = dump("copied");
  EXPECT_EQ(rgb(copied.entry(10)), (Rgb{63, 63, 63}));
  EXPECT_EQ(rgb(copied.entry(14)), (Rgb{63, 63, 63}));
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(copied.picture(kFieldX[f], 61, 12, 9, ink_key), field_picture("63", 12));
  }

  // Three rotation steps: entry i holds what entry i + 3 held, round within 1..254.
  const Dump rotated = dump("rotated");
  for (int i = 1; i <= 254; ++i) {
    EXPECT_EQ(rgb(rotated.entry(i)), rgb(copied.entry((i - 1 + 3) % 254 + 1))) << i;
  }
  EXPECT_EQ(rgb(rotated.entry(0)), rgb(copied.entry(0)));
  EXPECT_EQ(rgb(rotated.entry(255)), (Rgb{63, 63, 63}));
  EXPECT_EQ(rotated.picture(97, 61, 12, 9, ink_key), field_picture("47", 12));
  EXPECT_EQ(rotated.picture(117, 61, 12, 9, ink_key), field_picture("24", 12));
  EXPECT_EQ(rotated.picture(137, 61, 12, 9, ink_key), field_picture("7", 12));

  const Dump cleared = dump("cleared");
  for (int i = 1; i <= 254; ++i) ASSERT_EQ(rgb(cleared.entry(i)), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(rgb(cleared.entry(0)), panel_color(0));
  EXPECT_EQ(rgb(cleared.entry(255)), (Rgb{63, 63, 63}));
  // Clear changes the DAC only; of the screen just the channel numbers (rows 61..69) follow.
  for (int y = 0; y < 200; ++y) {
    if (y >= 61 && y <= 69) continue;
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(cleared.pixel(x, y), rotated.pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(cleared.picture(97, 61, 12, 9, ink_key), field_picture("0", 12));
}

TEST_F(EditorSession, WorkedBlendsTwoAndThreeThroughThePanel) {
  ScriptBuilder s = editor_script();
  hold(s, kClear.x, kClear.y, 1);
  pick(s, 100, 1);
  pick(s, 103, 2);
  hold(s, kRedA.x, kRedA.y, 1);
  hold(s, kPlus1A.x, kPlus1A.y, 1, 1);
  hold(s, kGreenA.x, kGreenA.y, 1);
  hold(s, kPlus1A.x, kPlus1A.y, 1, 2);
  hold(s, kBlueA.x, kBlueA.y, 1);
  hold(s, kPlus1A.x, kPlus1A.y, 1, 3);
  hold(s, kRedB.x, kRedB.y, 1);
  hold(s, kPlus5B.x, kPlus5B.y, 1, 1);
  hold(s, kPlus1B.x, kPlus1B.y, 1, 1);
  hold(s, kGreenB.x, kGreenB.y, 1);
  hold(s, kPlus1B.x, kPlus1B.y, 1, 1);
  hold(s, kBlueB.x, kBlueB.y, 1);
  hold(s, kPlus5B.x, kPlus5B.y, 1, 13);
  hold(s, kBlend.x, kBlend.y, 1).dump("second");
  pick(s, 20, 1);
  pick(s, 17, 2);
  hold(s, kWhiteA.x, kWhiteA.y, 1);
  hold(s, kGreenA.x, kGreenA.y, 1);
  hold(s, kMinus5A.x, kMinus5A.y, 1, 13);
  hold(s, kBlueA.x, kBlueA.y, 1);
  hold(s, kMinus5A.x, kMinus5A.y, 1, 13);
  hold(s, kPlus5B.x, kPlus5B.y, 1, 13);  // B's channel is still blue
  hold(s, kBlend.x, kBlend.y, 1).dump("third");
  ASSERT_EQ(run(s), 0);

  const Dump second = dump("second");
  EXPECT_EQ(rgb(second.entry(100)), (Rgb{1, 2, 3}));
  EXPECT_EQ(rgb(second.entry(101)), (Rgb{2, 1, 23}));
  EXPECT_EQ(rgb(second.entry(102)), (Rgb{4, 1, 43}));
  EXPECT_EQ(rgb(second.entry(103)), (Rgb{5, 0, 63}));
  EXPECT_EQ(rgb(second.entry(104)), (Rgb{0, 0, 0}));
  EXPECT_EQ(second.picture(217, 61, 12, 9, ink_key), field_picture("5", 12));
  EXPECT_EQ(second.picture(237, 61, 12, 9, ink_key), field_picture("0", 12));
  EXPECT_EQ(second.picture(257, 61, 12, 9, ink_key), field_picture("63", 12));

  const Dump third = dump("third");
  EXPECT_EQ(rgb(third.entry(20)), (Rgb{63, 0, 0}));
  EXPECT_EQ(rgb(third.entry(19)), (Rgb{42, 0, 21}));
  EXPECT_EQ(rgb(third.entry(18)), (Rgb{21, 0, 42}));
  EXPECT_EQ(rgb(third.entry(17)), (Rgb{0, 0, 63}));
  EXPECT_EQ(rgb(third.entry(16)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(third.entry(21)), (Rgb{0, 0, 0}));
}

TEST_F(EditorSession, StripColumnsFromRawMouseX) {
  struct Case {
    int raw_x, buttons, want_a, want_b;
  };
  constexpr Case kCases[] = {{63, 1, 0, 0},    {64, 1, 1, 0},  {65, 1, 1, 0},  {570, 1, 254, 0},
                             {571, 2, 0, 254}, {572, 1, 0, 0}, {572, 2, 0, 0}, {300, 3, 0, 0}};
  for (const Case& c : kCases) {
    ASSERT_EQ(run(editor_script()
                      .mouse(c.raw_x, 160, c.buttons)
                      .wait(25)
                      .mouse(c.raw_x, 160, 0)
                      .wait(50)
                      .dump("d")),
              0);
    EXPECT_EQ(tintbench::index_A, c.want_a) << "raw x " << c.raw_x;
    EXPECT_EQ(tintbench::index_B, c.want_b) << "raw x " << c.raw_x;
    const Dump d = dump("d");
    // A hit on the strip refreshes the channel numbers even when it chooses nothing.
    const bool hit = c.raw_x >= 64 && c.raw_x <= 571;
    const bool drawn =
        d.picture(97, 61, 12, 9, ink_key) ==
        field_picture(std::to_string(c.want_a == 0 ? panel_color(0)[0] : panel_color(c.want_a)[0]),
                      12);
    EXPECT_EQ(drawn, hit) << "raw x " << c.raw_x;
  }
}

TEST_F(EditorSession, DamagedPanelIsToldOnceAndTheEditorGoesOn) {
  enum class Stands { file, folder, fifo };
  struct Case {
    const char* what;
    Stands stands;
    std::string bytes;
    std::string told;
  };
  const std::string bounds = "; a 320 x 200 picture takes 897 to 128897\n";
  const std::string whole = panel_file();  // every pixel a run of one: the largest there is
  const std::string wide = editor_test::make_pcx(0, 0, 399, 199, "", std::string(768, '\0'));
  const Case cases[] = {
      {"empty", Stands::file, "", "tintbench: damaged picture 'scr01.dat': 0 bytes" + bounds},
      {"short", Stands::file, whole.substr(0, 896),
       "tintbench: damaged picture 'scr01.dat': 896 bytes" + bounds},
      {"too long", Stands::file, whole + 'x',
       "tintbench: damaged picture 'scr01.dat': 128898 bytes" + bounds},
      {"garbage", Stands::file, std::string(1000, 'x'),
       "tintbench: damaged picture 'scr01.dat': not a run-length encoded 256-colour PCX "
       "picture\n"},
      {"wider than the screen", Stands::file, wide,
       "tintbench: damaged picture 'scr01.dat': its window 0,0 to 399,199 is not within the 320 "
       "x 200 screen\n"},
      {"a folder", Stands::folder, "", "tintbench: cannot open 'scr01.dat': Is a directory\n"},
      {"a FIFO", Stands::fifo, "", "tintbench: cannot open 'scr01.dat': not a regular file\n"},
  };
  // The panel is drawn at the start and again on the way back from the help screen.
  ScriptBuilder s = editor_script();
  hold(s, button_middle(29).x, button_middle(29).y);
  hold(s, 25, 20).dump("after");
  for (const Case& c : cases) {
    std::filesystem::remove("scr01.dat");
    if (c.stands == Stands::file) dir_.write("scr01.dat", c.bytes);
    if (c.stands == Stands::folder) std::filesystem::create_directory("scr01.dat");
    if (c.stands == Stands::fifo) {
      ASSERT_EQ(::mkfifo("scr01.dat", 0600), 0);
    }
    testing::internal::CaptureStderr();
    const int status = run(s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    const Dump d = dump("after");
    EXPECT_EQ(d.mode(), 0x13) << c.what;
    EXPECT_EQ(rgb(d.entry(255)), (Rgb{63, 63, 63})) << c.what;
  }
  EXPECT_TRUE(std::filesystem::is_fifo("scr01.dat"));
}

TEST_F(EditorSession, MissingPanelIsReportedBeforeTheModeSwitch) {
  kit_test::ScratchDir empty;
  if (vga::find_data_file("scr01.dat") != "scr01.dat") {
    GTEST_SKIP() << "a scr01.dat beside the test program or installed is found instead";
  }
  kit_test::Headless h("wait 100\ndump d\n");
  testing::internal::CaptureStderr();
  const int status = h.run(&tintbench::main);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "tintbench: cannot open 'scr01.dat': No such file or directory\n");
  EXPECT_EQ(h.m.mode, vga::kModeText);
  EXPECT_TRUE(empty.read("d").empty());
}

}  // namespace
