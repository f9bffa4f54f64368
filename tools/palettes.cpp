#include "tools/palettes.h"

#include <initializer_list>
#include <stdexcept>

#include "tools/screens.h"

namespace tools {
namespace {

constexpr int kLoop = 254;        // entries 1..254
constexpr int kHalf = kLoop / 2;  // the far point of the loop

struct Stop {
  int at;  // 0..kHalf
  RGB_color colour;
};

// Straight lines between the stops, rounded; integer only, so every build makes the same bytes.
RGB_color gradient(std::initializer_list<Stop> stops, int t) {
  const Stop* prev = stops.begin();
  for (const Stop* s = stops.begin() + 1; s != stops.end(); prev = s++) {
    if (t > s->at) continue;
    const int d = s->at - prev->at;
    auto mix = [&](int a, int b) {
      return std::uint8_t(((a * (s->at - t) + b * (t - prev->at)) * 2 + d) / (2 * d));
    };
    return {mix(prev->colour.red, s->colour.red), mix(prev->colour.green, s->colour.green),
            mix(prev->colour.blue, s->colour.blue)};
  }
  throw std::out_of_range("gradient position past the last stop");
}

// Distance round the loop from entry 1: 0 at entry 1, kHalf at entry 128, back to 1 at 254.
int fold(int entry) {
  const int i = entry - 1;
  return i <= kHalf ? i : kLoop - i;
}

template <typename F>
Palette loop_palette(F colour_at) {
  Palette p{};
  for (int e = 1; e <= kLoop; ++e) p[e] = colour_at(e);
  p[255] = {63, 63, 63};
  return p;
}

RGB_color rainbow(int entry) {
  const int pos = (entry - 1) * 378 / kLoop;  // once round the six sides of the colour circle
  const auto f = std::uint8_t(pos % 63);
  const auto g = std::uint8_t(63 - f);
  switch (pos / 63) {
    case 0:
      return {63, f, 0};
    case 1:
      return {g, 63, 0};
    case 2:
      return {0, 63, f};
    case 3:
      return {0, g, 63};
    case 4:
      return {f, 0, 63};
    default:
      return {63, 0, g};
  }
}

}  // namespace

std::vector<SamplePalette> sample_palettes() {
  return {
      {"start", start_palette()},
      {"rainbow", loop_palette(rainbow)},
      {"fire", loop_palette([](int e) {
         return gradient({{0, {0, 0, 0}},
                          {28, {30, 2, 0}},
                          {56, {60, 12, 0}},
                          {84, {63, 38, 4}},
                          {108, {63, 58, 20}},
                          {kHalf, {63, 63, 54}}},
                         fold(e));
       })},
      {"greys", loop_palette([](int e) {
         const auto v = std::uint8_t((fold(e) * 63 * 2 + kHalf) / (2 * kHalf));
         return RGB_color{v, v, v};
       })},
      {"ocean", loop_palette([](int e) {
         return gradient({{0, {0, 2, 10}},
                          {36, {0, 10, 34}},
                          {70, {0, 32, 46}},
                          {100, {12, 52, 58}},
                          {kHalf, {50, 63, 63}}},
                         fold(e));
       })},
      {"sunset", loop_palette([](int e) {
         return gradient({{0, {8, 0, 18}},
                          {34, {34, 2, 34}},
                          {68, {58, 10, 18}},
                          {98, {63, 36, 6}},
                          {kHalf, {63, 58, 34}}},
                         fold(e));
       })},
  };
}

}  // namespace tools
