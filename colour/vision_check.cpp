#include "colour/vision_check.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vga {

Touching::Touching(std::span<const std::uint8_t> pixels, int width, int height) {
  const auto w = std::size_t(width);
  const auto h = std::size_t(height);
  const auto mark = [this](std::uint8_t x, std::uint8_t y) {
    if (x == y) return;
    pairs_[x][y] = true;
    pairs_[y][x] = true;
  };
  for (std::size_t row = 0; row < h; ++row) {
    const std::uint8_t* line = pixels.data() + row * w;
    for (std::size_t column = 0; column + 1 < w; ++column) mark(line[column], line[column + 1]);
    if (row + 1 < h) {
      for (std::size_t column = 0; column < w; ++column) mark(line[column], line[column + w]);
    }
  }
}

Seer::Seer(float severity) {
  for (const Vision vision : kVisions) {
    matrices_[std::size_t(vision)] = vision_matrix(vision, severity);
  }
}

SeenColour Seer::operator()(Rgb8 colour) const {
  const std::array<float, 256>& linear = linear_of_level();
  const Rgb01 light{linear[colour[0]], linear[colour[1]], linear[colour[2]]};
  SeenColour seen;
  for (const Vision vision : kVisions) {
    const auto at = std::size_t(vision);
    seen[at] =
        oklab_from_linear(vision == Vision::normal ? light : seen_linear(matrices_[at], light));
  }
  return seen;
}

float seen_distance(const SeenColour& x, const SeenColour& y, Vision vision) {
  const auto at = std::size_t(vision);
  return std::sqrt(distance2(x[at], y[at]));
}

float least_deficient_distance(const SeenColour& x, const SeenColour& y) {
  float least = seen_distance(x, y, kDeficiencies[0]);
  for (const Vision vision : kDeficiencies) least = std::min(least, seen_distance(x, y, vision));
  return least;
}

std::vector<Finding> vision_findings(std::span<const Rgb8> colours, const Touching* touching,
                                     float severity) {
  const Seer seer(severity);
  std::vector<SeenColour> seen;
  seen.reserve(colours.size());
  for (const Rgb8& colour : colours) seen.push_back(seer(colour));
  std::vector<Finding> findings;
  const int count = int(colours.size());
  for (int first = 0; first < count; ++first) {
    for (int second = first + 1; second < count; ++second) {
      if (touching && !(*touching)(first, second)) continue;
      const SeenColour& x = seen[std::size_t(first)];
      const SeenColour& y = seen[std::size_t(second)];
      const float normal = seen_distance(x, y, Vision::normal);
      if (normal < kNearDuplicate) {
        findings.push_back({Vision::normal, first, second, normal, normal});
        continue;
      }
      if (normal < kToldApart) continue;
      for (const Vision vision : kDeficiencies) {
        const float under = seen_distance(x, y, vision);
        if (under < kSeenAsOne) findings.push_back({vision, first, second, normal, under});
      }
    }
  }
  std::sort(findings.begin(), findings.end(), [](const Finding& x, const Finding& y) {
    return std::tuple(x.seen, x.vision, x.first, x.second) <
           std::tuple(y.seen, y.vision, y.first, y.second);
  });
  return findings;
}

}  // namespace vga
