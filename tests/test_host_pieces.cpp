// The host-neutral pieces of the interactive hosts: layout and scaling arithmetic, the PC key
// table, the frame logic and the button latch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/core/frame_keeper.h"
#include "hosts/core/button_latch.h"
#include "hosts/core/layout.h"
#include "hosts/core/pc_keys.h"
#include "machine/machine.h"

namespace {

using vga::DriverPoint;
using vga::Layout;
using vga::Rect;

TEST(HostLayout, WorkedSizes) {
  struct Case {
    int w, h;
    bool aspect;
    Layout want;
  };
  // Worked by hand: the largest 4:3 (or 8:5) picture that fits, rounded, centred; the whole
  // part of the enlargement in each direction.
  const Case cases[] = {
      {1280, 960, true, {{0, 0, 1280, 960}, 4, 4}},
      {1000, 500, true, {{166, 0, 667, 500}, 2, 2}},
      {500, 1000, true, {{0, 312, 500, 375}, 1, 1}},
      {1, 1, true, {{0, 0, 1, 1}, 1, 1}},
      {640, 400, false, {{0, 0, 640, 400}, 2, 2}},
      {2560, 1920, true, {{0, 0, 2560, 1920}, 8, 9}},  // a HiDPI output of a 1280 x 960 window
      {1920, 1080, true, {{240, 0, 1440, 1080}, 4, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vga::layout_for(c.w, c.h, vga::shown_height(c.aspect)), c.want)
        << c.w << " x " << c.h;
  }
}

TEST(HostLayout, FittingScale) {
  EXPECT_EQ(vga::fitting_scale(1920, 1050, 240), 4);  // 1280 x 960 fits, 1600 x 1200 not
  EXPECT_EQ(vga::fitting_scale(1920, 1050, 200), 5);
  EXPECT_EQ(vga::fitting_scale(100, 100, 240), 1);  // never below one
}

TEST(HostLayout, WindowPointsOntoTheDriver) {
  struct Case {
    int out_w, out_h, win_w, win_h, x, y;
    DriverPoint want;
  };
  const Case cases[] = {
      // A 640 x 480 window drawn at twice its coordinates (HiDPI): its middle, and its corners.
      {1280, 960, 640, 480, 320, 240, {320, 100}},
      {1280, 960, 640, 480, 0, 0, {0, 0}},
      {1280, 960, 640, 480, 639, 479, {639, 199}},
      {1280, 960, 640, 480, -5, -5, {0, 0}},  // outside: clamped
      // Letterboxed 1000 x 500: the picture is 667 wide from x 166. The margins clamp.
      {1000, 500, 1000, 500, 100, 250, {0, 100}},
      {1000, 500, 1000, 500, 999, 0, {639, 0}},
      {1000, 500, 1000, 500, 166, 499, {0, 199}},
      {1000, 500, 1000, 500, 499, 100, {320, 40}},  // 333.5 of 667: the middle
      // A canvas taller than 4:3, 500 x 1000: the picture is 375 tall from y 312, bars above and
      // below. Its top-left pixel is the driver's first, its bottom-right the last; the bars
      // clamp; row 500 is 188.5 of the 375 rows in, in screen row 100.
      {500, 1000, 500, 1000, 0, 312, {0, 0}},
      {500, 1000, 500, 1000, 499, 686, {639, 199}},
      {500, 1000, 500, 1000, 0, 100, {0, 0}},
      {500, 1000, 500, 1000, 499, 900, {639, 199}},
      {500, 1000, 500, 1000, 250, 500, {320, 100}},
      // The same shape on a display of two pixels a CSS pixel: 800 x 1600 pixels, the picture
      // 600 tall from y 500, so its top-left pixel is at CSS 0, 250.
      {800, 1600, 400, 800, 0, 250, {0, 0}},
      {800, 1600, 400, 800, 200, 400, {320, 100}},
  };
  for (const Case& c : cases) {
    const Layout l = vga::layout_for(c.out_w, c.out_h, 240);
    EXPECT_EQ(vga::driver_point(l, c.x, c.y, c.win_w, c.win_h, c.out_w, c.out_h), c.want)
        << c.x << "," << c.y << " in " << c.win_w << " x " << c.win_h;
  }
}

// Every output row samples the whole-number enlargement linearly: its pixels are neighbours,
// they move forward only, and only rows where two screen rows meet are blended.
TEST(HostLayout, TapsSampleTheSharpEnlargement) {
  for (const int output : {200, 480, 960, 1000, 1080, 1200}) {
    const int sharp = std::max(1, output / 200);
    const auto taps = vga::taps_for(output, 200, sharp);
    ASSERT_EQ(taps.size(), std::size_t(output));
    int blended = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const auto& t = taps[i];
      EXPECT_TRUE(t.b == t.a || t.b == t.a + 1) << output << " row " << i;
      EXPECT_LT(t.weight_b, 256u);
      if (t.weight_b != 0) ++blended;
      if (t.a == t.b) {
        EXPECT_EQ(t.weight_b, 0u);
      }
      if (i > 0) {
        EXPECT_GE(t.a, taps[i - 1].a);
      }
    }
    EXPECT_EQ(taps.front().a, 0);
    EXPECT_EQ(taps.back().b, 199);
    // At a whole multiple nothing is blended; otherwise the last step enlarges less than
    // twice, so at most two rows straddle each of the 199 boundaries.
    if (output % 200 == 0) {
      EXPECT_EQ(blended, 0) << output;
    }
    EXPECT_LE(blended, 2 * 199) << output;
  }
}

TEST(PcKeys, BiosKeysOfKnownKeys) {
  struct Case {
    std::uint16_t usage;
    vga::KeyModifiers mods;
    char letter;
    std::optional<vga::BiosKey> want;
  };
  const vga::KeyModifiers none{}, ctrl{true, false, false}, num{false, false, true};
  // Scan codes of the PC/AT keyboard (set 1) and the BIOS's extended codes for F11 and F12.
  const Case cases[] = {
      {0x29, none, 0, vga::BiosKey{27, 0x01}},    // Escape
      {0x28, none, 0, vga::BiosKey{13, 0x1C}},    // Enter
      {0x58, none, 0, vga::BiosKey{13, 0x1C}},    // keypad Enter
      {0x2A, none, 0, vga::BiosKey{8, 0x0E}},     // Backspace
      {0x2B, none, 0, vga::BiosKey{9, 0x0F}},     // Tab
      {0x3A, none, 0, vga::BiosKey{0, 0x3B}},     // F1
      {0x43, none, 0, vga::BiosKey{0, 0x44}},     // F10
      {0x44, none, 0, vga::BiosKey{0, 0x85}},     // F11
      {0x52, none, 0, vga::BiosKey{0, 0x48}},     // Up
      {0x50, none, 0, vga::BiosKey{0, 0x4B}},     // Left
      {0x4F, none, 0, vga::BiosKey{0, 0x4D}},     // Right
      {0x51, none, 0, vga::BiosKey{0, 0x50}},     // Down
      {0x4A, none, 0, vga::BiosKey{0, 0x47}},     // Home
      {0x4C, none, 0, vga::BiosKey{0, 0x53}},     // Delete
      {0x60, none, 0, vga::BiosKey{0, 0x48}},     // keypad 8 without Num Lock: Up
      {0x60, num, 0, std::nullopt},               // with Num Lock: the digit comes as text
      {0x5D, none, 0, std::nullopt},              // keypad 5 is no navigation key
      {0x04, none, 'a', std::nullopt},            // a letter comes as text
      {0x2C, none, 0, std::nullopt},              // so does space
      {0x04, ctrl, 'a', vga::BiosKey{1, 0x1E}},   // Ctrl+A
      {0x1D, ctrl, 'z', vga::BiosKey{26, 0x2C}},  // Ctrl+Z
      {0x1C, ctrl, 'y', vga::BiosKey{25, 0x15}},  // Ctrl+Y
      {0x14, ctrl, 'a', vga::BiosKey{1, 0x10}},   // Ctrl+A where the layout puts A on Q's key
      {0x1E, ctrl, 0, std::nullopt},              // Ctrl+1: nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vga::bios_key(c.usage, c.mods, c.letter), c.want) << std::hex << c.usage;
  }
  EXPECT_EQ(vga::pc_scan_code(0x2C), 0x39);  // space
  EXPECT_EQ(vga::pc_scan_code(0x1E), 0x02);  // 1
  EXPECT_EQ(vga::pc_scan_code(0x38), 0x35);  // slash
  EXPECT_EQ(vga::pc_scan_code(0xE0), 0);     // left Ctrl: not a key of the buffer
  EXPECT_EQ(vga::pc_scan_code(0x1234), 0);   // out of the table
}

// Keeps what it was asked to show.
class RecordingPresenter final : public vga::Presenter {
 public:
  vga::PixelLayout pixel_layout() const override { return vga::kArgb8888; }
  bool present(const vga::ShownFrame& frame) override {
    screen.assign(vga::kScreenBytes, 0);
    frame.compose(screen.data());
    whole.push_back(frame.whole);
    return true;
  }
  std::optional<DriverPoint> to_driver(int, int) const override { return std::nullopt; }
  std::vector<std::uint32_t> screen;
  std::vector<bool> whole;
  std::uint32_t at(int x, int y) const { return screen[std::size_t(y * 320 + x)]; }
};

class FrameLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    m.reset();
    m.set_dac(5, {63, 0, 0});
    m.vram.fill(5);
  }
  vga::Machine m;  // not the process's machine: nothing here runs a program
  vga::FrameKeeper keeper;
  RecordingPresenter presenter;
};

TEST_F(FrameLogic, PointerIsDrawnOverTheFrameNeverIntoIt) {
  m.mouse = {21, 20, 0, true};  // x 21 of 640 is pixel column 10
  keeper.show(m, 0, presenter);
  const std::uint32_t red = 0xFFFF0000u, black = 0xFF000000u, white = 0xFFFFFFFFu;
  EXPECT_EQ(presenter.at(10, 20), black);  // the tip, outline
  EXPECT_EQ(presenter.at(11, 22), white);  // inside the arrow
  EXPECT_EQ(presenter.at(9, 20), red);     // left of it
  EXPECT_EQ(presenter.at(10, 19), red);    // above it
  for (std::uint8_t p : m.vram) ASSERT_EQ(p, 5);
  m.mouse.shown = false;
  keeper.show(m, 0, presenter);
  EXPECT_EQ(presenter.at(10, 20), red);
}

TEST_F(FrameLogic, SeesEveryKindOfChange) {
  m.mouse = {100, 50, 0, true};
  keeper.show(m, 0, presenter);
  EXPECT_FALSE(keeper.changed(m));
  m.mouse.x = 101;  // the same pixel column
  EXPECT_FALSE(keeper.changed(m));
  m.mouse.buttons = 1;  // buttons are not drawn
  EXPECT_FALSE(keeper.changed(m));
  m.mouse.x = 102;
  EXPECT_TRUE(keeper.changed(m));
  keeper.show(m, 0, presenter);
  m.vram[63999] = 6;
  EXPECT_TRUE(keeper.changed(m));
  keeper.show(m, 0, presenter);
  m.set_dac(7, {1, 2, 3});  // even an entry no pixel uses: the serial moved
  EXPECT_TRUE(keeper.changed(m));
  keeper.show(m, 0, presenter);
  m.mouse.shown = false;
  EXPECT_TRUE(keeper.changed(m));
  keeper.show(m, 0, presenter);
  keeper.expose();
  EXPECT_TRUE(keeper.changed(m));
}

TEST_F(FrameLogic, ShowsAtMostOneFrameAPeriodAndOnlyChanges) {
  using namespace std::chrono_literals;
  keeper.set_refresh(10ms);
  const auto t0 = keeper.next_frame();
  EXPECT_TRUE(keeper.show_if_due(m, true, t0, 0, presenter));  // exposed at the start
  EXPECT_EQ(presenter.whole, std::vector<bool>{true});
  m.vram[0] = 1;
  EXPECT_FALSE(keeper.show_if_due(m, true, t0 + 5ms, 0, presenter));  // not yet due
  EXPECT_EQ(keeper.wake_for_frame(m, true, t0 + 1s), t0 + 10ms);
  EXPECT_TRUE(keeper.show_if_due(m, true, t0 + 10ms, 0, presenter));
  EXPECT_EQ(presenter.whole.back(), false);
  EXPECT_FALSE(keeper.show_if_due(m, true, t0 + 20ms, 0, presenter));  // nothing changed
  EXPECT_EQ(keeper.wake_for_frame(m, true, t0 + 1s), t0 + 1s);         // nothing to wait for
  m.vram[0] = 2;
  EXPECT_FALSE(keeper.show_if_due(m, false, t0 + 30ms, 0, presenter));  // hidden
  keeper.expose();                                                      // shown again
  EXPECT_TRUE(keeper.show_if_due(m, true, t0 + 40ms, 0, presenter));
  EXPECT_EQ(presenter.whole.back(), true);
  EXPECT_EQ(presenter.whole.size(), 3u);
}

TEST(ButtonLatch, AQuickClickIsSeenByOneRead) {
  vga::ButtonLatch latch;
  latch.set(vga::MouseButton::left, true);
  latch.set(vga::MouseButton::left, false);  // pressed and released between two reads
  EXPECT_EQ(latch.state(), 1);
  EXPECT_EQ(latch.read(), 1);
  EXPECT_EQ(latch.read(), 0);
  latch.set(vga::MouseButton::right, true);  // held across reads
  EXPECT_EQ(latch.read(), 2);
  EXPECT_EQ(latch.read(), 2);
  latch.set(vga::MouseButton::middle, true);
  latch.set(vga::MouseButton::right, false);
  EXPECT_EQ(latch.read(), 4);
}

}  // namespace
