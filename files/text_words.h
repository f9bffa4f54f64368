#pragma once
// The words of a line of text a person wrote (a script, a palette file, a typed command, an
// option's value), read the one way: blanks around it are layout, words lie between spaces and
// tabs, and a whole number is decimal digits and nothing else.
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

// `text` without the `blanks` at either end.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " \t") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The words between spaces and tabs.
inline std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return words;
    text.remove_prefix(first);
    const std::size_t end = text.find_first_of(" \t");
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return words;
    text.remove_prefix(end);
  }
}

// `text` as a whole number in `low`..`high`: decimal digits (a '-' before them for a number
// below 0), all of it; or none.
inline std::optional<int> whole_number(std::string_view text, int low = INT_MIN,
                                       int high = INT_MAX) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, n);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || n < low || n > high) {
    return std::nullopt;
  }
  return n;
}

// `text` as a decimal number in `low`..`high`: digits with an optional fraction ("0.02", "2.",
// ".5"), all of it; or none. No sign, exponent or "inf", which strtod alone would take; and
// from_chars of a floating-point number is not in every standard library the kit is built with.
inline std::optional<double> decimal_number(std::string_view text, double low, double high) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  if (text.find('.') != text.rfind('.') || text == ".") return std::nullopt;
  // strtod, not stod: a number too large for a double is out of range, not an exception.
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  if (!(value >= low && value <= high)) return std::nullopt;
  return value;
}

// Colour-table entries FIRST-LAST (or one entry alone), 0 <= FIRST <= LAST <= 255; or none.
inline std::optional<std::array<int, 2>> entry_range_named(std::string_view text) {
  const std::size_t dash = text.find('-');
  const auto first = whole_number(text.substr(0, dash), 0, 255);
  const auto last =
      dash == std::string_view::npos ? first : whole_number(text.substr(dash + 1), 0, 255);
  if (!first || !last || *first > *last) return std::nullopt;
  return std::array<int, 2>{*first, *last};
}

}  // namespace vga
