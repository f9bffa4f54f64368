#pragma once
// The picture as the VGA monitor it was made for showed it: a scanline for each of the 200 rows,
// the beam's soft horizontal spread, the glow of bright colours, a light barrel curve with dark
// corners, and the monitor's gamma. Host-neutral: it draws a shown frame into any 32-bit buffer
// at a layout's place, and maps an output pixel back to the screen point drawn there, which is
// how the mouse finds the pixel under the pointer.
//
// The curve. An output point at (nx, ny) in the picture, each running -1..1 from edge to edge,
// in a picture of proportions a = width / height, lies over the screen point
//
//   r2 = (a^2 nx^2 + ny^2) / (a^2 + 1)               0 at the centre, 1 at the corners
//   u  = nx (1 + k r2) / (1 + k a^2 / (a^2 + 1))     -1..1 over the screen, left to right
//   v  = ny (1 + k r2) / (1 + k / (a^2 + 1))         -1..1, top to bottom
//   x  = 160 (u + 1),  y = 100 (v + 1)               in screen pixels, continuous
//
// with k = kCrtCurve: the middles of the picture's edges show the middles of the screen's, away
// from them the screen's edges curve inwards, and the picture's corners are black.
//
// The scanlines. Each screen row is drawn as a beam along the curve of its middle (y = row +
// 0.5): an output pixel shows the row its centre lies over (the top or bottom row beyond the
// screen), and of that row what the beam draws in the pixel's column, the x where the row's
// middle crosses it. So a row's pixels keep their place across the scanline's height.
//
// The light. A channel's 8-bit level c (the DAC's six bits on the wire) gives the light
// (c / 255)^kCrtGamma, as the tube did with the voltage; a light L is put in the buffer as the
// level 255 L^(1 / kDisplayGamma), which a display of that gamma shows as L. Light is spread and
// mixed as L^(2 / kDisplayGamma), L to the power 0.91, near enough the light itself, so that the
// level is its square root. Along a row:
//
//   spread    the beam at each of 4 points across a pixel (2 below four output pixels a screen
//             pixel), each point's light from its pixel and the one beside it on its side: each
//             pixel a box a pixel wide blurred by a Gaussian of kCrtBeamWidth pixels
//   glow      kCrtGlow of the light, spread over kCrtGlowRadius pixels either side (weights
//             falling straight to the sides) and over the rows above and below (1 2 1), and
//             between the middles of two pixels in a straight line; (1 - kCrtGlow) is spread
//
// and at each output pixel the level is multiplied by the light's factor through the display's
// gamma, the factor
//
//   scan(d) vignette(u, v) edge
//
//   scan(d)   1 - s (1 - exp(-d^2 / (2 sigma^2))), d the distance from the middle of the row
//             (-0.5..0.5 of a row), sigma such that scan(0.5) = 1 - s (1 - kCrtScanFloor); s
//             fades from 1 on rows kCrtScanFull output pixels tall to 0 on rows kCrtScanNone
//             tall, where the output is too coarse to show the lines
//   vignette  (1 - kCrtVignette u^4) (1 - kCrtVignette v^4), u from the scanline's x
//   edge      how much of the pixel lies on the screen: its distance inside the screen's
//             nearest edge in output pixels (x distances times width / 320, y distances times
//             height / 200), plus 0.5, within 0..1
//
// The mouse. A window point falls in an output pixel; the screen point drawn there, clamped to
// the screen (in the curved-off black: the nearest edge point of the screen), is the driver's
// position: x twice the scanline's x, y the row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/core/layout.h"
#include "hosts/core/shown_frame.h"

namespace vga {

// The look's constants; the comment above says what each does.
inline constexpr double kCrtCurve = 0.2;
inline constexpr double kCrtGamma = 2.5;
inline constexpr double kDisplayGamma = 2.2;
inline constexpr double kCrtBeamWidth = 0.35;  // in screen pixels
inline constexpr double kCrtGlow = 0.1;
inline constexpr int kCrtGlowRadius = 3;
inline constexpr double kCrtScanFloor = 0.4;
inline constexpr double kCrtScanFull = 4.0;
inline constexpr double kCrtScanNone = 2.0;
inline constexpr double kCrtVignette = 0.3;

// A point on the screen in continuous pixel coordinates: 0..320 across, 0..200 down.
struct ScreenPoint {
  double x = 0;
  double y = 0;
};

// The screen point under the output point (output_x, output_y) (a pixel's centre is at +0.5)
// of a picture laid out as `layout`; off the screen where the picture is black.
ScreenPoint crt_screen_point(const Layout& layout, double output_x, double output_y);

// The screen x that row `row`'s scanline draws at output x `output_x`: where the curve of the
// row's middle crosses that output column.
double crt_scan_x(const Layout& layout, double output_x, int row);

// The mouse driver's position for a window point, as `driver_point` but through the curve, at
// the output pixel the point falls in.
DriverPoint crt_driver_point(const Layout& layout, int window_x, int window_y, int window_w,
                             int window_h, int output_w, int output_h);

class CrtLook {
 public:
  // Draws `frame` into the buffer whose top-left pixel is at `pixels`, rows `pitch` bytes
  // apart, `w` x `h` pixels, at the place `layout` gives; with `frame.whole` or a new layout the
  // margins are made black too. Returns whether the margins were drawn (the whole buffer).
  bool draw(const ShownFrame& frame, const Layout& layout, std::uint8_t* pixels,
            std::ptrdiff_t pitch, int w, int h);
  void forget() { layout_ = Layout{{0, 0, 0, 0}, 0, 0}; }

 private:
  void build(const Layout& layout);
  void light_row(int y, std::size_t slot, const PixelLayout& pl);
  void shade(const ShownFrame& frame);

  Layout layout_{{0, 0, 0, 0}, 0, 0};
  int sub_ = 1;  // samples of the beam's spread per screen pixel
  // For each screen row and output column of the picture: the sample its scanline shows.
  std::vector<std::uint16_t> scan_sample_;
  // For each output pixel of the picture: its brightness in 128ths.
  std::vector<std::uint8_t> factor_;
  // Along each output row, the runs of pixels that show one screen row: where each begins.
  struct Run {
    int begin;
    int row;
  };
  std::vector<Run> runs_;
  std::vector<std::size_t> run_first_;  // each output row's first run, and one past the last
  // Each screen row's scanline across the output's columns, this frame.
  std::vector<std::uint32_t> lines_;
  // One row of the screen as light in the display's levels: sub_ runs of 320 samples, the
  // first of each pixel, then the second, ...
  std::vector<std::uint32_t> samples_;
  struct SampleWeights {
    int first;                    // the first of the two pixels: -1 the one to the left, 0 its own
    std::array<float, 2> spread;  // of the two pixels' light
    std::array<float, 2> glow;    // of their glow, with the glow's share
  };
  std::vector<SampleWeights> sample_weights_;  // for each sample of a pixel
  std::vector<std::uint32_t> screen_ = std::vector<std::uint32_t>(kScreenBytes);
  // One row of one channel: its light, black beyond either end, and its glow along the row.
  struct RowLight {
    std::array<float, kScreenWidth + 2 * kCrtGlowRadius> light{};
    std::array<float, kScreenWidth> glow{};
  };
  std::array<std::array<RowLight, 3>, 3> rows_{};  // three rows at hand, each red, green, blue
  std::array<float, 2 * kCrtGlowRadius + 1> glow_weights_{};
  std::array<float, kScreenWidth> zero_row_{};
};

}  // namespace vga
