#pragma once
#include <cstdint>

// One colour-table entry: six-bit channels, 0..63.
struct RGB_color {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  friend bool operator==(const RGB_color&, const RGB_color&) = default;
};
