// Any text as a --cycle range: taken exactly when it is FIRST-LAST:RATE or FIRST-LAST:RATE:reverse
// with entries 0..255, FIRST below LAST and RATE a decimal above 0 and at most 1000 (at most 32
// characters, nothing past a billionth), as read here on its own; refused in words otherwise. A
// range taken turns the table as the cycling tells: the range's entries rotate by the steps its
// rate has made, the others stay, and the next step comes after the moment asked about and not
// before its time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cycle_range.h"
#include "pictures/cycling.h"

namespace {

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(at);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

// Decimal digits, any number of them, of a value 0..255.
std::optional<int> entry_of(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), 1000);
  }
  if (value > 255) return std::nullopt;
  return value;
}

// The range the text names, read the plain way; none where it names none.
std::optional<vga::CycleRange> expected_range(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, ':');
  if (parts.size() != 2 && !(parts.size() == 3 && parts[2] == "reverse")) return std::nullopt;
  const std::vector<std::string_view> entries = split(parts[0], '-');
  if (entries.size() != 2) return std::nullopt;
  const auto first = entry_of(entries[0]), last = entry_of(entries[1]);
  if (!first || !last || *first >= *last) return std::nullopt;
  const std::string_view rate = parts[1];
  const auto dots = std::count(rate.begin(), rate.end(), '.');
  if (rate.empty() || rate == "." || dots > 1 ||
      rate.find_first_not_of("0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  // Written in at most 32 characters, and exact to a billionth of a step: past nine places
  // only zeros.
  if (rate.size() > 32) return std::nullopt;
  if (const std::size_t point = rate.find('.');
      point != std::string_view::npos && rate.size() > point + 10 &&
      rate.find_first_not_of('0', point + 10) != std::string_view::npos) {
    return std::nullopt;
  }
  const double steps_per_second = std::strtod(std::string(rate).c_str(), nullptr);
  if (!(steps_per_second > 0) || steps_per_second > 1000) return std::nullopt;
  return vga::CycleRange{.first = std::uint8_t(*first),
                         .last = std::uint8_t(*last),
                         .steps_per_second = steps_per_second,
                         .reverse = parts.size() == 3};
}

// A table whose every entry differs from every other, so that a rotation shows.
vga::ColourTable distinct_table() {
  vga::ColourTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {std::uint8_t(i % 64), std::uint8_t(i / 64), std::uint8_t(63 - i % 64)};
  }
  return table;
}

void check_turning(const vga::CycleRange& range, std::int64_t time_ns) {
  const vga::ColourTable table = distinct_table();
  const std::int64_t steps = vga::range_steps(range, time_ns);
  if (steps < 0) std::abort();
  const vga::ColourTable turned = vga::turned_table(table, {&range, 1}, time_ns, false);
  const int n = range.last - range.first + 1;
  const int k = int(steps % n);
  for (int i = 0; i < 256; ++i) {
    const auto at = std::size_t(i);
    if (i < range.first || i > range.last) {
      if (!(turned[at] == table[at])) std::abort();
      continue;
    }
    // Forward, the colour of entry j is k places higher; in reverse, k places lower.
    const int j = i - range.first;
    const int from = range.reverse ? (j + k) % n : (j - k + n) % n;
    if (!(turned[at] == table[std::size_t(range.first + from)])) std::abort();
  }
  const std::int64_t next = vga::next_step_ns(range, time_ns);
  if (next == vga::kNever_ns) return;
  if (next <= time_ns || vga::range_steps(range, next) <= steps) std::abort();
  if (next - 1 > time_ns && vga::range_steps(range, next - 1) != steps) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vga::Result<vga::CycleRange> range = vga::cycle_range_of(text);
  const std::optional<vga::CycleRange> expected = expected_range(text);
  if (!range) {
    if (expected || range.failure().reason.empty()) std::abort();
    return 0;
  }
  if (!expected || !(*range == *expected)) std::abort();
  // A moment of its own for each text, besides the start and the end of the first second.
  std::uint64_t hash = 1469598103934665603u;
  for (const char c : text) hash = (hash ^ std::uint8_t(c)) * 1099511628211u;
  for (const std::int64_t time_ns :
       {std::int64_t(0), std::int64_t(999'999'999), std::int64_t(hash >> 14)}) {
    check_turning(*range, time_ns);
  }
  return 0;
}
