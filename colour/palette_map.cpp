#include "colour/palette_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// The loops of arithmetic below that the compiler makes vector code of are built twice where
// the processor may have AVX2, the wider chosen when the program starts.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define KIT_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KIT_WIDER_VECTORS
#endif

namespace vga {
namespace {

// The grid covers the OKLab colours of sRGB with room to spare for dithered ones: lightness
// -0.02..1.02, a and b -0.4..0.4. A colour outside it is searched over every colour.
constexpr int kGrid = NearestSearch::kGrid;
constexpr float kLowL = -0.02f, kHighL = 1.02f, kLowAb = -0.4f, kHighAb = 0.4f;
constexpr float kCellL = (kHighL - kLowL) / kGrid, kCellAb = (kHighAb - kLowAb) / kGrid;

// The square of the distance written out as distance2 writes it, so that both give the same
// float for the same two colours.
inline float d2(float l, float a, float b, float l2, float a2, float b2) {
  const float dl = l - l2, da = a - a2, db = b - b2;
  return dl * dl + da * da + db * db;
}

int cell_axis(float v, float low, float size) {
  return static_cast<int>(std::floor((v - low) / size));
}

// The 8 x 8 Bayer matrix: each threshold 0..63 once, neighbours far apart.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

float bayer(int x, int y) {
  return (float(kBayer[std::size_t(y & 7)][std::size_t(x & 7)]) + 0.5f) / 64.0f - 0.5f;
}

std::uint32_t key_of(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

// Pictures of fewer pixels than this find their colours by a sort; larger ones by a bit for
// each of the 2^24 colours, whose 3 MiB to clear and scan (0.6 ms) cost what the sort of about
// this many does.
constexpr std::size_t kBitsFrom = std::size_t(1) << 13;

// The distinct colours of the pixels `rgb` in OKLab in the order of their keys, and each
// pixel's number among them into `number`.
std::vector<Oklab> number_colours(std::span<const std::uint8_t> rgb,
                                  std::span<std::uint32_t> number) {
  const std::size_t pixels = number.size();
  std::vector<Oklab> lab;
  const auto add = [&lab](std::uint32_t key) {
    lab.push_back(
        oklab_from_srgb8(std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)));
  };
  if (pixels < kBitsFrom) {
    std::vector<std::uint32_t> keys(pixels);
    for (std::size_t i = 0; i < pixels; ++i) keys[i] = key_of(&rgb[3 * i]);
    std::vector<std::uint32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::uint32_t key : sorted) add(key);
    for (std::size_t i = 0; i < pixels; ++i) {
      number[i] =
          std::uint32_t(std::lower_bound(sorted.begin(), sorted.end(), keys[i]) - sorted.begin());
    }
    return lab;
  }
  // A colour's number is the count of colours below it, from a running count a word.
  std::vector<std::uint64_t> present(std::size_t(1) << 18, 0);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t key = key_of(&rgb[3 * i]);
    present[key >> 6] |= std::uint64_t(1) << (key & 63);
  }
  std::vector<std::uint32_t> below(present.size());
  for (std::size_t w = 0; w < present.size(); ++w) {
    below[w] = std::uint32_t(lab.size());
    for (std::uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
      add(std::uint32_t(w * 64 + std::size_t(std::countr_zero(bits))));
    }
  }
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t key = key_of(&rgb[3 * i]);
    const std::uint64_t lower = present[key >> 6] & ((std::uint64_t(1) << (key & 63)) - 1);
    number[i] = below[key >> 6] + std::uint32_t(std::popcount(lower));
  }
  return lab;
}

// Each colour's cell and number, in the order of the cells and, within one, of the numbers.
// Many colours are dealt into the cells by their counts (the 32,769 counts, the one outside
// the grid first, cost what a sort of some thousands does); a few are sorted.
std::vector<std::pair<int, std::uint32_t>> sorted_by_cell(const std::vector<Oklab>& lab) {
  constexpr std::size_t kDealtFrom = 4096;
  std::vector<std::pair<int, std::uint32_t>> by_cell(lab.size());
  for (std::size_t k = 0; k < lab.size(); ++k) {
    by_cell[k] = {NearestSearch::cell_of(lab[k]), std::uint32_t(k)};
  }
  if (lab.size() < kDealtFrom) {
    std::sort(by_cell.begin(), by_cell.end());
    return by_cell;
  }
  std::vector<std::uint32_t> start(std::size_t(NearestSearch::kCells) + 1, 0);
  for (const auto& [cell, k] : by_cell) ++start[std::size_t(cell + 1)];
  std::uint32_t at = 0;
  for (std::uint32_t& s : start) at += std::exchange(s, at);
  std::vector<std::pair<int, std::uint32_t>> dealt(lab.size());
  for (const auto& entry : by_cell) dealt[start[std::size_t(entry.first + 1)]++] = entry;
  return dealt;
}

}  // namespace

std::string_view dither_name(Dither dither) {
  switch (dither) {
    case Dither::ordered:
      return "ordered";
    case Dither::diffusion:
      return "diffusion";
    case Dither::none:
      break;
  }
  return "none";
}

std::optional<Dither> dither_named(std::string_view name) {
  for (const Dither d : {Dither::none, Dither::ordered, Dither::diffusion}) {
    if (name == dither_name(d)) return d;
  }
  return std::nullopt;
}

std::string mapping_words(const PaletteMapping& m) {
  std::string words =
      m.first_entry == 0 && m.last_entry == 255
          ? std::string("nearest of all 256")
          : "nearest of " + std::to_string(m.first_entry) +
                (m.first_entry == m.last_entry ? std::string()
                                               : "-" + std::to_string(m.last_entry));
  if (m.dither != Dither::none) words += ", " + std::string(dither_name(m.dither)) + " dither";
  return words;
}

void NearestSearch::set(std::span<const Oklab> lab, std::span<const std::uint8_t> indexes) {
  l_.clear();
  a_.clear();
  b_.clear();
  index_.clear();
  for (std::size_t i = 0; i < lab.size(); ++i) {
    // An equal colour of a lower index always wins the tie: the later one is never nearest.
    bool seen = false;
    for (std::size_t j = 0; j < l_.size() && !seen; ++j) {
      seen = l_[j] == lab[i].l && a_[j] == lab[i].a && b_[j] == lab[i].b;
    }
    if (seen) continue;
    l_.push_back(lab[i].l);
    a_.push_back(lab[i].a);
    b_.push_back(lab[i].b);
    index_.push_back(indexes[i]);
  }
  start_.assign(std::size_t(kCells), -1);
  count_.assign(start_.size(), 0);
  pool_.clear();
}

int NearestSearch::cell_of(Oklab q) {
  const int cl = cell_axis(q.l, kLowL, kCellL), ca = cell_axis(q.a, kLowAb, kCellAb),
            cb = cell_axis(q.b, kLowAb, kCellAb);
  if (cl < 0 || cl >= kGrid || ca < 0 || ca >= kGrid || cb < 0 || cb >= kGrid) return -1;
  return (cl * kGrid + ca) * kGrid + cb;
}

std::array<Oklab, 2> NearestSearch::cell_box(int cell) {
  const int cl = cell / (kGrid * kGrid), ca = cell / kGrid % kGrid, cb = cell % kGrid;
  const Oklab lo{kLowL + float(cl) * kCellL, kLowAb + float(ca) * kCellAb,
                 kLowAb + float(cb) * kCellAb};
  return {lo, Oklab{lo.l + kCellL, lo.a + kCellAb, lo.b + kCellAb}};
}

namespace {

// Eight floats, a vector of the compiler's own (GCC's and Clang's vector extensions): one AVX
// register, or two SSE ones.
using Lanes = float __attribute__((vector_size(32)));
constexpr std::size_t kLanes = 8;
#if defined(__GNUC__)
// GCC and Clang warn that such a vector passed to a function outside an AVX build would be
// passed another way than in one; the one function that takes them here is inlined into its
// caller. GCC tells the warning at the file's end, so it stays off to the end rather than
// around it.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The squares of each colour's least distance to the box `lo`..`hi` into `least`, and the
// least over the colours of the square of their greatest distance to it, eight colours a step
// (the axes summed in their order, as a colour's distance is summed). The last step's lanes
// past the colours are far off, so that they count for nothing.
KIT_WIDER_VECTORS float box_distances(const float* l, const float* a, const float* b, std::size_t n,
                                      const Oklab& lo, const Oklab& hi, float* least) {
  constexpr float kFar = 1e18f;
  const auto greater = [](const Lanes& x, const Lanes& y) { return x > y ? x : y; };
  const Lanes zero{}, low_l = zero + lo.l, low_a = zero + lo.a, low_b = zero + lo.b;
  const Lanes high_l = zero + hi.l, high_a = zero + hi.a, high_b = zero + hi.b;
  Lanes bound = zero + std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < n; i += kLanes) {
    const std::size_t count = std::min(kLanes, n - i);
    Lanes vl = zero + kFar, va = zero + kFar, vb = zero + kFar;
    std::memcpy(&vl, l + i, count * sizeof(float));
    std::memcpy(&va, a + i, count * sizeof(float));
    std::memcpy(&vb, b + i, count * sizeof(float));
    const Lanes bl = low_l - vl, al = vl - high_l, ba = low_a - va, aa = va - high_a;
    const Lanes bb = low_b - vb, ab = vb - high_b;
    const Lanes gl = greater(greater(bl, al), zero), ga = greater(greater(ba, aa), zero),
                gb = greater(greater(bb, ab), zero);
    const Lanes fl = greater(greater(bl, -bl), greater(al, -al)),
                fa = greater(greater(ba, -ba), greater(aa, -aa)),
                fb = greater(greater(bb, -bb), greater(ab, -ab));
    const Lanes in = gl * gl + ga * ga + gb * gb;
    const Lanes out = fl * fl + fa * fa + fb * fb;
    std::memcpy(least + i, &in, count * sizeof(float));
    bound = out < bound ? out : bound;
  }
  float least_bound = bound[0];
  for (std::size_t k = 1; k < kLanes; ++k) least_bound = std::min(least_bound, bound[k]);
  return least_bound;
}

}  // namespace

// The candidates of a cell: every colour whose least distance to the cell is no more than the
// least over the colours of their greatest distance to it. Whatever the point in the cell, its
// nearest colour is at most that far from it, so no other colour can be nearest. A little
// slack keeps colours that rounding alone would drop.
void NearestSearch::fill_cell(int cell) {
  const auto [low, high] = cell_box(cell);
  const std::size_t n = l_.size();
  std::array<float, 256> least{};
  float bound = box_distances(l_.data(), a_.data(), b_.data(), n, low, high, least.data());
  bound = bound * 1.001f + 1e-6f;
  start_[std::size_t(cell)] = std::int32_t(pool_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (least[i] <= bound) pool_.push_back(std::uint16_t(i));
  }
  count_[std::size_t(cell)] = std::uint16_t(pool_.size() - std::size_t(start_[std::size_t(cell)]));
}

std::uint8_t NearestSearch::nearest_in(int cell, Oklab q, float& distance2_out) {
  std::size_t best_at = 0;
  float best = std::numeric_limits<float>::infinity();
  if (cell >= 0) {
    if (start_[std::size_t(cell)] < 0) fill_cell(cell);
    const std::uint16_t* at = pool_.data() + start_[std::size_t(cell)];
    const std::uint16_t* end = at + count_[std::size_t(cell)];
    for (; at != end; ++at) {
      const float d = d2(q.l, q.a, q.b, l_[*at], a_[*at], b_[*at]);
      if (d < best) {
        best = d;
        best_at = *at;
      }
    }
  } else {
    for (std::size_t i = 0; i < l_.size(); ++i) {
      const float d = d2(q.l, q.a, q.b, l_[i], a_[i], b_[i]);
      if (d < best) {
        best = d;
        best_at = i;
      }
    }
  }
  distance2_out = best;
  return index_[best_at];
}

// Beyond the grid, the candidates of the cell nearest the colour stand in for every colour:
// they are the nearest of some point on the grid's edge, and a colour out there is beyond
// every entry anyway.
std::uint8_t NearestSearch::nearly_nearest(Oklab q) {
  const Oklab held{std::clamp(q.l, kLowL, kHighL - kCellL / 2),
                   std::clamp(q.a, kLowAb, kHighAb - kCellAb / 2),
                   std::clamp(q.b, kLowAb, kHighAb - kCellAb / 2)};
  const int cell = cell_of(held);
  if (start_[std::size_t(cell)] < 0) fill_cell(cell);
  const std::uint16_t* at = pool_.data() + start_[std::size_t(cell)];
  const std::uint16_t* end = at + count_[std::size_t(cell)];
  std::size_t best_at = *at;
  float best = std::numeric_limits<float>::infinity();
  for (; at != end; ++at) {
    const float d = d2(q.l, q.a, q.b, l_[*at], a_[*at], b_[*at]);
    if (d < best) {
      best = d;
      best_at = *at;
    }
  }
  return index_[best_at];
}

float NearestSearch::median_spacing() const {
  std::vector<float> spacing;
  for (std::size_t i = 0; i < l_.size(); ++i) {
    float least = std::numeric_limits<float>::infinity();
    for (std::size_t j = 0; j < l_.size(); ++j) {
      if (j != i) least = std::min(least, d2(l_[i], a_[i], b_[i], l_[j], a_[j], b_[j]));
    }
    spacing.push_back(std::sqrt(least));
  }
  if (spacing.empty() || !std::isfinite(spacing.front())) return 0;
  std::nth_element(spacing.begin(), spacing.begin() + std::ptrdiff_t(spacing.size() / 2),
                   spacing.end());
  return spacing[spacing.size() / 2];
}

PaletteMapper::PaletteMapper(std::span<const std::uint8_t> rgb, int width, int height,
                             PaletteMapping mapping)
    : width_(width), height_(height), mapping_(mapping) {
  // Only diffusion looks at the pixels' own colours again; the rest map the distinct colours.
  if (mapping.dither == Dither::diffusion) rgb_.assign(rgb.begin(), rgb.end());
  // Each pixel's number among the distinct colours in the order of their keys.
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  colour_of_pixel_.resize(pixels);
  const std::vector<Oklab> lab = number_colours(rgb, colour_of_pixel_);
  // The colours in the order of their cells, each cell's a group.
  const std::vector<std::pair<int, std::uint32_t>> by_cell = sorted_by_cell(lab);
  std::vector<std::uint32_t> place(lab.size());
  for (std::size_t u = 0; u < by_cell.size(); ++u) {
    const auto [cell, k] = by_cell[u];
    place[k] = std::uint32_t(u);
    ul_.push_back(lab[k].l);
    ua_.push_back(lab[k].a);
    ub_.push_back(lab[k].b);
    if (groups_.empty() || groups_.back().cell != cell) {
      groups_.push_back({cell, std::uint32_t(u), std::uint32_t(u), 0});
    }
    groups_.back().end = std::uint32_t(u + 1);
    group_of_.push_back(std::uint32_t(groups_.size() - 1));
  }
  for (std::uint32_t& u : colour_of_pixel_) u = place[u];
  nearest_.assign(ul_.size(), 0);
  best_.assign(ul_.size(), 0);
}

bool PaletteMapper::map(std::span<const Rgb8> table, std::span<std::uint8_t> indexes) {
  const int first = std::clamp(mapping_.first_entry, 0, int(table.size()) - 1);
  const int last = std::clamp(mapping_.last_entry, first, int(table.size()) - 1);
  std::vector<int> changed;
  const bool same_range = first == first_ && last == last_ && table.size() == table_.size();
  for (int e = first; same_range && e <= last; ++e) {
    if (table[std::size_t(e)] != table_[std::size_t(e)]) changed.push_back(e);
  }
  if (same_range && changed.empty()) return false;
  table_.assign(table.begin(), table.end());
  table_lab_.resize(table.size());
  for (std::size_t e = 0; e < table.size(); ++e) {
    table_lab_[e] = oklab_from_srgb8(table[e][0], table[e][1], table[e][2]);
  }
  std::vector<std::uint8_t> range;
  for (int e = first; e <= last; ++e) range.push_back(std::uint8_t(e));
  search_.set(std::span(table_lab_).subspan(std::size_t(first), range.size()), range);
  first_ = first;
  last_ = last;
  if (mapping_.dither == Dither::ordered) {
    map_ordered(indexes);
    return true;
  }
  if (mapping_.dither == Dither::diffusion) {
    map_diffused(indexes);
    return true;
  }
  // A few changed entries are tested against the colours; more, and a new search is quicker.
  constexpr std::size_t kFewest = 8;
  if (!same_range || changed.size() > kFewest) {
    map_all(indexes);
    return true;
  }
  list_pixels();
  std::vector<std::uint32_t> moved;  // the colours whose entry changed, some more than once
  for (const int e : changed) map_changed(e, moved);
  for (const std::uint32_t u : moved) {
    for (std::uint32_t p = pixels_from_[u]; p < pixels_from_[u + 1]; ++p) {
      indexes[pixels_[p]] = nearest_[u];
    }
  }
  return true;
}

// The pixels of each distinct colour, made when a table is first mapped again with a few
// entries changed: a picture mapped once (the converter's) never needs them.
void PaletteMapper::list_pixels() {
  if (!pixels_from_.empty()) return;
  pixels_from_.assign(ul_.size() + 1, 0);
  for (const std::uint32_t u : colour_of_pixel_) ++pixels_from_[u + 1];
  for (std::size_t u = 0; u < ul_.size(); ++u) pixels_from_[u + 1] += pixels_from_[u];
  pixels_.resize(colour_of_pixel_.size());
  std::vector<std::uint32_t> next(pixels_from_.begin(), pixels_from_.end() - 1);
  for (std::size_t i = 0; i < colour_of_pixel_.size(); ++i) {
    pixels_[next[colour_of_pixel_[i]]++] = std::uint32_t(i);
  }
}

void PaletteMapper::map_all(std::span<std::uint8_t> indexes) {
  for (Group& g : groups_) {
    float farthest = 0;
    for (std::uint32_t u = g.begin; u < g.end; ++u) {
      nearest_[u] = search_.nearest_in(g.cell, {ul_[u], ua_[u], ub_[u]}, best_[u]);
      farthest = std::max(farthest, best_[u]);
    }
    g.farthest = farthest;
  }
  const std::size_t pixels = colour_of_pixel_.size();
  for (std::size_t i = 0; i < pixels; ++i) indexes[i] = nearest_[colour_of_pixel_[i]];
}

// Entry `entry` alone has a new colour. A colour that had it as its nearest is searched again;
// any other keeps its entry unless the new colour is nearer, or as near at a lower index, and
// a group all of whose colours are nearer their entries than the new colour can come to the
// group's cell is passed over whole.
void PaletteMapper::map_changed(int entry, std::vector<std::uint32_t>& moved) {
  const auto e = std::uint8_t(entry);
  const Oklab c = table_lab_[std::size_t(entry)];
  for (std::uint32_t u = 0; u < nearest_.size(); ++u) {
    if (nearest_[u] != e) continue;
    const Group& g = groups_[group_of_[u]];
    nearest_[u] = search_.nearest_in(g.cell, {ul_[u], ua_[u], ub_[u]}, best_[u]);
    if (nearest_[u] != e) moved.push_back(u);
    groups_[group_of_[u]].farthest = std::max(g.farthest, best_[u]);
  }
  for (Group& g : groups_) {
    if (g.cell >= 0) {
      const auto [low, high] = NearestSearch::cell_box(g.cell);
      const float gl = std::max({low.l - c.l, c.l - high.l, 0.0f});
      const float ga = std::max({low.a - c.a, c.a - high.a, 0.0f});
      const float gb = std::max({low.b - c.b, c.b - high.b, 0.0f});
      // A little slack, as the search's own bounds have.
      if ((gl * gl + ga * ga + gb * gb) > g.farthest * 1.001f + 1e-6f) continue;
    }
    for (std::uint32_t u = g.begin; u < g.end; ++u) {
      const float d = d2(ul_[u], ua_[u], ub_[u], c.l, c.a, c.b);
      if (d < best_[u] || (d == best_[u] && e < nearest_[u])) {
        if (nearest_[u] != e) moved.push_back(u);
        nearest_[u] = e;
        best_[u] = d;
      }
    }
  }
}

// Each pixel's lightness moved by the Bayer threshold of its place before the search, which
// averages to nothing over the 8 x 8 tile. The amplitude is the usual spacing of the entries,
// so that a colour between two entries takes each in about the share that its place between
// them asks. Lightness alone is moved: moving a and b too scatters a sparse palette's hues.
void PaletteMapper::map_ordered(std::span<std::uint8_t> indexes) {
  const float amplitude = search_.median_spacing();
  float ignored = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
      const std::uint32_t u = colour_of_pixel_[i];
      // Held to the lightness of colours, where the search's grid is.
      const Oklab q{std::clamp(ul_[u] + amplitude * bayer(x, y), 0.0f, 1.0f), ua_[u], ub_[u]};
      indexes[i] = search_.nearest(q, ignored);
    }
  }
}

// Floyd-Steinberg in linear light, where mixing colours adds their light, so that an area
// keeps its mean light; the rows run left to right and back, so that no direction shows.
void PaletteMapper::map_diffused(std::span<std::uint8_t> indexes) {
  constexpr float kCarried = 0.5f;
  const auto& linear = linear_of_level();
  const std::size_t w = std::size_t(width_);
  // The error carried to this row and the next, one pixel of margin each side.
  std::vector<Rgb01> here(w + 2), next(w + 2);
  for (int y = 0; y < height_; ++y) {
    const bool rightwards = y % 2 == 0;
    std::fill(next.begin(), next.end(), Rgb01{});
    for (std::size_t step = 0; step < w; ++step) {
      const std::size_t x = rightwards ? step : w - 1 - step;
      const std::size_t i = std::size_t(y) * w + x;
      const std::uint8_t* p = &rgb_[3 * i];
      const Rgb01 carried = here[x + 1];
      // The whole error is carried, so that the mean holds; the bound only keeps a colour
      // beyond every entry from gathering error without end.
      const Rgb01 want{std::clamp(linear[p[0]] + carried.r, -kCarried, 1 + kCarried),
                       std::clamp(linear[p[1]] + carried.g, -kCarried, 1 + kCarried),
                       std::clamp(linear[p[2]] + carried.b, -kCarried, 1 + kCarried)};
      const std::uint8_t e = search_.nearly_nearest(oklab_from_linear(want));
      indexes[i] = e;
      const Rgb8& got = table_[e];
      const Rgb01 error{want.r - linear[got[0]], want.g - linear[got[1]], want.b - linear[got[2]]};
      const auto spread = [&error](Rgb01& to, float share) {
        to.r += error.r * share;
        to.g += error.g * share;
        to.b += error.b * share;
      };
      const std::size_t ahead = rightwards ? x + 2 : x, behind = rightwards ? x : x + 2;
      spread(here[ahead], 7.0f / 16);
      spread(next[behind], 3.0f / 16);
      spread(next[x + 1], 5.0f / 16);
      spread(next[ahead], 1.0f / 16);
    }
    std::swap(here, next);
  }
}

}  // namespace vga
