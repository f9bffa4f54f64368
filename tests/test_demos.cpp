#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "driftwalk/driftwalk.h"
#include "hosts/headless/headless.h"
#include "machine/vga.h"
#include "tests/kit_test.h"
#include "wavedrop/wavedrop.h"

namespace {

RGB_color ramp(int i) {
  return {std::uint8_t(i % 64), std::uint8_t(i / 4), std::uint8_t(63 - i % 64)};
}

// The walk's moves by direction: down, right, up, left.
struct Move {
  int dx, dy;
};
constexpr Move kMoves[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// The place is one offset into the screen, y * 320 + x, so a step right from the last column
// lands on the next row's first. A step that would take it off the screen's 64,000 pixels is
// not taken.
std::uint16_t step_from(std::uint16_t at, int dir) {
  const Move move = kMoves[dir];
  const int to = at + move.dy * 320 + move.dx;
  return to >= 0 && to < 64000 ? std::uint16_t(to) : at;
}

TEST(Driftwalk, StepsMoveDrawAndAdvanceTheColour) {
  kit_test::Headless h;
  struct Case {
    int from, dir, to;
  };
  const Case cases[] = {{0, 2, 0},         {0, 3, 0},         {0, 0, 320},       {0, 1, 1},
                        {639, 1, 640},     {640, 3, 639},     {63999, 1, 63999}, {63999, 0, 63999},
                        {63680, 0, 63680}, {63679, 0, 63999}, {319, 2, 319},     {320, 2, 0}};
  for (const auto& c : cases) {
    driftwalk::hold_place = std::uint16_t(c.from);
    driftwalk::col = 255;
    driftwalk::Run_It(std::int16_t(c.dir));
    EXPECT_EQ(driftwalk::hold_place, c.to) << c.from << " dir " << c.dir;
    EXPECT_EQ(h.m.vram[c.to], 255);
    EXPECT_EQ(driftwalk::col, 0);  // 255 wraps to 0
  }
}

TEST(Driftwalk, TrailFollowsTheGeneratorSeededFromTheClock) {
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette(ramp));
  // Space after 0.5 ms of program time; each pass costs one 10 us key test (and the read of
  // the space one more), so the clear comes in pass 51 and the script ends in pass 100.
  kit_test::Headless h("wait 0.5\nkeys \\s\nwait 0.5\n");
  EXPECT_EQ(h.run(&driftwalk::main, {"p"}), 0);
  EXPECT_EQ(h.m.mode, 0x13);  // ended by the script, not by q
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h.m.dac[i].green, ramp(i).green);

  std::srand(unsigned(vga::HeadlessHost::kClockStart_s & 0xFFFF));
  std::vector<std::uint8_t> frame(64000, 0);
  std::uint16_t at = 0;
  for (int n = 0; n < 100; ++n) {
    at = step_from(at, std::rand() % 4);
    frame[at] = std::uint8_t(n % 256);
    if (n == 50) std::fill(frame.begin(), frame.end(), 0);  // the space read after pass 51
  }
  EXPECT_EQ(driftwalk::col, 100);
  EXPECT_EQ(driftwalk::hold_place, at);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), h.m.vram.begin()));
}

TEST(Driftwalk, QAndLowerQEndAfterThePixelOfTheirPass) {
  for (const char* key : {"q", "Q"}) {
    kit_test::ScratchDir dir;
    dir.write("p.tbp", kit_test::planar_palette(ramp));
    kit_test::Headless h(std::string("keys x") + key + "\nwait 1000\n");
    EXPECT_EQ(h.run(&driftwalk::main, {"p.tbp"}), 0);
    EXPECT_EQ(h.m.mode, 3);
    EXPECT_EQ(driftwalk::col, 2);  // 'x' taken after pixel 1 and ignored, the key after pixel 2
  }
}

TEST(Driftwalk, RefusesNoArgumentAndAMissingFileBeforeTheModeSwitch) {
  kit_test::ScratchDir dir;
  kit_test::Headless h("wait 1\n");
  EXPECT_EQ(h.run(&driftwalk::main, {}), 2);
  EXPECT_EQ(h.run(&driftwalk::main, {"absent"}), 1);
  EXPECT_EQ(h.m.mode, 3);
}

TEST(Wavedrop, OffsetsAreTheRoundedSine) {
  for (int i = 0; i < 36; ++i) {
    EXPECT_EQ(wavedrop::Offsets[i], std::lround(32 * std::sin(5 * i * M_PI / 180))) << i;
  }
}

// Where the ramp starts in the row drawn at phase `deg`.
int ramp_start(int deg) {
  return 32 + int(std::lround(32 * std::sin(5 * deg * M_PI / 180)));
}

void expect_row(const vga::Machine& m, int row, int startx) {
  for (int x = 0; x < 320; ++x) {
    const int want = x >= startx && x < startx + 254 ? x - startx + 1 : 0;
    ASSERT_EQ(m.vram[row * 320 + x], want) << "row " << row << " x " << x;
  }
}

TEST(Wavedrop, RowsArePastTopRowsAndThePaletteCyclesOncePerPass) {
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette(ramp));
  // A pass is one 10 us key test and the 10 ms pause; 300 passes take 3003 ms, so the
  // script ends in the key test of pass 301, after 300 full passes.
  kit_test::Headless h("wait 3003\n");
  EXPECT_EQ(h.run(&wavedrop::main, {"p"}), 0);
  EXPECT_EQ(wavedrop::deg, 300 % 72);
  for (int r = 0; r < 200; ++r) expect_row(h.m, r, ramp_start(300 - r));
  for (int i = 1; i <= 254; ++i) {
    EXPECT_EQ(h.m.dac[i].red, ramp(1 + (i - 1 + 300) % 254).red) << i;
  }
  EXPECT_EQ(h.m.dac[0].blue, ramp(0).blue);
  EXPECT_EQ(h.m.dac[255].green, ramp(255).green);
}

TEST(Wavedrop, TellingPhases) {
  kit_test::Headless h;
  const std::pair<int, int> cases[] = {{1, 35}, {18, 64}, {54, 0}, {36, 32}, {0, 32}};
  for (const auto& [phase, start] : cases) {
    wavedrop::deg = std::int16_t(phase == 0 ? 71 : phase - 1);
    wavedrop::Run_It();
    expect_row(h.m, 0, start);
  }
}

TEST(Wavedrop, KeyAlreadyWaitingRunsNoPassAndStaysUnread) {
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette(ramp));
  kit_test::Headless h("keys k\nwait 1000\n");
  EXPECT_EQ(h.run(&wavedrop::main, {"p"}), 0);
  EXPECT_EQ(wavedrop::deg, 0);
  EXPECT_EQ(h.m.mode, 3);
  EXPECT_TRUE(h.m.keys.waiting());
  EXPECT_EQ(h.m.keys.read(), 'k');
}

}  // namespace
