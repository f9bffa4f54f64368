#include "formats/cycle_range.h"

#include <charconv>
#include <string>

#include "files/text_words.h"

namespace vga {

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
  const std::optional<double> steps = decimal_number(rate, 0, kFastestCycle_steps_per_second);
  if (!steps || *steps <= 0) return refused("takes a RATE of steps a second above 0, at most 1000");
  range.steps_per_second = *steps;
  return range;
}

}  // namespace vga
