#pragma once
// Which entries of a palette people with a colour-vision deficiency cannot tell apart: pairs
// that normal vision tells apart (OKLab distance at least kToldApart) but that protanopia,
// deuteranopia or tritanopia merges (below kSeenAsOne), and entries that are the same or
// nearly so for everyone (below kNearDuplicate). With a picture only the pairs that stand
// next to each other in it count: two entries that never touch are never confused there.
// Only the standard library.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "colour/colour_space.h"
#include "colour/vision.h"

namespace vga {

inline constexpr float kToldApart = 0.04f;
inline constexpr float kSeenAsOne = 0.02f;
inline constexpr float kNearDuplicate = 0.01f;

// The pairs of entries whose pixels are 4-neighbours somewhere in an indexed picture.
class Touching {
 public:
  Touching(std::span<const std::uint8_t> pixels, int width, int height);
  bool operator()(int first, int second) const {
    return pairs_[std::size_t(first)][std::size_t(second)];
  }

 private:
  std::array<std::bitset<256>, 256> pairs_{};
};

// The three deficiencies, in the order findings name them.
inline constexpr std::array<Vision, 3> kDeficiencies = {Vision::protan, Vision::deutan,
                                                        Vision::tritan};

// A colour in OKLab as each vision sees it, indexed by Vision. The simulation stays in linear
// light (not rounded to 8 bits), so that a distance is the model's and not the rounding's.
using SeenColour = std::array<Oklab, 4>;

class Seer {
 public:
  explicit Seer(float severity = 1.0f);
  SeenColour operator()(Rgb8 colour) const;

 private:
  std::array<Matrix3, 4> matrices_;
};

// The OKLab distance between two colours as `vision` sees them.
float seen_distance(const SeenColour& x, const SeenColour& y, Vision vision);
// The least of the three deficiencies' distances.
float least_deficient_distance(const SeenColour& x, const SeenColour& y);

struct Finding {
  // normal: a near duplicate; otherwise the deficiency that merges the pair.
  Vision vision = Vision::normal;
  int first = 0;  // first < second
  int second = 0;
  float normal = 0;  // the distance in normal vision
  float seen = 0;    // under `vision` (for a duplicate, the same as `normal`)
};

// Every finding among `colours` (8-bit sRGB), worst first: the smallest seen distance first,
// then by vision, first entry and second entry, so that the order is the same every run.
// `touching` null: every pair counts.
std::vector<Finding> vision_findings(std::span<const Rgb8> colours, const Touching* touching,
                                     float severity = 1.0f);

}  // namespace vga
