// Colour as seen with a colour-vision deficiency. The expected colours were worked out by hand
// from the published matrices: the sRGB levels decoded, the matrix, each channel clipped to
// 0..1, encoded and rounded (red under protanopia: linear (1, 0, 0) becomes (0.152286,
// 0.114503, 0), which encodes to 108.8 and 95.0).
#include <gtest/gtest.h>

#include "colour/vision.h"

namespace {

using vga::Rgb8;
using vga::Vision;

TEST(Vision, ColoursAsThePublishedMatricesSeeThem) {
  const struct {
    Vision vision;
    float severity;
    Rgb8 colour;
    Rgb8 seen;
  } cases[] = {
      {Vision::protan, 1.0f, {255, 0, 0}, {109, 95, 0}},
      {Vision::protan, 1.0f, {0, 255, 0}, {255, 229, 0}},
      {Vision::tritan, 1.0f, {0, 0, 255}, {0, 107, 150}},
      // Between two tenths the two published matrices are mixed half and half.
      {Vision::deutan, 0.55f, {255, 128, 0}, {212, 162, 0}},
      {Vision::deutan, 0.0f, {255, 128, 0}, {255, 128, 0}},
  };
  for (const auto& c : cases) {
    const Rgb8 seen = vga::seen_srgb8(vga::vision_matrix(c.vision, c.severity), c.colour);
    EXPECT_EQ(seen, c.seen) << vga::vision_name(c.vision) << " " << c.severity << ": "
                            << int(seen[0]) << " " << int(seen[1]) << " " << int(seen[2]);
  }
}

// Each row of every matrix sums to one, so no deficiency changes a grey; and normal vision
// changes no colour at all.
TEST(Vision, GreysStayGreyAndNormalVisionChangesNothing) {
  for (const Vision vision : vga::kVisions) {
    for (int level = 0; level < 256; ++level) {
      const auto v = static_cast<std::uint8_t>(level);
      const Rgb8 seen = vga::seen_srgb8(vga::vision_matrix(vision), {v, v, v});
      EXPECT_LE(std::abs(seen[0] - level) + std::abs(seen[1] - level) + std::abs(seen[2] - level),
                1)
          << vga::vision_name(vision) << " " << level;
    }
  }
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<std::uint8_t>(level);
    const Rgb8 colour{v, static_cast<std::uint8_t>(255 - level),
                      static_cast<std::uint8_t>(level / 2)};
    EXPECT_EQ(vga::seen_srgb8(vga::vision_matrix(Vision::normal), colour), colour) << level;
  }
}

TEST(Vision, NamesAsOptionsTakeThem) {
  for (const Vision vision : vga::kVisions) {
    EXPECT_EQ(vga::vision_named(vga::vision_name(vision)), vision);
  }
  EXPECT_EQ(vga::vision_named("protanopia"), std::nullopt);
}

}  // namespace
