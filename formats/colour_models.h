#pragma once
// The colour models swatch files keep besides RGB, read as the sRGB colour a screen shows for
// them, each by one stated conversion (the notes the readers give name it): there is no printer's
// profile or monitor's here, so these are the textbook formulas.
#include "formats/formats.h"

namespace vga {

// 0..1 a channel, rounded to the nearest 8-bit level; beyond 0..1 clipped.
Colour colour_of_unit_rgb(double red, double green, double blue);
// Ink 0..1 a channel, without a profile: red = (1 - cyan)(1 - black), and so on.
Colour colour_of_cmyk(double cyan, double magenta, double yellow, double black);
// CIE L*a*b* (L 0..100) under the D50 white that Adobe's and ICC's Lab take, adapted to sRGB's
// D65 by Bradford's transform; what falls outside sRGB is clipped.
Colour colour_of_lab(double lightness, double a, double b);
// Hue, saturation and brightness 0..1 (a hue of 1 is a full turn), as HSV.
Colour colour_of_hsb(double hue, double saturation, double brightness);

}  // namespace vga
