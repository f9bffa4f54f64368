// The screen shown as people with a colour-vision deficiency see it: every colour of the frame,
// the panel's own and the live ones, is the colour as colour/vision.h sees the machine's, and
// the CRT look draws those colours; the machine's table stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "colour/vision.h"
#include "hosts/core/crt.h"
#include "hosts/core/frame.h"
#include "hosts/core/shown_frame.h"
#include "hosts/core/window_picture.h"
#include "machine/levels.h"
#include "machine/machine.h"

namespace {

using vga::Vision;

// A DAC colour as 8-bit sRGB, as the VGA put it on the wire.
vga::Rgb8 eight(RGB_color c) {
  return {vga::dac_to_8bit(c.red), vga::dac_to_8bit(c.green), vga::dac_to_8bit(c.blue)};
}

std::uint32_t argb(vga::Rgb8 c) {
  return 0xFF000000u | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
}

// Every entry of the screen in a colour of its own, and a panel in other colours whose strip
// shows the live table.
void screen_of_every_entry(vga::Machine& m) {
  m.mode = vga::kModeGraphics;
  for (std::size_t i = 0; i < vga::kScreenBytes; ++i) m.vram[i] = std::uint8_t(i % 256 ^ i / 320);
  for (int e = 0; e < 256; ++e) {
    m.dac[std::size_t(e)] = {std::uint8_t(e % 64), std::uint8_t(e * 5 % 64), std::uint8_t(e / 4)};
    m.panel.colours[std::size_t(e)] = {std::uint8_t(63 - e / 4), std::uint8_t(e % 64), 20};
  }
  ++m.dac_serial;
  m.panel.shown = true;
  m.panel.live[0] = {32, 143, 285, 173};
  m.panel.live_count = 1;
  ++m.panel.serial;
}

bool live_here(int x, int y) {
  return x >= 32 && x <= 285 && y >= 143 && y <= 173;
}

// Each vision's frame, whole and row by row, in the panel's own colours and faithful: every
// pixel the colour that vision sees of the table the pixel is shown through.
TEST(VisionView, EveryPixelIsTheColourTheVisionSeesOfItsTable) {
  vga::Machine m;
  screen_of_every_entry(m);
  const auto dac = m.dac;
  vga::FrameColours colours;
  std::vector<std::uint32_t> whole(vga::kScreenBytes);
  std::vector<std::uint32_t> row(vga::kScreenWidth);
  for (const Vision vision : vga::kVisions) {
    const vga::Matrix3 matrix = vga::vision_matrix(vision);
    for (const bool faithful : {false, true}) {
      SCOPED_TRACE(std::string(vga::vision_name(vision)) + (faithful ? ", faithful" : ""));
      const vga::ShownFrame frame =
          colours.frame(m, vga::kArgb8888, {.faithful = faithful, .vision = vision}, true);
      frame.compose(whole.data());
      for (int y = 0; y < vga::kScreenHeight; ++y) {
        frame.row(y, row.data());
        for (int x = 0; x < vga::kScreenWidth; ++x) {
          const std::size_t at = std::size_t(y) * 320 + std::size_t(x);
          const std::uint8_t e = m.vram[at];
          const RGB_color c = faithful || live_here(x, y) ? m.dac[e] : m.panel.colours[e];
          const std::uint32_t want = argb(vga::seen_srgb8(matrix, eight(c)));
          ASSERT_EQ(whole[at], want) << x << "," << y;
          ASSERT_EQ(row[std::size_t(x)], want) << x << "," << y;
        }
      }
    }
  }
  EXPECT_EQ(m.dac, dac);
}

// Colours worked out by hand from the published matrices (the colour's linear light through
// the matrix, clipped, encoded), in a page's pixel layout, red lowest: the table is made for
// the vision in whatever layout the presenter takes.
TEST(VisionView, TheTableIsMadeForTheVisionInThePresentersLayout) {
  constexpr vga::PixelLayout kRgba{0, 8, 16, 0xFF000000u};
  std::array<RGB_color, 256> dac{};
  dac[1] = {63, 0, 0};
  dac[2] = {0, 63, 0};
  dac[3] = {0, 0, 63};
  dac[4] = {32, 32, 32};
  const struct {
    Vision vision;
    std::size_t entry;
    std::uint32_t pixel;
  } cases[] = {
      {Vision::protan, 1, 0xFF005F6Du},                                    // (109, 95, 0)
      {Vision::protan, 2, 0xFF00E5FFu},                                    // (255, 229, 0)
      {Vision::tritan, 3, 0xFF966B00u},                                    // (0, 107, 150)
      {Vision::deutan, 1, 0xFF0090A3u},                                    // (163, 144, 0)
      {Vision::normal, 1, 0xFF0000FFu}, {Vision::deutan, 0, 0xFF000000u},  // black stays black
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vga::colour_lut(dac, kRgba, c.vision)[c.entry], c.pixel)
        << vga::vision_name(c.vision) << " " << c.entry;
  }
  // A grey stays grey, within a level of rounding.
  for (const Vision vision : vga::kVisions) {
    const std::uint32_t grey = vga::colour_lut(dac, kRgba, vision)[4];
    const int level = vga::dac_to_8bit(32);
    for (const int shift : {0, 8, 16}) EXPECT_NEAR(int(grey >> shift & 0xFF), level, 1);
  }
}

// The window's picture (Shift+F12) is the view as shown: the sharp screen of the seen colours,
// and with the CRT look the look drawn over the seen colours, not over the table's.
TEST(VisionView, TheWindowsPictureIsTheViewAndTheCrtLookDrawsItsColours) {
  vga::Machine m;
  screen_of_every_entry(m);
  m.panel.shown = false;
  const vga::Matrix3 matrix = vga::vision_matrix(Vision::deutan);
  const vga::WindowPicture sharp =
      vga::window_picture(m, 640, 400, 200, false, {.vision = Vision::deutan});
  for (const auto& [x, y] : {std::array{0, 0}, {1, 1}, {639, 399}, {301, 150}, {77, 222}}) {
    const std::uint8_t e = m.vram[std::size_t(y / 2) * 320 + std::size_t(x / 2)];
    const vga::Rgb8 want = vga::seen_srgb8(matrix, eight(m.dac[e]));
    const std::size_t at = (std::size_t(y) * 640 + std::size_t(x)) * 3;
    EXPECT_EQ((vga::Rgb8{sharp.rgb[at], sharp.rgb[at + 1], sharp.rgb[at + 2]}), want)
        << x << "," << y;
  }

  // The look over a table the test made itself of the colours the vision sees.
  vga::ColourLut seen{};
  for (std::size_t e = 0; e < 256; ++e) seen[e] = argb(vga::seen_srgb8(matrix, eight(m.dac[e])));
  const vga::ShownFrame frame{
      std::span<const std::uint8_t, vga::kScreenBytes>(m.vram.data(), vga::kScreenBytes), seen,
      vga::kArgb8888, vga::PointerSpot{}, true};
  std::vector<std::uint32_t> drawn(1280 * 960);
  vga::CrtLook().draw(frame, vga::layout_for(1280, 960, 240),
                      reinterpret_cast<std::uint8_t*>(drawn.data()), 1280 * 4, 1280, 960);
  const vga::WindowPicture crt =
      vga::window_picture(m, 1280, 960, 240, true, {.vision = Vision::deutan});
  const vga::WindowPicture crt_normal = vga::window_picture(m, 1280, 960, 240, true);
  ASSERT_EQ(crt.rgb.size(), drawn.size() * 3);
  std::size_t differ_from_normal = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const vga::Rgb8 want{std::uint8_t(drawn[i] >> 16), std::uint8_t(drawn[i] >> 8),
                         std::uint8_t(drawn[i])};
    ASSERT_EQ((vga::Rgb8{crt.rgb[3 * i], crt.rgb[3 * i + 1], crt.rgb[3 * i + 2]}), want) << i;
    if (crt.rgb[3 * i] != crt_normal.rgb[3 * i]) ++differ_from_normal;
  }
  EXPECT_GT(differ_from_normal, drawn.size() / 4);
}

}  // namespace
