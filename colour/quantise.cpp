#include "colour/quantise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <queue>
#include <utility>

namespace vga {
namespace {

constexpr int kRounds = 10;  // of k-means at most; each after the first moves colours less

struct Weighted {
  Oklab lab;
  double weight;  // the pixels of the colour
};

// The pixels' colours as 24-bit keys, ascending. A radix sort of two 12-bit digits: its work
// and memory grow with the pixels, where a count for each of the 2^24 colours costs 64 MiB and
// its scan whatever the picture; a small picture is sorted in place.
std::vector<std::uint32_t> sorted_keys(std::span<const std::uint8_t> rgb) {
  const std::size_t n = rgb.size() / 3;
  std::vector<std::uint32_t> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  constexpr std::size_t kSmallest = 4096;  // pixels below which a comparison sort is quicker
  if (n < kSmallest) {
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  constexpr unsigned kDigit = 12;
  constexpr std::uint32_t kMask = (1u << kDigit) - 1;
  std::vector<std::uint32_t> spare(n);
  std::vector<std::uint32_t> start(std::size_t(1) << kDigit);
  for (const unsigned shift : {0u, kDigit}) {
    std::fill(start.begin(), start.end(), 0u);
    for (const std::uint32_t key : keys) ++start[key >> shift & kMask];
    std::uint32_t at = 0;
    for (std::uint32_t& s : start) at += std::exchange(s, at);
    for (const std::uint32_t key : keys) spare[start[key >> shift & kMask]++] = key;
    keys.swap(spare);
  }
  return keys;
}

// From this many pixels a count for each of the 2^24 colours (64 MiB) takes less memory than
// the sort's two keys a pixel, and no more time.
constexpr std::size_t kCountFrom = std::size_t(1) << 23;

Weighted weighted(std::uint32_t key, std::size_t count, std::vector<Rgb8>& colours) {
  const Rgb8 c{std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
  colours.push_back(c);
  return {oklab_from_srgb8(c[0], c[1], c[2]), double(count)};
}

// The distinct colours of the pixels with their counts, in the order of their keys.
std::vector<Weighted> distinct(std::span<const std::uint8_t> rgb, std::vector<Rgb8>& colours) {
  std::vector<Weighted> out;
  if (rgb.size() / 3 >= kCountFrom) {
    std::vector<std::uint32_t> count(std::size_t(1) << 24, 0);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      ++count[std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]];
    }
    for (std::uint32_t key = 0; key < count.size(); ++key) {
      if (count[key] != 0) out.push_back(weighted(key, count[key], colours));
    }
    return out;
  }
  const std::vector<std::uint32_t> keys = sorted_keys(rgb);
  for (std::size_t i = 0; i < keys.size();) {
    const std::uint32_t key = keys[i];
    std::size_t j = i + 1;
    while (j < keys.size() && keys[j] == key) ++j;
    out.push_back(weighted(key, j - i, colours));
    i = j;
  }
  return out;
}

double axis(const Oklab& c, int k) {
  return k == 0 ? c.l : k == 1 ? c.a : c.b;
}

// A box of the colours: its range in the array, and its weighted squared error about its mean
// on its widest axis, the axis it is cut along.
struct Box {
  std::size_t begin, end;
  double error;
  int widest;
  bool operator<(const Box& other) const { return error < other.error; }
};

Box box_of(const std::vector<Weighted>& colours, std::size_t begin, std::size_t end) {
  std::array<double, 3> sum{}, square{};
  double weight = 0;
  for (std::size_t i = begin; i < end; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double v = axis(colours[i].lab, k);
      sum[std::size_t(k)] += v * colours[i].weight;
      square[std::size_t(k)] += v * v * colours[i].weight;
    }
    weight += colours[i].weight;
  }
  Box box{begin, end, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const double spread =
        square[std::size_t(k)] - sum[std::size_t(k)] * sum[std::size_t(k)] / weight;
    if (spread > box.error) {
      box.error = spread;
      box.widest = k;
    }
  }
  if (end - begin < 2) box.error = 0;
  return box;
}

// Cuts the box of most error at the weighted mean of its widest axis, until there are `count`
// boxes or none can be cut.
std::vector<Box> cut(std::vector<Weighted>& colours, int count) {
  std::priority_queue<Box> boxes;
  boxes.push(box_of(colours, 0, colours.size()));
  std::vector<Box> done;
  while (!boxes.empty() && int(boxes.size() + done.size()) < count) {
    const Box box = boxes.top();
    boxes.pop();
    if (box.error <= 0) {
      done.push_back(box);
      continue;
    }
    double sum = 0, weight = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      sum += axis(colours[i].lab, box.widest) * colours[i].weight;
      weight += colours[i].weight;
    }
    const double mean = sum / weight;
    const auto first = colours.begin() + std::ptrdiff_t(box.begin);
    const auto last = colours.begin() + std::ptrdiff_t(box.end);
    auto middle = std::partition(first, last,
                                 [&](const Weighted& c) { return axis(c.lab, box.widest) < mean; });
    if (middle == first) ++middle;  // all on one side by rounding: split off one colour
    const auto split = std::size_t(middle - colours.begin());
    boxes.push(box_of(colours, box.begin, split));
    boxes.push(box_of(colours, split, box.end));
  }
  for (; !boxes.empty(); boxes.pop()) done.push_back(boxes.top());
  return done;
}

Oklab mean_of(const std::vector<Weighted>& colours, std::size_t begin, std::size_t end) {
  double l = 0, a = 0, b = 0, weight = 0;
  for (std::size_t i = begin; i < end; ++i) {
    l += colours[i].lab.l * colours[i].weight;
    a += colours[i].lab.a * colours[i].weight;
    b += colours[i].lab.b * colours[i].weight;
    weight += colours[i].weight;
  }
  return {float(l / weight), float(a / weight), float(b / weight)};
}

std::uint8_t level(float linear) {
  return std::uint8_t(std::lround(std::clamp(srgb_from_linear(linear), 0.0f, 1.0f) * 255.0f));
}

Rgb8 srgb8_of(Oklab lab) {
  const Rgb01 linear = linear_from_oklab(lab);
  return {level(linear.r), level(linear.g), level(linear.b)};
}

}  // namespace

std::vector<Rgb8> quantise(std::span<const std::uint8_t> rgb, int count) {
  std::vector<Rgb8> own;
  std::vector<Weighted> colours = distinct(rgb, own);
  std::vector<Rgb8> out;
  if (colours.size() <= std::size_t(count)) {
    out = own;
  } else {
    std::vector<Oklab> centres;
    for (const Box& box : cut(colours, count)) {
      centres.push_back(mean_of(colours, box.begin, box.end));
    }
    // k-means: each colour to its nearest centre, each centre to the mean of its colours.
    // The colours stay where they are: each one's cell of the search's grid once.
    std::vector<int> cells(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
      cells[i] = NearestSearch::cell_of(colours[i].lab);
    }
    std::vector<std::uint8_t> positions(centres.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = std::uint8_t(i);
    for (int round = 0; round < kRounds; ++round) {
      NearestSearch search;
      search.set(centres, positions);
      std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
      double moved = 0;
      for (std::size_t i = 0; i < colours.size(); ++i) {
        const Weighted& c = colours[i];
        float ignored = 0;
        auto& s = sums[search.nearest_in(cells[i], c.lab, ignored)];
        s[0] += c.lab.l * c.weight;
        s[1] += c.lab.a * c.weight;
        s[2] += c.lab.b * c.weight;
        s[3] += c.weight;
      }
      for (std::size_t i = 0; i < centres.size(); ++i) {
        if (sums[i][3] == 0) continue;  // a centre no colour took stays where it was
        const Oklab next{float(sums[i][0] / sums[i][3]), float(sums[i][1] / sums[i][3]),
                         float(sums[i][2] / sums[i][3])};
        moved = std::max(moved, double(distance2(next, centres[i])));
        centres[i] = next;
      }
      if (moved < 1e-8) break;
    }
    for (const Oklab& c : centres) out.push_back(srgb8_of(c));
  }
  std::stable_sort(out.begin(), out.end(), [](const Rgb8& x, const Rgb8& y) {
    return oklab_from_srgb8(x[0], x[1], x[2]).l < oklab_from_srgb8(y[0], y[1], y[2]).l;
  });
  return out;
}

}  // namespace vga
