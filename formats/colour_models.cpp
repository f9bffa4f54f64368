#include "formats/colour_models.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vga {

namespace {

using Row = std::array<double, 3>;
using Matrix = std::array<Row, 3>;

// Bradford's chromatic adaptation from D50 to D65, then XYZ to linear sRGB (IEC 61966-2-1),
// as Bruce Lindbloom tabulates them.
constexpr Matrix kD50ToD65{{{0.9555766, -0.0230393, 0.0631636},
                            {-0.0282895, 1.0099416, 0.0210077},
                            {0.0122982, -0.0204830, 1.3299098}}};
constexpr Matrix kXyzToSrgb{{{3.2404542, -1.5371385, -0.4985314},
                             {-0.9692660, 1.8760108, 0.0415560},
                             {0.0556434, -0.2040259, 1.0572252}}};
constexpr Row kD50White{0.96422, 1.0, 0.82521};

Row times(const Matrix& m, const Row& v) {
  Row out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

std::uint8_t level_of(double unit) {
  return std::uint8_t(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

double encoded(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// CIE's inverse of its cube-root curve.
double unbent(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

}  // namespace

Colour colour_of_unit_rgb(double red, double green, double blue) {
  return {level_of(red), level_of(green), level_of(blue)};
}

Colour colour_of_cmyk(double cyan, double magenta, double yellow, double black) {
  const double white = 1 - std::clamp(black, 0.0, 1.0);
  return colour_of_unit_rgb((1 - cyan) * white, (1 - magenta) * white, (1 - yellow) * white);
}

Colour colour_of_lab(double lightness, double a, double b) {
  const double fy = (lightness + 16) / 116;
  const Row xyz{kD50White[0] * unbent(fy + a / 500), kD50White[1] * unbent(fy),
                kD50White[2] * unbent(fy - b / 200)};
  const Row linear = times(kXyzToSrgb, times(kD50ToD65, xyz));
  return colour_of_unit_rgb(encoded(std::max(linear[0], 0.0)), encoded(std::max(linear[1], 0.0)),
                            encoded(std::max(linear[2], 0.0)));
}

Colour colour_of_hsb(double hue, double saturation, double brightness) {
  const double h = (hue - std::floor(hue)) * 6;
  const double s = std::clamp(saturation, 0.0, 1.0);
  const double v = std::clamp(brightness, 0.0, 1.0);
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (int(h) % 6) {
    case 0:
      return colour_of_unit_rgb(v, t, p);
    case 1:
      return colour_of_unit_rgb(q, v, p);
    case 2:
      return colour_of_unit_rgb(p, v, t);
    case 3:
      return colour_of_unit_rgb(p, q, v);
    case 4:
      return colour_of_unit_rgb(t, p, v);
    default:
      return colour_of_unit_rgb(v, p, q);
  }
}

}  // namespace vga
