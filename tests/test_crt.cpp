// The CRT look: where the curve puts the screen and where the mouse lands, and what a test card
// looks like through it, each against the look's rule worked out again here (crt.h describes it).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/core/crt.h"
#include "hosts/core/frame.h"
#include "hosts/core/window_picture.h"
#include "record/screenshot.h"
#include "tests/kit_test.h"

namespace {

using vga::DriverPoint;
using vga::Layout;

// The look's rule, again: the curve forward, the scanline's x by bisection, the point back by
// iteration, and the level of a flat colour at an output pixel.
class Rule {
 public:
  explicit Rule(const Layout& layout) : p_(layout.picture) {
    a2_ = double(p_.w) * p_.w / (double(p_.h) * p_.h);
  }

  // The screen point (continuous) under output point (x, y).
  std::array<double, 2> screen(double x, double y) const {
    const double nx = 2 * (x - p_.x) / p_.w - 1, ny = 2 * (y - p_.y) / p_.h - 1;
    return {160 * (nx * bulge(nx, ny) / norm_x() + 1), 100 * (ny * bulge(nx, ny) / norm_y() + 1)};
  }
  int row(double x, double y) const { return std::clamp(int(std::floor(screen(x, y)[1])), 0, 199); }
  // Where the middle of `row` crosses output column x.
  double scan_x(double x, int row) const {
    const double nx = 2 * (x - p_.x) / p_.w - 1, v = (row + 0.5) / 100 - 1;
    double low = -3, high = 3;
    for (int i = 0; i < 64; ++i) {
      const double ny = (low + high) / 2;
      (ny * bulge(nx, ny) / norm_y() < v ? low : high) = ny;
    }
    const double ny = (low + high) / 2;
    return 160 * (nx * bulge(nx, ny) / norm_x() + 1);
  }
  // The driver's point for output pixel (ox, oy): x twice the screen x, y the row.
  DriverPoint driver(int ox, int oy) const {
    const int r = row(ox + 0.5, oy + 0.5);
    return {std::clamp(int(std::floor(2 * scan_x(ox + 0.5, r))), 0, 639), r};
  }
  // The output pixel over screen point (x, y), by iterating the curve from the straight guess.
  std::array<int, 2> output_pixel(double x, double y) const {
    const double u = x / 160 - 1, v = y / 100 - 1;
    double nx = u, ny = v;
    for (int i = 0; i < 100; ++i) {
      const double b = bulge(nx, ny);
      nx = u * norm_x() / b;
      ny = v * norm_y() / b;
    }
    return {p_.x + int(std::floor((nx + 1) / 2 * p_.w)),
            p_.y + int(std::floor((ny + 1) / 2 * p_.h))};
  }

  // The level an output pixel shows of a flat colour of 8-bit level c, where it lies over row
  // `row` at screen x `x`, its centre at screen y `y`.
  double flat_level(int c, double x, double y, int row) const {
    const double light = std::pow(c / 255.0, vga::kCrtGamma);
    const double rows_px = p_.h / 200.0;
    const double s = std::clamp(
        (rows_px - vga::kCrtScanNone) / (vga::kCrtScanFull - vga::kCrtScanNone), 0.0, 1.0);
    const double sigma2 = 0.25 / (2 * std::log(1 / vga::kCrtScanFloor));
    const double d = y - row - 0.5;
    const double scan = 1 - s * (1 - std::exp(-d * d / (2 * sigma2)));
    const double u = x / 160 - 1, v = y / 100 - 1;
    const double vignette =
        (1 - vga::kCrtVignette * std::pow(u, 4)) * (1 - vga::kCrtVignette * std::pow(v, 4));
    return 255 * std::pow(light * scan * vignette, 1 / vga::kDisplayGamma);
  }

 private:
  double bulge(double nx, double ny) const {
    return 1 + vga::kCrtCurve * (a2_ * nx * nx + ny * ny) / (a2_ + 1);
  }
  double norm_x() const { return 1 + vga::kCrtCurve * a2_ / (a2_ + 1); }
  double norm_y() const { return 1 + vga::kCrtCurve / (a2_ + 1); }
  vga::Rect p_;
  double a2_;
};

const Layout k1280 = vga::layout_for(1280, 960, vga::kShownHeightAspect);

TEST(CrtMapping, WindowPointsOntoTheScreenThroughTheCurve) {
  struct Case {
    const char* what;
    int out_w, out_h, win_w, win_h, x, y;
    DriverPoint want;  // worked by hand; -1 where only the rule gives it
  };
  const Case cases[] = {
      {"centre", 1280, 960, 1280, 960, 640, 480, {320, 100}},
      {"left edge, middle", 1280, 960, 1280, 960, 0, 480, {0, 100}},
      {"right edge, middle", 1280, 960, 1280, 960, 1279, 480, {639, 100}},
      {"top edge, middle", 1280, 960, 1280, 960, 640, 0, {320, 0}},
      {"bottom edge, middle", 1280, 960, 1280, 960, 640, 959, {320, 199}},
      {"top left corner, black", 1280, 960, 1280, 960, 0, 0, {0, 0}},
      {"top right corner, black", 1280, 960, 1280, 960, 1279, 0, {639, 0}},
      {"bottom left corner, black", 1280, 960, 1280, 960, 0, 959, {0, 199}},
      {"bottom right corner, black", 1280, 960, 1280, 960, 1279, 959, {639, 199}},
      {"black beyond the curved left edge", 1280, 960, 1280, 960, 8, 200, {0, -1}},
      {"inside near the top left corner", 1280, 960, 1280, 960, 60, 60, {-1, -1}},
      {"inside near the bottom right corner", 1280, 960, 1280, 960, 1200, 900, {-1, -1}},
      {"the centre of a HiDPI window", 1280, 960, 640, 480, 320, 240, {320, 100}},
      {"the letterbox left of the picture", 1000, 500, 1000, 500, 10, 250, {0, -1}},
  };
  for (const Case& c : cases) {
    const Layout layout = vga::layout_for(c.out_w, c.out_h, vga::kShownHeightAspect);
    const Rule rule(layout);
    const int ox = int(std::floor((c.x + 0.5) * c.out_w / c.win_w));
    const int oy = int(std::floor((c.y + 0.5) * c.out_h / c.win_h));
    const DriverPoint by_rule = rule.driver(ox, oy);
    if (c.want.x >= 0) {
      EXPECT_EQ(by_rule.x, c.want.x) << c.what << " (the rule)";
    }
    if (c.want.y >= 0) {
      EXPECT_EQ(by_rule.y, c.want.y) << c.what << " (the rule)";
    }
    EXPECT_EQ(vga::crt_driver_point(layout, c.x, c.y, c.win_w, c.win_h, c.out_w, c.out_h), by_rule)
        << c.what;
  }
}

// Everywhere in the window, not only at the worked points: the scanline's x, not the curve's
// x at the pixel's own centre, which differ by up to a seventh of a screen pixel near the edges.
TEST(CrtMapping, EveryWindowPointIsTheRules) {
  const Rule rule(k1280);
  int differ = 0;
  for (int oy = 0; oy < 960; oy += 3) {
    for (int ox = 0; ox < 1280; ox += 3) {
      if (vga::crt_driver_point(k1280, ox, oy, 1280, 960, 1280, 960) != rule.driver(ox, oy)) {
        ++differ;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

// A screen pixel's middle, taken through the curve to the output pixel over it, comes back as
// that pixel: at the corners, the edges and the strip's ends.
TEST(CrtMapping, ScreenPixelsComeBackFromWhereTheyAreDrawn) {
  const Rule rule(k1280);
  const std::array<std::array<int, 2>, 9> pixels = {{
      {0, 0},
      {319, 0},
      {0, 199},
      {319, 199},
      {160, 100},
      {0, 100},
      {160, 0},
      {32, 173},
      {285, 143},
  }};
  for (const auto& [x, y] : pixels) {
    const auto [ox, oy] = rule.output_pixel(x + 0.5, y + 0.5);
    ASSERT_TRUE(ox >= 0 && ox < 1280 && oy >= 0 && oy < 960) << x << "," << y;
    const DriverPoint back = vga::crt_driver_point(k1280, ox, oy, 1280, 960, 1280, 960);
    EXPECT_EQ(back.x / 2, x) << x << "," << y << " drawn at " << ox << "," << oy;
    EXPECT_EQ(back.y, y) << x << "," << y << " drawn at " << ox << "," << oy;
  }
}

// ---- Through the look.

constexpr std::uint8_t kBackground = 1, kWhite = 7, kRed = 8;
constexpr std::array<std::uint8_t, 4> kGreyLevels = {16, 32, 48, 63};  // entries 2..5

// A picture in 32-bit pixels of one layout, as the look draws it.
struct Drawn {
  int w, h;
  vga::PixelLayout layout;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
  int channel(int x, int y, int shift) const { return int(at(x, y) >> shift & 0xFF); }
  int red(int x, int y) const { return channel(x, y, layout.red_shift); }
  int green(int x, int y) const { return channel(x, y, layout.green_shift); }
  int blue(int x, int y) const { return channel(x, y, layout.blue_shift); }
};

struct Card {
  std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  std::array<RGB_color, 256> dac{};

  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * 320 + x]; }
  // Every screen pixel within 4 columns and 2 rows of (x, y) shows entry e: nothing else
  // spreads or glows into it.
  bool flat(int x, int y, std::uint8_t& e) const {
    if (x < 4 || x > 315 || y < 2 || y > 197) return false;
    e = at(x, y);
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -4; dx <= 4; ++dx) {
        if (at(x + dx, y + dy) != e) return false;
      }
    }
    return true;
  }

  Drawn draw(int w, int h, vga::PixelLayout pl = vga::kArgb8888) const {
    const vga::ColourLut lut = vga::colour_lut(dac, pl);
    const vga::ShownFrame frame{std::span<const std::uint8_t, vga::kScreenBytes>(pixels), lut, pl,
                                vga::PointerSpot{}, true};
    Drawn d{w, h, pl, std::vector<std::uint32_t>(std::size_t(w) * h, 0x12345678u)};
    vga::CrtLook look;
    look.draw(frame, vga::layout_for(w, h, vga::kShownHeightAspect),
              reinterpret_cast<std::uint8_t*>(d.pixels.data()), w * 4, w, h);
    return d;
  }
};

// Cells of 40 x 40 in entry 1, four grey cells of known levels in the middle row and a red one,
// a white dot in the middle of each cell, a white column near the left edge and a white row
// near the top.
Card test_card() {
  Card c;
  c.dac[kBackground] = {40, 40, 40};
  for (std::size_t i = 0; i < kGreyLevels.size(); ++i) {
    const std::uint8_t v = kGreyLevels[i];
    c.dac[2 + i] = {v, v, v};
  }
  c.dac[kWhite] = {63, 63, 63};
  c.dac[kRed] = {63, 0, 0};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int cell_x = x / 40, cell_y = y / 40;
      std::uint8_t e = kBackground;
      if (cell_y == 2 && cell_x >= 2 && cell_x <= 5) e = std::uint8_t(cell_x);  // 2..5
      if (cell_y == 1 && cell_x == 3) e = kRed;
      if ((x % 40 == 20 && y % 40 == 20) || x == 6 || y == 5) e = kWhite;
      c.pixels[std::size_t(y) * 320 + x] = e;
    }
  }
  return c;
}

int eight(std::uint8_t six) {
  return (six * 255 + 31) / 63;
}

// Wherever a flat colour is shown, the level is the rule's: the tube's gamma under the display's,
// the scanline's profile, the vignette, at the place the curve gives. Sampled over the picture.
TEST(CrtLook, FlatColoursShowTheGammaScanlinesAndVignetteOfTheRule) {
  const Card card = test_card();
  const Drawn d = card.draw(1280, 960);
  const Rule rule(k1280);
  int checked = 0, greys_checked = 0;
  for (int oy = 1; oy < 960; oy += 5) {
    for (int ox = 2; ox < 1280; ox += 7) {
      const auto s = rule.screen(ox + 0.5, oy + 0.5);
      const int row = rule.row(ox + 0.5, oy + 0.5);
      const double x = rule.scan_x(ox + 0.5, row);
      std::uint8_t e = 0;
      if (s[1] < 0 || s[1] > 200 || !card.flat(int(x), row, e)) continue;
      const RGB_color c = card.dac[e];
      const double want = rule.flat_level(eight(c.red), x, s[1], row);
      ASSERT_NEAR(d.red(ox, oy), want, 2.0) << "entry " << int(e) << " at " << ox << "," << oy;
      ASSERT_NEAR(d.green(ox, oy), rule.flat_level(eight(c.green), x, s[1], row), 2.0)
          << "entry " << int(e) << " at " << ox << "," << oy;
      ++checked;
      if (e >= 2 && e <= 5) ++greys_checked;
    }
  }
  EXPECT_GT(checked, 15000);
  EXPECT_GT(greys_checked, 500);
}

// At the middle of a row in the middle of the picture, each grey shows the level a CRT gave
// it: 255 (v / 63)^(2.5 / 2.2), worked out by hand. At twice the size, where the output row
// nearest a row's middle is within a twentieth of a row of it.
TEST(CrtLook, GreysAtTheMiddleOfARowShowTheTubesGamma) {
  const Card card = test_card();
  const Drawn d = card.draw(2560, 1920);
  const Rule rule(vga::layout_for(2560, 1920, vga::kShownHeightAspect));
  const std::array<int, 4> want = {54, 118, 187, 255};  // v = 16, 32, 48, 63
  for (std::size_t i = 0; i < kGreyLevels.size(); ++i) {
    // The cell's column 30, row 100 (its middle at y 100.5).
    const auto [ox, oy] = rule.output_pixel(40 * (2 + int(i)) + 30.5, 100.5);
    EXPECT_NEAR(d.green(ox, oy), want[i], 3) << "level " << int(kGreyLevels[i]);
  }
}

// Down a column of the white cell the light rises and falls with each row: ten dark gaps in ten
// rows, each darker than 0.8 of the peaks (the output row nearest a gap, within a tenth of a row
// of it, has at most 0.77 of the light's level by the rule).
TEST(CrtLook, ScanlinesModulateEachRow) {
  const Card card = test_card();  // the cell of columns 200..239, rows 80..119 is white
  const Drawn d = card.draw(1280, 960);
  const Rule rule(k1280);
  const auto [ox, top] = rule.output_pixel(220.5, 89.5);
  const auto bottom = rule.output_pixel(220.5, 99.5)[1];
  std::vector<int> column;
  for (int oy = top; oy < bottom; ++oy) column.push_back(d.green(ox, oy));
  const int peak = *std::max_element(column.begin(), column.end());
  EXPECT_GE(peak, 250);
  int gaps = 0;
  for (std::size_t i = 1; i + 1 < column.size(); ++i) {
    if (column[i] < column[i - 1] && column[i] <= column[i + 1] && column[i] < 0.8 * peak) ++gaps;
  }
  EXPECT_EQ(gaps, 10);
  // Too coarse an output for lines (1.2 output pixels a row): none.
  const Drawn small = card.draw(320, 240);
  const Rule small_rule(vga::layout_for(320, 240, vga::kShownHeightAspect));
  const auto [sx, sy] = small_rule.output_pixel(220.5, 95.0);
  EXPECT_NEAR(small.green(sx, sy), small.green(sx, sy + 1), 1);
  EXPECT_NEAR(small.green(sx, sy), small.green(sx, sy + 2), 1);
}

// The white column near the left edge bows: farther left in the middle than near the top and
// the bottom, each time where the curve puts it; the white row near the top likewise.
TEST(CrtLook, StraightLinesBowAsTheCurveHasThem) {
  const Drawn d = test_card().draw(1280, 960);
  const Rule rule(k1280);
  // Along output row (or column) `along`, the brightest pixel within 15 of `near`.
  const auto brightest = [&](bool across, int along, int near) {
    int best = near;
    for (int i = std::max(near - 15, 0); i <= near + 15; ++i) {
      const auto level = [&](int at) { return across ? d.green(at, along) : d.green(along, at); };
      if (level(i) > level(best)) best = i;
    }
    return best;
  };
  std::array<int, 3> xs{};
  const std::array<int, 3> rows = {30, 110, 170};  // screen rows without dots
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto [x, y] = rule.output_pixel(6.5, rows[i] + 0.5);
    xs[i] = brightest(true, y, x);
    EXPECT_NEAR(xs[i], x, 2) << "row " << rows[i];
  }
  EXPECT_LT(xs[1] + 5, xs[0]);
  EXPECT_LT(xs[1] + 5, xs[2]);
  std::array<int, 3> ys{};
  const std::array<double, 3> columns = {30.5, 160.5, 290.5};  // screen columns without dots
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto [x, y] = rule.output_pixel(columns[i], 5.5);
    ys[i] = brightest(false, x, y);
    EXPECT_NEAR(ys[i], y, 2) << "column " << columns[i];
  }
  EXPECT_LT(ys[1] + 5, ys[0]);
  EXPECT_LT(ys[1] + 5, ys[2]);
}

// The picture's corners are black; the screen's own corners are darker than its middle; every
// cell's white dot is drawn where the curve puts it.
TEST(CrtLook, DarkCornersAndTheDotsInPlace) {
  const Card card = test_card();
  const Drawn d = card.draw(1280, 960);
  for (const auto& [x, y] : {std::array{0, 0}, {1279, 0}, {0, 959}, {1279, 959}, {30, 30}}) {
    EXPECT_EQ(d.at(x, y), 0xFF000000u) << x << "," << y;
  }
  const Rule rule(k1280);
  const auto level_at = [&](double x, double y) {
    const auto [ox, oy] = rule.output_pixel(x, y);
    return d.green(ox, oy);
  };
  // All in entry 1 and far from anything else; the corners' vignette is 0.82 of the middle's.
  const int middle = level_at(110.5, 70.5);
  for (const auto& [x, y] :
       {std::array{12.5, 12.5}, {307.5, 12.5}, {12.5, 187.5}, {307.5, 187.5}}) {
    EXPECT_LT(level_at(x, y), 0.88 * middle) << x << "," << y;
  }
  // Each dot, one white pixel, is brighter than the cell around it (but in the white cell).
  for (int cy = 0; cy < 5; ++cy) {
    for (int cx = 0; cx < 8; ++cx) {
      const double x = 40 * cx + 20.5, y = 40 * cy + 20.5;
      if (card.at(int(x) + 5, int(y)) == kWhite || card.at(int(x) + 5, int(y)) == 5) continue;
      EXPECT_GT(level_at(x, y), level_at(x + 5, y) + 20) << "the dot of cell " << cx << "," << cy;
    }
  }
}

// The beam spreads a white dot's light into the pixels beside it, to both sides alike, and the
// glow reaches the row above; the red cell's light stays red, in any order of the channels.
TEST(CrtLook, SpreadGlowAndChannels) {
  const Card card = test_card();
  Card without = card;
  without.pixels[100 * 320 + 140] = 3;  // the middle grey cell's dot, taken away
  const Rule rule(k1280);
  for (const vga::PixelLayout pl : {vga::kArgb8888, vga::PixelLayout{0, 8, 16, 0xFF000000u}}) {
    const Drawn d = card.draw(1280, 960, pl);
    const Drawn plain = without.draw(1280, 960, pl);
    const auto [ox, oy] = rule.output_pixel(140.5, 100.5);
    const auto above = rule.output_pixel(140.5, 99.5);
    const int left = d.green(ox - 4, oy) - plain.green(ox - 4, oy);  // the pixels beside it
    const int right = d.green(ox + 4, oy) - plain.green(ox + 4, oy);
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    EXPECT_NEAR(left, right, 6);
    EXPECT_GT(d.green(above[0], above[1]), plain.green(above[0], above[1])) << "the glow above";
    const auto [rx, ry] = rule.output_pixel(130.5, 50.5);  // the red cell
    const int row = rule.row(rx + 0.5, ry + 0.5);
    const double full =
        rule.flat_level(255, rule.scan_x(rx + 0.5, row), rule.screen(rx + 0.5, ry + 0.5)[1], row);
    EXPECT_NEAR(d.red(rx, ry), full, 2);
    EXPECT_EQ(d.green(rx, ry), 0);
    EXPECT_EQ(d.blue(rx, ry), 0);
  }
}

// One white row on black glows into the rows above and below it alike, and no farther. Worked
// by hand: each neighbour takes a quarter of the glow's tenth of the light along the whole row,
// 0.025, so at the middle of its scanline it shows 255 times the square root, 40; the rows two
// away show nothing. At 2560 x 1920, where the output row nearest a row's middle is within a
// twentieth of a row of it.
TEST(CrtLook, ALitRowGlowsAsMuchUpAsDown) {
  Card card;
  card.dac[1] = {63, 63, 63};
  for (int x = 0; x < 320; ++x) card.pixels[100 * 320 + std::size_t(x)] = 1;
  const Drawn d = card.draw(2560, 1920);
  const Rule rule(vga::layout_for(2560, 1920, vga::kShownHeightAspect));
  const int ox = rule.output_pixel(160.5, 100.5)[0];
  // The brightest output pixel down the middle column of each row.
  std::array<int, 200> peak{};
  for (int oy = 0; oy < 1920; ++oy) {
    const int row = rule.row(ox + 0.5, oy + 0.5);
    peak[std::size_t(row)] = std::max(peak[std::size_t(row)], d.green(ox, oy));
  }
  EXPECT_GE(peak[100], 240);
  EXPECT_NEAR(peak[99], 40, 2);
  EXPECT_NEAR(peak[101], 40, 2);
  EXPECT_NEAR(peak[99], peak[101], 1);
  EXPECT_EQ(peak[98], 0);
  EXPECT_EQ(peak[102], 0);
}

// One white pixel on black, near the corners and at the strip's ends: the brightest output
// pixel maps back to it, as the mouse there would.
TEST(CrtLook, TheBrightestPixelOfAPointMapsBackToIt) {
  for (const auto& [x, y] : {std::array{0, 0}, {319, 199}, {2, 197}, {317, 3}, {32, 173}}) {
    Card card;
    card.dac[1] = {63, 63, 63};
    card.pixels[std::size_t(y) * 320 + x] = 1;
    const Drawn d = card.draw(1280, 960);
    std::size_t best = 0;
    for (std::size_t i = 0; i < d.pixels.size(); ++i) {
      if ((d.pixels[i] & 0xFF00) > (d.pixels[best] & 0xFF00)) best = i;
    }
    const int ox = int(best % 1280), oy = int(best / 1280);
    const DriverPoint back = vga::crt_driver_point(k1280, ox, oy, 1280, 960, 1280, 960);
    EXPECT_EQ(back.x / 2, x) << x << "," << y << " brightest at " << ox << "," << oy;
    EXPECT_EQ(back.y, y) << x << "," << y << " brightest at " << ox << "," << oy;
  }
}

// ---- The window's picture.

// Without the look, the window's picture is the screen enlarged: at 640 x 400 with square
// pixels each screen pixel a block of 2 x 2; with it, the look's picture, black corners and all.
// Saved, it is an RGB PNG of the window's size with the screenshots' numbers.
TEST(WindowPicture, IsWhatTheWindowShowsAndIsSavedNumbered) {
  kit_test::ScratchDir dir;
  vga::Machine m;
  m.mode = vga::kModeGraphics;
  for (std::size_t i = 0; i < vga::kScreenBytes; ++i) m.vram[i] = std::uint8_t(i % 7);
  for (std::uint8_t e = 0; e < 7; ++e)
    m.dac[e] = {std::uint8_t(9 * e), 63, std::uint8_t(63 - 9 * e)};
  const vga::WindowPicture plain = vga::window_picture(m, 640, 400, 200, false);
  ASSERT_EQ(plain.rgb.size(), 640u * 400 * 3);
  for (const auto& [x, y] : {std::array{0, 0}, {1, 1}, {639, 399}, {301, 150}}) {
    const std::uint8_t e = m.vram[std::size_t(y / 2) * 320 + std::size_t(x / 2)];
    const std::size_t at = (std::size_t(y) * 640 + std::size_t(x)) * 3;
    EXPECT_EQ(plain.rgb[at], eight(m.dac[e].red)) << x << "," << y;
    EXPECT_EQ(plain.rgb[at + 1], 255) << x << "," << y;
    EXPECT_EQ(plain.rgb[at + 2], eight(m.dac[e].blue)) << x << "," << y;
  }
  const vga::WindowPicture crt = vga::window_picture(m, 1280, 960, 240, true);
  ASSERT_EQ(crt.rgb.size(), 1280u * 960 * 3);
  EXPECT_EQ(crt.rgb[0] + crt.rgb[1] + crt.rgb[2], 0);
  EXPECT_GT(crt.rgb[(480 * 1280 + 640) * 3 + 1], 150);

  dir.write("tintbench-0001.png", "taken");
  const vga::Result<std::string> saved = vga::save_window_picture("tintbench", plain.rgb, 640, 400);
  ASSERT_TRUE(saved) << vga::failure_text(saved.failure());
  const std::string& path = *saved;
  EXPECT_EQ(path, "tintbench-0002.png");
  const kit_test::Png png = kit_test::read_png(path);
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 400u);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.rgb, plain.rgb);
}

}  // namespace
