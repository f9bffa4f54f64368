// Undo and redo of the colour table (Ctrl+Z, Ctrl+Y), the help screen's spent click and the
// window title, driven through the panel by headless scripts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/panel.h"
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
using tintbench::button_middle;
using tintbench::PanelPoint;

constexpr PanelPoint kBlackA = button_middle(1), kInvertA = button_middle(2),
                     kWhiteA = button_middle(3), kRedA = button_middle(5),
                     kPlus1A = button_middle(8), kPlus5A = button_middle(9),
                     kRotate = button_middle(24), kLoad = button_middle(26),
                     kSave = button_middle(27), kClear = button_middle(28),
                     kHelp = button_middle(29);

constexpr int kBesidePlus1 = 122;  // a column between +1 and +5, on no button

constexpr const char* kUndo = "\x1a";  // Ctrl+Z as the BIOS gives it
constexpr const char* kRedo = "\x19";  // Ctrl+Y

static_assert(tintbench::kHistorySteps >= 1000);

// Strip entry `entry_no` as colour A.
ScriptBuilder& pick(ScriptBuilder& s, int entry_no) {
  return hold(s, 31 + entry_no, 150, 1, 1, 50);
}
ScriptBuilder& press(ScriptBuilder& s, PanelPoint p, int repeats = 1) {
  return hold(s, p.x, p.y, 1, repeats);
}
ScriptBuilder& key(ScriptBuilder& s, const char* k) {
  return s.keys(k).wait(5);
}
ScriptBuilder& type(ScriptBuilder& s, const std::string& name) {
  return s.keys(name).wait(5).keys("\n").wait(50);
}

// The 768 bytes of a dump's colour table.
std::string table(const Dump& d) {
  return d.bytes.substr(64000, 768);
}

class EditorHistory : public editor_test::EditorRuns {};

TEST_F(EditorHistory, ClearThenUndoRestoresEverythingAndRedoClearsAgain) {
  ScriptBuilder s = editor_script();
  pick(s, 10).dump("before");
  press(s, kClear).dump("cleared");
  key(s, kUndo).dump("undone");
  key(s, kRedo).dump("redone");
  ASSERT_EQ(run(s), 0);
  const Dump before = dump("before"), cleared = dump("cleared");
  for (int i = 1; i <= 254; ++i) ASSERT_EQ(rgb(cleared.entry(i)), (Rgb{0, 0, 0})) << i;
  ASSERT_NE(table(before), table(cleared));
  // The table byte for byte, and the panel with it: colour A's numbers show entry 10 again.
  EXPECT_EQ(dump("undone").bytes, before.bytes);
  EXPECT_EQ(dump("redone").bytes, cleared.bytes);
}

TEST_F(EditorHistory, EachPressIsOneStepHoweverLongItIsHeld) {
  ScriptBuilder s = editor_script();
  pick(s, 10).dump("start");
  press(s, kBlackA);
  press(s, kRedA);  // chooses a channel: the table is the same, so no step
  press(s, kPlus1A, 5).dump("held");
  key(s, kUndo).dump("one");
  key(s, kUndo).dump("two");
  key(s, kUndo).dump("three");  // nothing older
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(rgb(dump("held").entry(10)), (Rgb{5, 0, 0}));
  EXPECT_EQ(rgb(dump("one").entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(table(dump("two")), table(dump("start")));
  EXPECT_EQ(table(dump("three")), table(dump("start")));
}

// Ctrl+Z during a held +1 ends the press's step there: what the press changed so far is undone,
// and the step before it stays. The repeats come every 200 ms from the press, the first 200 ms
// in; each key is taken at the start of the repeat after it.
TEST_F(EditorHistory, UndoWhileAPressIsHeldTakesBackOnlyThatPress) {
  ScriptBuilder s = editor_script();
  pick(s, 10).dump("start");
  press(s, kBlackA);
  press(s, kRedA).dump("black");
  // Red 1, 2 and 3 by 600 ms; Ctrl+Z at 500 is taken at 600, as the fourth repeat begins.
  s.mouse(2 * kPlus1A.x, kPlus1A.y, 1).wait(500);
  key(s, kUndo).wait(145).dump("undone");  // 650 ms: before the fourth repeat's step
  s.wait(100).mouse(2 * kPlus1A.x, kPlus1A.y, 0).wait(300);
  key(s, kUndo).dump("after");
  ASSERT_EQ(run(s), 0);
  const Dump start = dump("start"), black = dump("black");
  EXPECT_EQ(rgb(black.entry(10)), (Rgb{0, 0, 0}));
  ASSERT_NE(rgb(start.entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(table(dump("undone")), table(black)) << "the press is undone, BLACK stays";
  // The rest of the press, after the undo, is a step of its own; undone, BLACK still stays.
  EXPECT_EQ(table(dump("after")), table(black));
}

// With the button held but the pointer slid off it (so the repeats stop and the press goes
// on), Ctrl+Z takes back the press's three steps of red and Ctrl+Y gives them back; once the
// buttons are up the press is still one step, after BLACK.
TEST_F(EditorHistory, RedoWhileAPressIsHeldGivesBackWhatItChanged) {
  ScriptBuilder s = editor_script();
  pick(s, 10).dump("start");
  press(s, kBlackA);
  press(s, kRedA).dump("black");
  s.mouse(2 * kPlus1A.x, kPlus1A.y, 1).wait(500);
  s.mouse(2 * kBesidePlus1, kPlus1A.y, 1).wait(150).dump("held");  // after the third repeat
  key(s, kUndo).wait(45).dump("undone");
  key(s, kRedo).wait(45).dump("redone");
  s.mouse(2 * kBesidePlus1, kPlus1A.y, 0).wait(100);
  key(s, kUndo).dump("press-undone");
  key(s, kUndo).dump("black-undone");
  ASSERT_EQ(run(s), 0);
  const Dump black = dump("black"), held = dump("held");
  EXPECT_EQ(rgb(held.entry(10)), (Rgb{3, 0, 0}));
  EXPECT_EQ(table(dump("undone")), table(black));
  EXPECT_EQ(table(dump("redone")), table(held));
  EXPECT_EQ(table(dump("press-undone")), table(black));
  EXPECT_EQ(table(dump("black-undone")), table(dump("start")));
}

// A held press that changed the table after an undo is a new change: Ctrl+Y during it keeps
// the press's change, and what could have been redone is gone.
TEST_F(EditorHistory, RedoDuringAPressThatChangedTheTableKeepsThePress) {
  ScriptBuilder s = editor_script();
  pick(s, 10);
  press(s, kBlackA);
  press(s, kRedA);
  press(s, kPlus5A).dump("five");
  key(s, kUndo).dump("black");
  // Slid off before the second repeat looks where the pointer is: one repeat, at 200 ms.
  s.mouse(2 * kPlus1A.x, kPlus1A.y, 1).wait(150);
  s.mouse(2 * kBesidePlus1, kPlus1A.y, 1).wait(100).dump("held");
  key(s, kRedo).wait(45).dump("redo-held");
  s.mouse(2 * kBesidePlus1, kPlus1A.y, 0).wait(100);
  key(s, kRedo).dump("redo-after");
  key(s, kUndo).dump("undone");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(rgb(dump("five").entry(10)), (Rgb{5, 0, 0}));
  EXPECT_EQ(rgb(dump("black").entry(10)), (Rgb{0, 0, 0}));
  const Dump held = dump("held");
  EXPECT_EQ(rgb(held.entry(10)), (Rgb{1, 0, 0}));
  EXPECT_EQ(table(dump("redo-held")), table(held));
  EXPECT_EQ(table(dump("redo-after")), table(held));
  EXPECT_EQ(table(dump("undone")), table(dump("black")));
}

TEST_F(EditorHistory, LoadOfAnEmptyFileIsUndoneWhole) {
  dir_.write("empty.tbp", "");
  ScriptBuilder s = editor_script();
  s.dump("before");
  press(s, kLoad);
  type(s, "empty").dump("loaded");
  key(s, kUndo).dump("undone");
  ASSERT_EQ(run(s), 0);
  // Nothing read: all 256 entries from the palette image, still zero.
  EXPECT_EQ(table(dump("loaded")), std::string(768, '\0'));
  EXPECT_EQ(table(dump("undone")), table(dump("before")));
}

TEST_F(EditorHistory, ANewChangeAfterAnUndoDropsTheRedo) {
  ScriptBuilder s = editor_script();
  pick(s, 10);
  press(s, kBlackA);
  press(s, kWhiteA).dump("white");
  key(s, kUndo);
  press(s, kRedA);
  press(s, kPlus5A).dump("red5");
  key(s, kRedo).dump("no-redo");
  s.keys(std::string("\0\x19", 2)).wait(5).dump("alt-p");  // Alt+P: no ASCII code, scan 19h
  key(s, kUndo).dump("black");
  key(s, kRedo).dump("red5-again");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(rgb(dump("white").entry(10)), (Rgb{63, 63, 63}));
  EXPECT_EQ(rgb(dump("red5").entry(10)), (Rgb{5, 0, 0}));
  EXPECT_EQ(rgb(dump("no-redo").entry(10)), (Rgb{5, 0, 0}));
  EXPECT_EQ(rgb(dump("alt-p").entry(10)), (Rgb{5, 0, 0}));
  EXPECT_EQ(rgb(dump("black").entry(10)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(dump("red5-again").entry(10)), (Rgb{5, 0, 0}));
}

TEST_F(EditorHistory, UndoAndRedoWithNothingToTakeChangeNothing) {
  ScriptBuilder s = editor_script();
  s.dump("start");
  key(s, kUndo);
  key(s, kRedo).dump("after");
  ASSERT_EQ(run(s), 0);
  // Not even the channel numbers, which only a command draws.
  EXPECT_EQ(dump("after").bytes, dump("start").bytes);
}

TEST_F(EditorHistory, TheClickThatLeavesHelpDoesNotActOnThePanel) {
  ScriptBuilder s = editor_script();
  press(s, kHelp).dump("start");
  // Held over CLEAR past a command's 200 ms wait.
  s.mouse(2 * kClear.x, kClear.y, 1).wait(500).mouse(2 * kClear.x, kClear.y, 0).wait(300);
  s.dump("after");
  key(s, kUndo).dump("undone");
  ASSERT_EQ(run(s), 0);
  const Dump start = dump("start"), after = dump("after");
  EXPECT_EQ(table(after), table(start));
  EXPECT_NE(after.bytes.substr(0, 64000), start.bytes.substr(0, 64000)) << "the panel is back";
  // Leaving help made entry 255 white, which it already was: nothing to undo either.
  EXPECT_EQ(dump("undone").bytes, after.bytes);
}

TEST_F(EditorHistory, TheOldestStepsGoOnceTheHistoryIsFull) {
  // Each press rotates once: a press shorter than the rotation's 25 ms pause.
  constexpr int kSteps = tintbench::kHistorySteps + 6;
  ScriptBuilder s = editor_script();
  s.dump("start");
  for (int i = 0; i < kSteps; ++i) {
    s.mouse(2 * kRotate.x, kRotate.y, 1).wait(10).mouse(2 * kRotate.x, kRotate.y, 0).wait(30);
  }
  s.dump("rotated");
  for (int i = 0; i < kSteps; i += 10) s.keys(std::string(10, '\x1a')).wait(1);
  s.dump("undone");
  ASSERT_EQ(run(s), 0);
  const Dump start = dump("start"), rotated = dump("rotated"), undone = dump("undone");
  // One step moves entry i + 1 to entry i over 1..254, entry 1 to 254.
  const auto rotated_by = [&](int entry, int steps) {
    return rgb(start.entry(1 + (entry - 1 + steps) % 254));
  };
  for (int i = 1; i <= 254; ++i) {
    ASSERT_EQ(rgb(rotated.entry(i)), rotated_by(i, kSteps)) << i;
    ASSERT_EQ(rgb(undone.entry(i)), rotated_by(i, 6)) << i;
  }
}

TEST_F(EditorHistory, TitleNamesThePaletteFileAndMarksAChangedTable) {
  const struct {
    const char* what;
    std::function<void(ScriptBuilder&)> steps;
    const char* title;
  } cases[] = {
      {"start", [](ScriptBuilder&) {}, "tintbench"},
      {"cleared", [](ScriptBuilder& s) { press(s, kClear); }, "tintbench *"},
      {"saved",
       [](ScriptBuilder& s) {
         press(s, kClear);
         press(s, kSave);
         type(s, "mine");
       },
       "tintbench - mine.tbp"},
      {"changed after the save",
       [](ScriptBuilder& s) {
         press(s, kSave);
         type(s, "mine");
         pick(s, 10);
         press(s, kInvertA);
       },
       "tintbench - mine.tbp *"},
      {"undone to the saved table",
       [](ScriptBuilder& s) {
         press(s, kSave);
         type(s, "mine");
         pick(s, 10);
         press(s, kInvertA);
         key(s, kUndo);
       },
       "tintbench - mine.tbp"},
      {"loaded",
       [](ScriptBuilder& s) {
         press(s, kLoad);
         type(s, "mine");
       },
       "tintbench - mine.tbp"},
  };
  for (const auto& c : cases) {
    ScriptBuilder s = editor_script();
    c.steps(s);
    ASSERT_EQ(run(s), 0) << c.what;
    EXPECT_STREQ(vga::machine().caption.data(), c.title) << c.what;
  }
}

TEST(EditorState, TheTitleShowsEachColoursEntryValuesHexAndChannel) {
  kit_test::Headless h("");
  Set_Mode(0x13);
  tintbench::Reset_State();
  const RGB_color pink{63, 0, 31}, teal{0, 32, 40};
  Set_Palette_Register(10, &pink);
  Set_Palette_Register(14, &teal);
  tintbench::Show_State();
  EXPECT_STREQ(h.m.status.data(), "A none \u00B7 B none");
  tintbench::index_A = 10;
  tintbench::channel_A = 1;
  tintbench::index_B = 14;
  tintbench::channel_B = 3;
  tintbench::Show_State();
  // Six bits to eight: 31 is (31 x 255 + 31) / 63 = 125, 32 is 8191 / 63 = 130, 40 is 162.
  EXPECT_STREQ(h.m.status.data(), "A 10 (63,0,31) #FF007D red \u00B7 B 14 (0,32,40) #0082A2 blue");
}

}  // namespace
