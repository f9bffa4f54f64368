// Colour cycling of the user's picture: ranges turned by hand-worked steps, the blend between
// two steps, the --cycle option's forms and refusals, and the headless picture and picture-gif
// commands read back by Pillow.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entry/picture_option.h"
#include "pictures/cycling.h"
#include "pictures/picture_show.h"
#include "tests/kit_test.h"

namespace {

using vga::ColourTable;
using vga::CycleRange;

// Entry i is {i % 64, 0, 0} below 64, enough to tell the entries apart by their red.
ColourTable numbered() {
  ColourTable table{};
  for (std::size_t i = 0; i < 64; ++i) table[i] = {std::uint8_t(i), 0, 0};
  return table;
}

std::vector<int> reds(const ColourTable& table, int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(table[std::size_t(i)].red);
  return out;
}

constexpr std::int64_t kMs = 1'000'000;

TEST(Cycling, RangesTurnedByHand) {
  // 2..5 forward at 2 a second, 10..12 in reverse at 1 a second, 20..23 off.
  const std::vector<CycleRange> ranges = {
      {2, 5, 2, false, true}, {10, 12, 1, true, true}, {20, 23, 5, false, false}};
  struct Case {
    std::int64_t time_ns;
    std::vector<int> forward, reversed;
  };
  // Forward, k steps in, entry 2 + (j + k) mod 4 shows entry 2 + j's colour: the colours move
  // up and the last comes round to the first. Reverse, entry 10 + j shows 10 + (j + k) mod 3's.
  const std::vector<Case> cases = {
      {0, {2, 3, 4, 5}, {10, 11, 12}},
      {499 * kMs, {2, 3, 4, 5}, {10, 11, 12}},
      {500 * kMs, {5, 2, 3, 4}, {10, 11, 12}},     // one step forward
      {1500 * kMs, {3, 4, 5, 2}, {11, 12, 10}},    // three forward, one back
      {2000 * kMs, {2, 3, 4, 5}, {12, 10, 11}},    // four: round again; two back
      {10'250 * kMs, {2, 3, 4, 5}, {11, 12, 10}},  // 20.5 steps: 20 mod 4; 10 mod 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_ns);
    const ColourTable turned = vga::turned_table(numbered(), ranges, c.time_ns, false);
    EXPECT_EQ(reds(turned, 2, 5), c.forward);
    EXPECT_EQ(reds(turned, 10, 12), c.reversed);
    EXPECT_EQ(reds(turned, 20, 23), (std::vector<int>{20, 21, 22, 23}));  // off
    EXPECT_EQ(reds(turned, 0, 1), (std::vector<int>{0, 1}));              // outside any
  }
}

TEST(Cycling, OverlappingRangesTurnInTheirOrder) {
  // At 1 s: 0..3 one step up gives 3 0 1 2 | 4 5; then 2..5, now 1 2 4 5, one step up: 5 1 2 4.
  const std::vector<CycleRange> ranges = {{0, 3, 1, false, true}, {2, 5, 1, false, true}};
  const ColourTable turned = vga::turned_table(numbered(), ranges, 1000 * kMs, false);
  EXPECT_EQ(reds(turned, 0, 5), (std::vector<int>{3, 0, 5, 1, 2, 4}));
}

TEST(Cycling, BlendHalfwayBetweenTwoSteps) {
  ColourTable table{};
  table[0] = {10, 0, 63};
  table[1] = {13, 20, 0};
  const std::vector<CycleRange> ranges = {{0, 1, 2, false, true}};
  // A quarter of a second at 2 a second is half a step: each entry halfway to the other's
  // colour, 11.5 -> 12, 10, 31.5 -> 32 (halves round up).
  const ColourTable half = vga::turned_table(table, ranges, 250 * kMs, true);
  EXPECT_EQ(half[0], (RGB_color{12, 10, 32}));
  EXPECT_EQ(half[1], (RGB_color{12, 10, 32}));
  // Without the blend the same moment is the whole step before.
  EXPECT_EQ(vga::turned_table(table, ranges, 250 * kMs, false), table);
  // A quarter into the second step: entry 0 holds entry 1's colour, going back to its own:
  // 13 - 0.75 -> 12, 20 - 5, 0 + 15.75 -> 16.
  const ColourTable later = vga::turned_table(table, ranges, 625 * kMs, true);
  EXPECT_EQ(later[0], (RGB_color{12, 15, 16}));
}

TEST(Cycling, NextStepTimes) {
  const CycleRange thirds{0, 3, 3, false, true};
  EXPECT_EQ(vga::next_step_ns(thirds, 0), 333'333'334);  // 1 / 3 s, rounded up to the ns
  EXPECT_EQ(vga::range_steps(thirds, 333'333'333), 0);
  EXPECT_EQ(vga::range_steps(thirds, 333'333'334), 1);
  EXPECT_EQ(vga::next_step_ns({0, 3, 4, false, true}, 1000 * kMs), 1250 * kMs);
  EXPECT_EQ(vga::next_step_ns({0, 3, 4, false, false}, 0), vga::kNever_ns);  // off
  EXPECT_EQ(vga::next_step_ns({3, 3, 4, false, true}, 0), vga::kNever_ns);   // one entry
}

TEST(Cycling, PictureShowStopsAndGoesOn) {
  auto picture = std::make_shared<vga::Picture>(vga::Picture{"p", 4, 1, {1, 2, 3, 4}, {}});
  picture->ranges = {{1, 4, 2, false, true}, {5, 9, 1, true, true}, {10, 12, 1, false, false}};
  vga::PictureShow show(picture);
  const ColourTable dac = numbered();
  EXPECT_EQ(show.mode(), "2 ranges cycling");
  show.update(dac, 1, 600 * kMs);  // one step
  EXPECT_EQ(reds(show.colours(), 1, 4), (std::vector<int>{4, 1, 2, 3}));
  EXPECT_EQ(show.next_change_ns(600 * kMs), 1000 * kMs);  // 5..9's first step
  show.set_cycling(false, 700 * kMs);
  EXPECT_EQ(show.mode(), "cycling paused");
  EXPECT_EQ(show.next_change_ns(700 * kMs), vga::kNever_ns);
  show.update(dac, 1, 5000 * kMs);  // held while stopped
  EXPECT_EQ(reds(show.colours(), 1, 4), (std::vector<int>{4, 1, 2, 3}));
  // Going on at 10.7 s is going on from 0.7 s: the second step at 1 s of motion is 11 s.
  show.set_cycling(true, 10'700 * kMs);
  EXPECT_EQ(show.next_change_ns(10'700 * kMs), 11'000 * kMs);
  show.update(dac, 1, 11'000 * kMs);
  EXPECT_EQ(reds(show.colours(), 1, 4), (std::vector<int>{3, 4, 1, 2}));
  // A change of the table shows at once, turned.
  ColourTable edited = dac;
  edited[1] = {50, 1, 2};
  show.update(edited, 2, 11'000 * kMs);
  EXPECT_EQ(reds(show.colours(), 1, 4), (std::vector<int>{3, 4, 50, 2}));

  const vga::PictureShow still(std::make_shared<vga::Picture>(vga::Picture{"p", 1, 1, {0}, {}}));
  EXPECT_EQ(still.mode(), "");
  EXPECT_EQ(still.next_change_ns(0), vga::kNever_ns);
}

// A clock of the test's own: the host's time is whatever it was moved to.
struct SyntheticClock {
  std::int64_t now_ns = 0;
  std::int64_t advance(std::int64_t ms) { return now_ns += ms * kMs; }
};

TEST(Cycling, PausedAndResumedTwiceTheMotionLeavesOutEveryPause) {
  // Entries 1..4 forward at 1 step a second, entry 1 + (j + k) mod 4 showing 1 + j's colour.
  auto picture = std::make_shared<vga::Picture>(vga::Picture{"p", 4, 1, {1, 2, 3, 4}, {}});
  picture->ranges = {{1, 4, 1, false, true}};
  vga::PictureShow show(picture);
  const ColourTable dac = numbered();
  SyntheticClock clock;
  const auto shown_at = [&](std::int64_t ms) {
    show.update(dac, 1, clock.advance(ms));
    return reds(show.colours(), 1, 4);
  };
  const std::vector<int> steps[] = {{1, 2, 3, 4}, {4, 1, 2, 3}, {3, 4, 1, 2}, {2, 3, 4, 1}};
  EXPECT_EQ(shown_at(0), steps[0]);
  EXPECT_EQ(shown_at(1500), steps[1]);  // 1.5 s of motion
  show.set_cycling(false, clock.now_ns);
  EXPECT_EQ(shown_at(3000), steps[1]);                       // held for the 3 s of the first pause
  show.set_cycling(true, clock.now_ns);                      // at 4.5 s, 1.5 s of motion
  EXPECT_EQ(show.next_change_ns(clock.now_ns), 5000 * kMs);  // the second step at 2 s of motion
  EXPECT_EQ(shown_at(499), steps[1]);
  EXPECT_EQ(shown_at(1), steps[2]);  // 5 s: 2 s of motion
  EXPECT_EQ(shown_at(200), steps[2]);
  show.set_cycling(false, clock.now_ns);  // at 5.2 s, 2.2 s of motion
  EXPECT_EQ(show.next_change_ns(clock.now_ns), vga::kNever_ns);
  EXPECT_EQ(shown_at(5000), steps[2]);   // held for the 5 s of the second pause
  show.set_cycling(true, clock.now_ns);  // at 10.2 s, still 2.2 s of motion: 8 s left out
  EXPECT_EQ(show.mode(), "1 range cycling");
  EXPECT_EQ(shown_at(0), steps[2]);
  EXPECT_EQ(show.next_change_ns(clock.now_ns), 11'000 * kMs);  // 3 s of motion
  EXPECT_EQ(shown_at(799), steps[2]);  // 10.999 s: 2.999 s of motion, not 3 + 3 or 8 more
  EXPECT_EQ(shown_at(1), steps[3]);    // 11 s
  EXPECT_EQ(show.next_change_ns(clock.now_ns), 12'000 * kMs);
  EXPECT_EQ(shown_at(1000), steps[0]);  // 12 s: 4 s of motion, round again
  // A pause asked for twice, or a start while it turns, changes nothing.
  show.set_cycling(true, clock.now_ns);
  show.set_cycling(false, clock.now_ns);
  show.set_cycling(false, clock.advance(700));
  show.set_cycling(true, clock.advance(300));  // 1 s paused, counted from its first moment
  EXPECT_EQ(show.next_change_ns(clock.now_ns), 14'000 * kMs);
  EXPECT_EQ(shown_at(999), steps[0]);
  EXPECT_EQ(shown_at(1), steps[1]);
}

TEST(Cycling, BlendedAfterTwoPausesTheFractionIsOfTheMotionsOwnTime) {
  // 0..1 at 1 step a second, blended: t seconds of motion into a step, entry 0 is (1 - t) of
  // its own 10 and t of entry 1's 30 while the first step turns.
  auto picture = std::make_shared<vga::Picture>(vga::Picture{"p", 2, 1, {0, 1}, {}});
  picture->ranges = {{0, 1, 1, false, true}};
  vga::PictureShow show(picture);
  show.set_cycle_blend(true);
  ColourTable dac{};
  dac[0] = {10, 0, 0};
  dac[1] = {30, 0, 0};
  SyntheticClock clock;
  show.update(dac, 1, clock.advance(100));
  show.set_cycling(false, clock.now_ns);  // 0.1 s of motion
  show.set_cycling(true, clock.advance(2000));
  show.update(dac, 1, clock.advance(100));  // 0.2 s
  show.set_cycling(false, clock.now_ns);
  show.set_cycling(true, clock.advance(7000));
  show.update(dac, 1, clock.advance(550));  // 0.75 s: 10 + 20 * 0.75 = 25
  EXPECT_EQ(show.colours()[0].red, 25);
  EXPECT_EQ(show.colours()[1].red, 15);  // 30 - 20 * 0.75
}

TEST(CycleOption, FormsAndRefusals) {
  struct Case {
    const char* text;
    CycleRange range;
    const char* refusal;  // empty when taken
  };
  const char* form = "takes FIRST-LAST:RATE or FIRST-LAST:RATE:reverse";
  const std::vector<Case> cases = {
      {"1-4:2", {1, 4, 2, false, true}, ""},
      {"0-255:0.5:reverse", {0, 255, 0.5, true, true}, ""},
      {"16-31:12.25", {16, 31, 12.25, false, true}, ""},
      {"1-4:1000", {1, 4, 1000, false, true}, ""},
      {"1-4", {}, form},
      {"1:4-2", {}, form},
      {"1-4:2:back", {}, form},
      {"1-4:2:reverse:x", {}, form},
      {"4-1:2", {}, "takes a FIRST entry below the LAST"},
      {"3-3:2", {}, "takes a FIRST entry below the LAST"},
      {"1-256:2", {}, "takes entries 0..255 in FIRST-LAST"},
      {"-1-4:2", {}, "takes entries 0..255 in FIRST-LAST"},
      {"a-4:2", {}, "takes entries 0..255 in FIRST-LAST"},
      {"1-4:0", {}, "takes a RATE of steps a second above 0, at most 1000"},
      {"1-4:1000.5", {}, "takes a RATE of steps a second above 0, at most 1000"},
      {"1-4:-2", {}, "takes a RATE of steps a second above 0, at most 1000"},
      {"1-4:1e2", {}, "takes a RATE of steps a second above 0, at most 1000"},
      {"1-4:1.2.3", {}, "takes a RATE of steps a second above 0, at most 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto range = vga::cycle_range_of(c.text);
    if (*c.refusal) {
      ASSERT_FALSE(range);
      EXPECT_EQ(range.failure().reason, c.refusal);
    } else {
      ASSERT_TRUE(range) << range.failure().reason;
      EXPECT_EQ(*range, c.range);
    }
  }
}

struct Outcome {
  int status;
  std::string err;
};

Outcome run(const std::string& args) {
  const std::string command = std::string(KIT_BINARY_DIR) + "/bin/tintbench " + args +
                              " </dev/null >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, kit_test::ScratchDir::read_file("stderr.txt")};
}

// Pillow's reading of what the run wrote, an independent decoder: `code` prints lines.
std::string pillow(const kit_test::ScratchDir& dir, const std::string& code) {
  dir.write("read.py", "from PIL import Image\n" + code);
  const int raw = std::system("/usr/bin/python3 read.py >pillow.txt 2>&1");
  EXPECT_EQ(raw, 0) << dir.read("pillow.txt");
  return dir.read("pillow.txt");
}

// A 4 x 1 indexed PNG of indexes 1, 2, 3, 4, made by Pillow.
void write_strip(const kit_test::ScratchDir& dir) {
  pillow(dir,
         "im = Image.new('P', (4, 1))\nim.putdata([1, 2, 3, 4])\n"
         "im.putpalette([0] * 768)\nim.save('strip.png')\n");
}

// The colour table of a dump, each entry as a PNG shows it (six bits to eight, rounded).
std::array<std::array<int, 3>, 256> table_of_dump(const std::string& dump) {
  std::array<std::array<int, 3>, 256> table{};
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      const int six = static_cast<unsigned char>(dump[64000 + 3 * i + c]);
      table[i][c] = (six * 255 * 2 + 63) / 126;
    }
  }
  return table;
}

std::string rgb_text(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

TEST(PictureCommand, ShowsTheRangesAsTheyStandInProgramTime) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt", "wait 250\npicture early.png\ndump table\nwait 1000\npicture late.png\n");
  const Outcome r = run("--headless s.txt --picture strip.png --cycle 1-4:2");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = table_of_dump(dir.read("table"));
  const std::string shown = pillow(dir,
                                   "for name in ['early.png', 'late.png']:\n"
                                   "    im = Image.open(name).convert('RGB')\n"
                                   "    print(' | '.join('%d %d %d' % im.getpixel((x, 0))"
                                   " for x in range(4)))\n");
  // At 0.25 s no step yet; at 1.25 s two: pixel j (index 1 + j) shows entry 1 + (j - 2) mod 4.
  const std::string want = rgb_text(table[1]) + " | " + rgb_text(table[2]) + " | " +
                           rgb_text(table[3]) + " | " + rgb_text(table[4]) + "\n" +
                           rgb_text(table[3]) + " | " + rgb_text(table[4]) + " | " +
                           rgb_text(table[1]) + " | " + rgb_text(table[2]) + "\n";
  EXPECT_EQ(shown, want);
  EXPECT_NE(table[1], table[3]);  // the editor's table tells the entries apart
}

// Ranges typed at the editor's prompt turn the picture from the moment the command ends, in
// place of its own; each command is a step that Ctrl+Z takes back, to the picture's own at last.
TEST(PictureCommand, RangesTypedAtThePromptTurnAtOnceAndUndoTakesThemBack) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt",
            "wait 100\nkeys :cycle\\s1\\s4\\soff\\n\nwait 1150\npicture off.png\ndump table\n"
            "keys :cycle\\s2\\s1\\s4\\n\nwait 1050\npicture typed.png\n"
            "keys \\x1a\nwait 200\npicture undone.png\n"
            "keys \\x1a\nwait 300\npicture own.png\n");
  const Outcome r = run("--headless s.txt --picture strip.png --cycle 1-4:2");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = table_of_dump(dir.read("table"));
  const std::string shown = pillow(dir,
                                   "for name in ['off', 'typed', 'undone', 'own']:\n"
                                   "    im = Image.open(name + '.png').convert('RGB')\n"
                                   "    print(' | '.join('%d %d %d' % im.getpixel((x, 0))"
                                   " for x in range(4)))\n");
  const auto line = [&](int a, int b, int c, int d) {
    return rgb_text(table[std::size_t(a)]) + " | " + rgb_text(table[std::size_t(b)]) + " | " +
           rgb_text(table[std::size_t(c)]) + " | " + rgb_text(table[std::size_t(d)]) + "\n";
  };
  // At 1.25 s the picture's own range would have turned two steps; taken off, nothing turns.
  // At 2.3 s the range 1-2 at 4 a second has turned floor(9.2) = 9 steps, an odd number: the
  // two entries change places. Undone, nothing turns; undone again, the own range at 2.8 s has
  // turned floor(5.6) = 5 steps, one place round 1-4: pixel j shows entry 1 + (j - 1) mod 4.
  EXPECT_EQ(shown, line(1, 2, 3, 4) + line(2, 1, 3, 4) + line(1, 2, 3, 4) + line(4, 1, 2, 3));
  EXPECT_NE(table[1], table[2]);
}

// xreverse renumbers the picture's pixels with the table, so that it looks the same and a saved
// picture holds the new indexes; reverse scrambles it; Ctrl+Z puts table and pixels back.
TEST(PictureCommand, ReordersKeepThePicturesLookAndUndoPutsItsPixelsBack) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt",
            "wait 100\npicture start.png\nkeys :xreverse\\s1\\s4\\n\nwait 300\n"
            "picture kept.png\nkeys :reverse\\s1\\s4\\n\nwait 300\npicture plain.png\n"
            "keys \\x1a\nwait 100\nkeys \\x1a\nwait 300\npicture undone.png\n");
  const Outcome r = run("--headless s.txt --picture strip.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string shown = pillow(dir,
                                   "for name in ['start', 'kept', 'plain', 'undone']:\n"
                                   "    im = Image.open(name + '.png')\n"
                                   "    rgb = im.convert('RGB')\n"
                                   "    print(list(im.getdata()), [rgb.getpixel((x, 0))"
                                   " for x in range(4)])\n");
  std::istringstream lines(shown);
  std::string start, kept, plain, undone;
  std::getline(lines, start);
  std::getline(lines, kept);
  std::getline(lines, plain);
  std::getline(lines, undone);
  const std::string look = start.substr(start.find(']') + 1);
  EXPECT_EQ(start.substr(0, start.find(']') + 1), "[1, 2, 3, 4]");
  EXPECT_EQ(kept, "[4, 3, 2, 1]" + look);
  // The plain reverse turns the colours under the renumbered pixels back: entry 1 again shows
  // what entry 4 showed, so the look is the start's end to end.
  EXPECT_EQ(plain.substr(0, plain.find(']') + 1), "[4, 3, 2, 1]");
  EXPECT_NE(plain.substr(plain.find(']') + 1), look);
  EXPECT_EQ(undone, start);
}

// A true-colour picture mapped once (the default) keeps the entries it took: an edit at the
// prompt recolours its pixels. Mapped live, the edited entry loses them to the nearest other.
TEST(PictureCommand, AnEditRecoloursAPictureMappedOnceAndMovesOneMappedLive) {
  kit_test::ScratchDir dir;
  // Two pixels, pure red and pure green; the palette's entries 1 and 2 are exactly those (six
  // bits 63 show as 255), the rest black.
  pillow(dir,
         "Image.frombytes('RGB', (2, 1), bytes([255, 0, 0, 0, 255, 0])).save('rg.png')\n"
         "open('rg.hex', 'w').write('000000\\nff0000\\n00ff00\\n' + '000000\\n' * 253)\n");
  ASSERT_EQ(std::system((std::string(KIT_BINARY_DIR) + "/bin/tbpconv rg.hex rg.tbp").c_str()), 0);
  // #3080ff: six-bit 12 32 63 (round(v * 63 / 255)), shown as 49 130 255 (round(v * 255 / 63)).
  dir.write("s.txt",
            "wait 100\npicture before.png\nkeys :set\\s2\\s#3080ff\\n\nwait 300\n"
            "picture after.png\n");
  const std::string read =
      "for name in ['before', 'after']:\n"
      "    im = Image.open(name + '.png').convert('RGB')\n"
      "    print(im.getpixel((0, 0)), im.getpixel((1, 0)))\n";
  Outcome r = run("--headless s.txt --picture rg.png rg.tbp");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pillow(dir, read), "(255, 0, 0) (0, 255, 0)\n(255, 0, 0) (49, 130, 255)\n");
  // Live: the blue is no longer the nearest entry to green; black (0) is nearer than red or blue.
  r = run("--headless s.txt --picture rg.png --picture-map live rg.tbp");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string live = pillow(dir, read);
  EXPECT_EQ(live.substr(0, live.find('\n')), "(255, 0, 0) (0, 255, 0)");
  EXPECT_EQ(live.find("(49, 130, 255)"), std::string::npos) << live;
  EXPECT_EQ(run("--headless s.txt --picture rg.png --picture-map sometimes rg.tbp").status, 2);
}

TEST(PictureCommand, AtMostSixteenRangesInAll) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt", "wait 1\n");
  std::string args = "--headless s.txt --picture strip.png";
  for (int i = 0; i < 17; ++i) args += " --cycle 1-4:2";
  const Outcome r = run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tintbench: cannot show 'strip.png': it keeps 0 cycling ranges and --cycle adds 17: "
            "at most 16 in all\n");
  // Each --cycle takes one value: the palette after it is the editor's.
  const std::string palette = std::string(KIT_SOURCE_DIR) + "/palettes/rainbow.tbp";
  EXPECT_EQ(run("--headless s.txt --picture strip.png --cycle 1-4:2 " + palette).status, 0);
  EXPECT_EQ(run("--headless s.txt --cycle 1-4:2").err,
            "tintbench: option '--cycle' needs option '--picture'\n"
            "Usage: tintbench [HOST OPTIONS] [--] [PALETTE]\nTry 'tintbench --help'.\n");
}

// What a GIF cannot keep of the ranges is told at the first picture-gif, once: 500 steps a
// second is past GrafX2's fastest rate (65535, 240 steps), 0.001 rounds to its rate 0, off.
TEST(PictureGif, RangesAGifCannotKeepAreToldOnce) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt", "wait 100\npicture-gif a.gif 0.2\npicture-gif b.gif 0.2\n");
  const Outcome r =
      run("--headless s.txt --picture strip.png --cycle 1-4:500 --cycle 5-9:0.001 --cycle 1-2:3");
  EXPECT_EQ(r.status, 0);
  // 500 steps a second: a step every centisecond of the 20, every other one shown with the
  // next, said for each GIF.
  const std::string merged = " note: 10 steps shorter than 2 cs shown with the next, as "
                             "browsers would not show them\n";
  EXPECT_EQ(r.err,
            "tintbench: a.gif:" + merged +
                "tintbench: a.gif: warning: range 1 (entries 1-4) written at 240 steps a second, "
                "the fastest a GIF keeps, not 500\n"
                "tintbench: a.gif: warning: range 2 (entries 5-9) will read as off: 0.001 steps "
                "a second is slower than a GIF keeps (0.003662 at the least)\n"
                "tintbench: b.gif:" +
                merged);
}

// A PBM of 18 ranges given to --picture: the two past sixteen are told as the program starts.
TEST(PictureCommand, RangesPastSixteenAreTold) {
  kit_test::ScratchDir dir;
  const auto be = [](unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i) & 0xFF);
    return out;
  };
  const auto chunk = [&be](const std::string& id, const std::string& data) {
    return id + be(unsigned(data.size()), 4) + data;
  };
  // 2 x 1 pixels, 8 planes, no compression; a CRNG is pad, rate, flags, low, high.
  std::string chunks =
      chunk("BMHD", be(2, 2) + be(1, 2) + be(0, 4) + "\x08" + std::string(3, '\0') + be(0, 2) +
                        "\x01\x01" + be(2, 2) + be(1, 2));
  for (unsigned i = 0; i < 18; ++i) {
    chunks += chunk("CRNG", be(0, 2) + be(16384, 2) + be(1, 2) + char(i) + char(100));
  }
  chunks += chunk("BODY", "\x01\x02");
  dir.write("many.lbm", "FORM" + be(unsigned(4 + chunks.size()), 4) + "PBM " + chunks);
  dir.write("s.txt", "wait 1\n");
  const Outcome r = run("--headless s.txt --picture many.lbm");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.err,
      "tintbench: many.lbm: warning: range 17 (entries 16-100) dropped: at most 16 are read\n"
      "tintbench: many.lbm: warning: range 18 (entries 17-100) dropped: at most 16 are read\n");
}

TEST(PictureGif, FramesOnlyWhenTheColoursChangeLastingExactly) {
  kit_test::ScratchDir dir;
  write_strip(dir);
  dir.write("s.txt",
            "wait 100\ndump table\npicture-gif turning.gif 1.1\npicture-gif longer.gif 2.37\n");
  // 1..4 steps every 250 ms; 100..110 turn too, but the strip shows none of them.
  const Outcome r = run("--headless s.txt --picture strip.png --cycle 1-4:4 --cycle 100-110:50");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = table_of_dump(dir.read("table"));
  const std::string read = pillow(dir,
                                  "for name in ['turning.gif', 'longer.gif']:\n"
                                  "    im = Image.open(name)\n"
                                  "    print(name, im.n_frames, im.size)\n"
                                  "    for i in range(im.n_frames):\n"
                                  "        im.seek(i)\n"
                                  "        rgb = im.convert('RGB')\n"
                                  "        print(im.info['duration'], ' | '.join("
                                  "'%d %d %d' % rgb.getpixel((x, 0)) for x in range(4)))\n");
  // From 0.1 s the steps come at 0.25, 0.5, 0.75 and 1 s: frames of 15, 25, 25, 25 and 20 cs,
  // 110 in all; frame k shows pixel j in entry 1 + (j - k) mod 4's colour.
  std::ostringstream want;
  want << "turning.gif 5 (4, 1)\n";
  const int durations_ms[] = {150, 250, 250, 250, 200};
  for (int k = 0; k < 5; ++k) {
    want << durations_ms[k] << " ";
    for (int j = 0; j < 4; ++j) {
      want << (j ? " | " : "") << rgb_text(table[std::size_t(1 + ((j - k) % 4 + 4) % 4)]);
    }
    want << "\n";
  }
  EXPECT_EQ(read.substr(0, want.str().size()), want.str());
  // The longer GIF (the program took no time for the first) lasts 237 cs exactly, in a frame
  // for each step of 1..4 from 0.1 to 2.47 s: at 0.25, 0.5, ..., 2.25 s.
  const std::size_t longer = read.find("longer.gif");
  ASSERT_NE(longer, std::string::npos);
  std::istringstream rest(read.substr(longer));
  std::string name, size;
  int frames = 0;
  rest >> name >> frames;
  std::getline(rest, size);
  int sum_ms = 0;
  for (int i = 0; i < frames; ++i) {
    std::string line;
    std::getline(rest, line);
    sum_ms += std::stoi(line);
  }
  EXPECT_EQ(sum_ms, 2370);
  EXPECT_EQ(frames, 10);
  // GrafX2's extension keeps the two ranges, so that a paint program cycles the GIF itself:
  // rates 4 * 16384 / 60 = 1092.3 -> 0444h and 50 * 16384 / 60 = 13653.3 -> 3555h, flags 1
  // (on), entries 1..4 and 100..110, in one sub-block of 12 bytes.
  const std::string extension(
      "\x21\xff\x0b"
      "CRNG\0\0\0\0"
      "1.0\x0c\x04\x44\x00\x01\x01\x04\x35\x55\x00\x01\x64\x6e\x00",
      28);
  const std::string gif = dir.read("turning.gif");
  const std::size_t at = gif.find("CRNG");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(gif.substr(at - 3, extension.size()), extension);
}

}  // namespace
