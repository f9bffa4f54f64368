#pragma once
// A colour-cycling range, and the ranges a program tells a display to turn the user's picture
// by. The range's meaning (which way it turns, what a file keeps of it) is told in
// formats/cycle_range.h, where the readers and writers of the files that keep ranges are.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vga {

inline constexpr int kMostCycleRanges = 16;

struct CycleRange {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  double steps_per_second = 0;
  bool reverse = false;
  bool on = true;
  friend bool operator==(const CycleRange&, const CycleRange&) = default;
};

// The fastest a range given by hand may turn: faster than any display shows a step.
inline constexpr double kFastestCycle_steps_per_second = 1000;

// Where a program has moved the entries of the user's picture, a table of 256: the pixels of
// index i show entry to[i] now, so that a reordered table shows the picture as it looked.
struct EntryMoves {
  std::array<std::uint8_t, 256> to = same_entries();
  static constexpr std::array<std::uint8_t, 256> same_entries() {
    std::array<std::uint8_t, 256> same{};
    for (std::size_t i = 0; i < same.size(); ++i) same[i] = std::uint8_t(i);
    return same;
  }
  bool moved() const { return to != same_entries(); }
  friend bool operator==(const EntryMoves&, const EntryMoves&) = default;
};

// The ranges a program keeps for the user's picture, as it tells a display of them: until it
// tells any, a display turns the ranges the picture's file keeps (and those --cycle added), with
// the blend the command line asked for; once told, these, whatever picture is shown.
struct CyclingRanges {
  bool told = false;
  std::array<CycleRange, kMostCycleRanges> ranges{};
  std::size_t count = 0;
  bool blend = false;  // each entry fades from step to step
  friend bool operator==(const CyclingRanges&, const CyclingRanges&) = default;
};

}  // namespace vga
