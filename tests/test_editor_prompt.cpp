// The command prompt, driven by headless scripts: ':' at the panel, a command typed, its
// colours in the DAC, one undo step each; a refused command, Esc and an empty line change
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/vision_check.h"
#include "editor/tintbench.h"
#include "machine/machine.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::Dump;
using editor_test::editor_script;
using editor_test::hold;
using editor_test::rgb;
using editor_test::Rgb;
using kit_test::ScriptBuilder;

constexpr const char* kUndo = "\x1a";  // Ctrl+Z
constexpr const char* kRedo = "\x19";  // Ctrl+Y

// Strip entry `entry_no` as colour A (left button) or B (right button).
ScriptBuilder& pick(ScriptBuilder& s, int entry_no, int buttons) {
  return hold(s, 31 + entry_no, 150, buttons, 1, 50);
}

// ':' and `text` in pieces the keyboard buffer holds, without the Enter.
ScriptBuilder& type_at_prompt(ScriptBuilder& s, const std::string& text) {
  s.keys(":").wait(5);
  for (std::size_t at = 0; at < text.size(); at += 12) s.keys(text.substr(at, 12)).wait(5);
  return s;
}

ScriptBuilder& command(ScriptBuilder& s, const std::string& text) {
  return type_at_prompt(s, text).keys("\n").wait(50);
}

std::string table(const Dump& d) {
  return d.bytes.substr(64000, 768);
}
std::string screen(const Dump& d) {
  return d.bytes.substr(0, 64000);
}

class EditorPrompt : public editor_test::EditorRuns {};

TEST_F(EditorPrompt, ACommandChangesTheTableAsOneStepOfTheHistory) {
  ScriptBuilder s = editor_script();
  pick(s, 10, 1);
  pick(s, 14, 2).dump("start");
  command(s, "a 0 0 0");
  command(s, "b #FFFFFF").dump("ends");
  command(s, "ramp oklab").dump("ramp");
  s.keys(kUndo).wait(5).dump("undone");
  s.keys(kUndo).wait(5).dump("undone twice");
  s.keys(kRedo).wait(5).keys(kRedo).wait(5).dump("redone");
  ASSERT_EQ(run(s), 0);
  // OKLab lightness 1/4, 1/2, 3/4 between black and white: linear light L^3, in sRGB 33.5,
  // 99.1 and 173.7 of 255, six-bit 8, 24 and 43.
  const Rgb ramp[5] = {{0, 0, 0}, {8, 8, 8}, {24, 24, 24}, {43, 43, 43}, {63, 63, 63}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rgb(dump("ramp").entry(10 + i)), ramp[i]) << i;
  EXPECT_EQ(table(dump("redone")), table(dump("ramp")));
  EXPECT_EQ(table(dump("undone")), table(dump("ends")));
  EXPECT_EQ(rgb(dump("undone twice").entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(dump("undone twice").entry(14)), rgb(dump("start").entry(14)));
  // The panel shows the new numbers, the title the changed table.
  EXPECT_EQ(screen(dump("redone")), screen(dump("ramp")));
  EXPECT_STREQ(vga::machine().caption.data(), "tintbench *");
}

TEST_F(EditorPrompt, ARefusedCommandIsToldOnThePromptScreenAndChangesNothing) {
  ScriptBuilder s = editor_script();
  pick(s, 10, 1);
  pick(s, 20, 2).dump("before");
  command(s, "ramp 10 20").dump("told");
  s.keys("x").wait(50).dump("back");
  s.keys(kUndo).wait(5).dump("undone");
  ASSERT_EQ(run(s), 0);
  // While told, the prompt screen's ink is white, and only that.
  std::string told = table(dump("told"));
  EXPECT_EQ(rgb(dump("told").entry(7)), (Rgb{63, 63, 63}));
  told.replace(21, 3, table(dump("before")).substr(21, 3));
  EXPECT_EQ(told, table(dump("before")));
  EXPECT_NE(screen(dump("told")), screen(dump("before")));
  // The panel again, as it was, with nothing to undo.
  EXPECT_EQ(table(dump("back")), table(dump("before")));
  EXPECT_EQ(screen(dump("back")), screen(dump("before")));
  EXPECT_EQ(table(dump("undone")), table(dump("before")));
  EXPECT_STREQ(vga::machine().caption.data(), "tintbench");
}

TEST_F(EditorPrompt, EscAnEmptyLineAndHelpLeaveTheTableAsItWas) {
  const struct {
    const char* what;
    std::string keys;  // after ':'
    bool waits_for_a_key;
  } cases[] = {
      {"Esc", "fill #FFFFFF\x1b", false},
      {"an empty line", "\n", false},
      {"blanks", "   \n", false},
      {"help", "help\n", true},
  };
  for (const auto& c : cases) {
    ScriptBuilder s = editor_script();
    pick(s, 10, 1);
    pick(s, 20, 2).dump("before");
    type_at_prompt(s, c.keys).wait(50).dump("shown");
    if (c.waits_for_a_key) s.keys("x").wait(50);
    s.dump("after");
    s.keys(kUndo).wait(5).dump("undone");
    ASSERT_EQ(run(s), 0) << c.what;
    EXPECT_EQ(screen(dump("shown")) == screen(dump("before")), !c.waits_for_a_key) << c.what;
    EXPECT_EQ(table(dump("after")), table(dump("before"))) << c.what;
    EXPECT_EQ(screen(dump("after")), screen(dump("before"))) << c.what;
    EXPECT_EQ(table(dump("undone")), table(dump("before"))) << c.what;
    EXPECT_STREQ(vga::machine().caption.data(), "tintbench") << c.what;
  }
}

TEST_F(EditorPrompt, ACommandOverEntrySevenWorksOnTheUsersColourNotThePromptsInk) {
  ScriptBuilder s = editor_script();
  pick(s, 5, 1);
  pick(s, 9, 2);
  command(s, "fill 7 7 1 2 3");
  command(s, "swap 7 8").dump("swapped");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(rgb(dump("swapped").entry(8)), (Rgb{1, 2, 3}));
}

}  // namespace

namespace {

// The deuteranopia and protanopia pairs of tests/test_vision_check.cpp in six bits
// (round(v * 63 / 255)): #c04020 48 16 8 and #608000 24 32 0, #002060 0 8 24 and #600060
// 24 0 24. As the screen shows them (python3, as there): normal 0.2227, deutan 0.0039; normal
// 0.1734, protan 0.0067; every other pair of the four at least 0.24 apart for every eye.
constexpr const char* kFour[4] = {"48 16 8", "24 32 0", "0 8 24", "24 0 24"};

// Sets the editor's picture pairs for a test, and takes them away after it.
struct PicturePairs {
  explicit PicturePairs(std::vector<std::uint8_t> pixels, int width) {
    now = std::make_shared<const vga::Touching>(pixels, width, int(pixels.size()) / width);
    tintbench::Use_Picture_Pairs([] { return now; });
  }
  ~PicturePairs() {
    tintbench::Use_Picture_Pairs(nullptr);
    now.reset();
  }
  static inline std::shared_ptr<const vga::Touching> now;
  PicturePairs(const PicturePairs&) = delete;
  PicturePairs& operator=(const PicturePairs&) = delete;
};

TEST_F(EditorPrompt, SeparateIsOneStepOfTheHistoryAndTakesThePicturesPairs) {
  for (const bool pictured : {false, true}) {
    // Entries 10 and 11 merge, 12 and 13 merge; in the picture only 12 and 13 touch.
    std::unique_ptr<PicturePairs> pairs;
    if (pictured) {
      pairs = std::make_unique<PicturePairs>(std::vector<std::uint8_t>{10, 0, 11, 0, 12, 13}, 6);
    }
    ScriptBuilder s = editor_script();
    pick(s, 10, 1);
    pick(s, 13, 2);
    for (int at = 0; at < 4; ++at) command(s, "set " + std::to_string(10 + at) + " " + kFour[at]);
    s.dump("before");
    command(s, "separate").dump("separated");
    s.keys(kUndo).wait(5).dump("undone");
    ASSERT_EQ(run(s), 0);
    const Dump before = dump("before"), after = dump("separated");
    const auto moved = [&](int entry) {
      return rgb(after.entry(entry)) != rgb(before.entry(entry));
    };
    EXPECT_EQ(moved(10) + moved(11), pictured ? 0 : 1) << pictured;
    EXPECT_EQ(moved(12) + moved(13), 1) << pictured;
    std::string others = table(after), kept = table(before);
    others.replace(30, 12, 12, '\0');
    kept.replace(30, 12, 12, '\0');
    EXPECT_EQ(others, kept) << "only entries 10..13 may move";
    EXPECT_EQ(table(dump("undone")), table(before)) << "one undo takes it all back";
  }
}

}  // namespace

namespace {

// A range command changes the machine's cycling, not the table: the title keeps its mark as the
// table has it; undo and redo take the cycling back and forth; a listing changes nothing.
TEST_F(EditorPrompt, ARangeCommandIsAStepOfTheCyclingAndLeavesTheTable) {
  ScriptBuilder s = editor_script();
  s.dump("start");
  command(s, "cycle 1 16 8").dump("one");
  command(s, "cycle 20 30 2 reverse");
  command(s, "blend on");
  s.keys(kUndo).wait(5).keys(kUndo).wait(5).dump("undone");
  ASSERT_EQ(run(s), 0);
  const vga::Machine& m = vga::machine();
  EXPECT_EQ(table(dump("one")), table(dump("start")));
  EXPECT_EQ(table(dump("undone")), table(dump("start")));
  EXPECT_STREQ(m.caption.data(), "tintbench");
  ASSERT_TRUE(m.cycling.told);
  ASSERT_EQ(m.cycling.count, 1u);
  EXPECT_EQ(m.cycling.ranges[0],
            (vga::CycleRange{
                .first = 1, .last = 16, .steps_per_second = 8, .reverse = false, .on = true}));
  EXPECT_FALSE(m.cycling.blend);
}

}  // namespace
