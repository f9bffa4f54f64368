#pragma once
// A colour-cycling range as the paint programs of the 256-colour era kept them beside a
// picture: the entries first..last turn by one place `steps_per_second` times a second while the
// range is on.
//
// Which way a range turns. Forward, each step, every entry of the range takes the colour the
// entry below it had, and `first` takes the colour `last` had: the colours climb towards the
// higher entries and the top one wraps round to the bottom. Reverse is the other way: every
// entry takes the colour of the entry above it, and `last` takes the colour of `first`. This is
// how Electronic Arts' note of the DPaint IV DRNG chunk (ILBM.DRNG.doc, Amiga Developer CD 2.1)
// tells a step: for the cells [1][3][8][2], "temp = [2], [2] = [8], [8] = [3], [3] = [1],
// [1] = temp"; and it is how GrafX2 turns a range that is not inverted (its palette cycling
// shows, n steps in, entry c in the colour entry c - n had). The ILBM CRNG chunk's flag bit 1
// (RNG_REVERSE, in the EA IFF 85 ILBM document) turns a range the other way.
//
// The files keep their ranges as the readers in this folder tell: ILBM and PBM pictures in
// CRNG, CCRT and DRNG chunks (formats/lbm.h), GIF pictures in GrafX2's application extension
// (formats/gif_picture.h). A range whose first entry is not below its last has nothing to turn
// and is not kept; a range with no rate, or one its file marks inactive, is kept with `on`
// false.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "machine/cycle_range.h"

namespace vga {

// The rate of an ILBM CRNG or DRNG chunk, and of GrafX2's GIF extension: "16384 = 60
// steps/second" (EA IFF 85 ILBM), in proportion.
inline constexpr int kCrngRateOfSixtySteps = 16384;
constexpr double steps_per_second_of_crng_rate(int rate) {
  return rate * 60.0 / kCrngRateOfSixtySteps;
}
// The nearest rate to `steps_per_second`, within the 16 bits the chunks keep it in.
constexpr int crng_rate_of_steps_per_second(double steps_per_second) {
  const double rate = steps_per_second * kCrngRateOfSixtySteps / 60.0 + 0.5;
  return rate <= 0 ? 0 : rate >= 65535 ? 65535 : int(rate);
}
// DPaint writes this rate, and any below it, for a range it does not cycle (RNG_NORATE in the
// EA IFF 85 ILBM document's header).
inline constexpr int kCrngNoRate = 36;

// The ranges a file tells, as its reader keeps them: a range with nothing to turn is left
// out, the same range told twice is kept once, and at most 16 are kept; each one past the
// 16th is told in `dropped`, once (16 of them, then one sentence for any more), for the
// reader's caller to pass on as warnings.
class KeptRanges {
 public:
  void add(const CycleRange& range);
  const std::vector<CycleRange>& kept() const { return kept_; }
  const std::vector<std::string>& dropped() const { return dropped_; }

 private:
  std::vector<CycleRange> kept_;
  std::vector<CycleRange> passed_over_;  // the ranges past the 16th told one by one
  std::vector<std::string> dropped_;
  bool more_dropped_ = false;
};

// The warnings' name of a range: "range 3 (entries 20-30)", its place among the file's
// counted from 1.
std::string range_named(std::size_t place, const CycleRange& range);

// What a file that keeps its rates as CRNG rates does to `ranges`, one sentence a range it
// changes: a range past the 16th is dropped, a rate above 65535 is written as 65535, and a
// range that is on but whose rate comes to `no_rate` or below is read back as off. `kind`
// names the file ("an ILBM"). Nothing for ranges the file keeps as they are.
std::vector<std::string> crng_changes(std::span<const CycleRange> ranges, std::string_view kind,
                                      int no_rate);

// A range as a person types it: FIRST-LAST:RATE or FIRST-LAST:RATE:reverse, entries 0..255 with
// FIRST below LAST, RATE a decimal number of steps a second above 0; or why not.
Result<CycleRange> cycle_range_of(std::string_view text);

}  // namespace vga
