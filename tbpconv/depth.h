#pragma once
// Six-bit DAC values and the 8-bit values of paint programs.
#include <cstdint>

namespace tbpconv {

constexpr std::uint8_t to_8bit(std::uint8_t six) {
  return std::uint8_t((six * 255 + 31) / 63);
}

// round(eight * 63 / 255) in integers. The quotient never falls on a half, and the value it
// gives is always one whose 8-bit form lies nearest `eight`, so to_6bit(to_8bit(v)) == v.
constexpr std::uint8_t to_6bit(std::uint8_t eight) {
  return std::uint8_t((eight * 126 + 255) / 510);
}

}  // namespace tbpconv
