#pragma once
// Colour spaces for work on palettes and pictures: sRGB levels, linear light, OKLab (Björn
// Ottosson's perceptual space, 2020) and HSV. Channels are floats: sRGB and linear light 0..1,
// hue in degrees 0..360. Only the standard library.
#include <array>
#include <cstdint>

namespace vga {

// An 8-bit sRGB colour: red, green, blue.
using Rgb8 = std::array<std::uint8_t, 3>;

struct Rgb01 {
  float r = 0, g = 0, b = 0;
};

struct Oklab {
  float l = 0, a = 0, b = 0;  // lightness 0..1; a and b about -0.4..0.4
};

struct Hsv {
  float h = 0, s = 0, v = 0;  // hue in degrees [0, 360), saturation and value 0..1
};

// The sRGB transfer function and its inverse (IEC 61966-2-1), on 0..1.
float linear_from_srgb(float encoded);
float srgb_from_linear(float linear);

// Linear light of each 8-bit sRGB level, worked out once.
const std::array<float, 256>& linear_of_level();

Oklab oklab_from_linear(Rgb01 linear);
Rgb01 linear_from_oklab(Oklab lab);
// An 8-bit sRGB colour in OKLab.
Oklab oklab_from_srgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// HSV of an sRGB colour as its channels stand (no linearising), and back.
Hsv hsv_from_rgb(Rgb01 rgb);
Rgb01 rgb_from_hsv(Hsv hsv);

// The square of the distance between two OKLab colours.
constexpr float distance2(Oklab x, Oklab y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

}  // namespace vga
