#pragma once
// Colour as people with a colour-vision deficiency see it: protanopia, deuteranopia and
// tritanopia by Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for
// Simulation of Color Vision Deficiency", their published matrices applied in linear light
// (sRGB decoded, the matrix, clipped to 0..1, encoded again). Only the standard library.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "colour/colour_space.h"

namespace vga {

enum class Vision { normal, protan, deutan, tritan };

// Every vision, in the order a view steps through them.
inline constexpr std::array<Vision, 4> kVisions = {Vision::normal, Vision::protan, Vision::deutan,
                                                   Vision::tritan};

// "normal", "protan", "deutan", "tritan": as options take them and titles say them.
std::string_view vision_name(Vision vision);
std::optional<Vision> vision_named(std::string_view name);

using Matrix3 = std::array<std::array<float, 3>, 3>;

// The model's matrix for `vision` at `severity` 0..1 (0 is normal vision, 1 the full
// deficiency), on linear-light RGB.
Matrix3 vision_matrix(Vision vision, float severity = 1.0f);

// A linear-light colour as seen: the matrix, each channel clipped to 0..1.
Rgb01 seen_linear(const Matrix3& matrix, Rgb01 linear);

// An 8-bit sRGB colour as seen, rounded to 8 bits again.
Rgb8 seen_srgb8(const Matrix3& matrix, Rgb8 colour);

}  // namespace vga
