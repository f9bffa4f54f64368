#include "formats/cycle_range.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/text_words.h"

namespace vga {
namespace {

// A rate: a decimal number of steps a second above 0 and at most the fastest, exact to a
// billionth of a step (no sign, exponent or "inf").
constexpr std::int64_t kBillion = 1'000'000'000;
constexpr DecimalForm kRateForm{
    .places = 9, .low = 1, .high = std::int64_t(kFastestCycle_steps_per_second) * kBillion};

// Steps a second as the warnings say them: four figures, and no exponent.
std::string steps_words(double steps_per_second) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), steps_per_second >= 10000 ? "%.0f" : "%.4g",
                steps_per_second);
  return text.data();
}

}  // namespace

void KeptRanges::add(const CycleRange& range) {
  if (range.first >= range.last) return;
  if (std::find(kept_.begin(), kept_.end(), range) != kept_.end()) return;
  if (kept_.size() < std::size_t(kMostCycleRanges)) {
    kept_.push_back(range);
    return;
  }
  // A file may tell hundreds of thousands of ranges: past the first 16 dropped, the rest are
  // told in one sentence, so that neither the search for ones told twice nor the warnings grow
  // with the file.
  if (std::find(passed_over_.begin(), passed_over_.end(), range) != passed_over_.end()) return;
  if (passed_over_.size() == std::size_t(kMostCycleRanges)) {
    if (!more_dropped_) dropped_.push_back("more ranges after those dropped as well");
    more_dropped_ = true;
    return;
  }
  passed_over_.push_back(range);
  dropped_.push_back(range_named(kept_.size() + passed_over_.size(), range) + " dropped: at most " +
                     std::to_string(kMostCycleRanges) + " are read");
}

std::string range_named(std::size_t place, const CycleRange& range) {
  return "range " + std::to_string(place) + " (entries " + std::to_string(range.first) + "-" +
         std::to_string(range.last) + ")";
}

std::vector<std::string> crng_changes(std::span<const CycleRange> ranges, std::string_view kind,
                                      int no_rate) {
  constexpr int kFastestRate = 65535;
  std::vector<std::string> changes;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const CycleRange& range = ranges[i];
    const std::string name = range_named(i + 1, range);
    if (i >= std::size_t(kMostCycleRanges)) {
      changes.push_back(name + " dropped: " + std::string(kind) + " keeps " +
                        std::to_string(kMostCycleRanges));
      continue;
    }
    // The rate before crng_rate_of_steps_per_second holds it to 16 bits.
    const double rate = range.steps_per_second * kCrngRateOfSixtySteps / 60.0 + 0.5;
    if (rate >= kFastestRate + 1) {
      changes.push_back(name + " written at " +
                        steps_words(steps_per_second_of_crng_rate(kFastestRate)) +
                        " steps a second, the fastest " + std::string(kind) + " keeps, not " +
                        steps_words(range.steps_per_second));
    } else if (range.on && crng_rate_of_steps_per_second(range.steps_per_second) <= no_rate) {
      changes.push_back(name + " will read as off: " + steps_words(range.steps_per_second) +
                        " steps a second is slower than " + std::string(kind) + " keeps (" +
                        steps_words(steps_per_second_of_crng_rate(no_rate + 1)) + " at the least)");
    }
  }
  return changes;
}

Result<CycleRange> cycle_range_of(std::string_view text) {
  const auto refused = [](std::string reason) { return Failure{.reason = std::move(reason)}; };
  const std::string form = "takes FIRST-LAST:RATE or FIRST-LAST:RATE:reverse";
  CycleRange range;
  const std::size_t dash = text.find('-');
  const std::size_t colon = text.find(':');
  if (dash == std::string_view::npos || colon == std::string_view::npos || colon < dash) {
    return refused(form);
  }
  std::string_view rate = text.substr(colon + 1);
  if (const std::size_t second = rate.find(':'); second != std::string_view::npos) {
    if (rate.substr(second + 1) != "reverse") return refused(form);
    range.reverse = true;
    rate = rate.substr(0, second);
  }
  const auto first = whole_number(text.substr(0, dash), 0, 255);
  const auto last = whole_number(text.substr(dash + 1, colon - dash - 1), 0, 255);
  if (!first || !last) return refused("takes entries 0..255 in FIRST-LAST");
  range.first = static_cast<std::uint8_t>(*first);
  range.last = static_cast<std::uint8_t>(*last);
  if (range.first >= range.last) return refused("takes a FIRST entry below the LAST");
  const Decimal steps = decimal_number(rate, kRateForm);
  if (!steps) {
    return refused(decimal_refusal("takes a RATE of steps a second above 0, at most 1000",
                                   steps.fault, kRateForm));
  }
  // A whole number of billionths, below 2^53: as a double, the nearest to the rate written.
  range.steps_per_second = double(steps.units) / double(kBillion);
  return range;
}

}  // namespace vga
