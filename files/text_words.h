#pragma once
// The words of a line of text a person wrote (a script, a palette file, a typed command, an
// option's value), read the one way: blanks around it are layout, words lie between spaces and
// tabs, and a whole number is decimal digits and nothing else.
#include <array>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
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

// Every number a person types (a program's options, a --cycle range and its rate, a line of a
// headless script, a palette command) is read here, against the range it may take, before any
// arithmetic is done with it: nothing else in the kit turns typed text into a number.

// `text` as a whole number in `low`..`high`: decimal digits (a '-' before them for a number
// below 0), all of it; or none. A number of any length past the range is refused, never wrapped.
inline std::optional<int> whole_number(std::string_view text, int low, int high) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, n);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || n < low || n > high) {
    return std::nullopt;
  }
  return n;
}

// The most characters a decimal number may be written in: room for every rate and duration
// the kit takes, with leading and trailing zeros to spare.
inline constexpr std::size_t kLongestDecimal = 32;

// How a decimal number is read: in whole units of 10^-places (a rate of steps a second in
// billionths is 9 places, milliseconds as nanoseconds 6), from `low` to `high` units, written in
// at most `longest` characters.
struct DecimalForm {
  int places = 0;  // 0..18
  std::int64_t low = 0;
  std::int64_t high = 0;  // low <= high, both at least 0
  std::size_t longest = kLongestDecimal;
};

// Why a decimal number was refused.
enum class DecimalFault {
  none,
  not_a_number,  // not digits with at most one '.' among them (no sign, no exponent, no "inf")
  too_long,      // more characters than the form's `longest`
  too_fine,      // a digit other than 0 past the form's places
  out_of_range,  // below `low` or above `high`
};

// A decimal number read, in units; or the fault that refused it.
struct Decimal {
  std::int64_t units = 0;
  DecimalFault fault = DecimalFault::none;
  explicit operator bool() const { return fault == DecimalFault::none; }
};

inline constexpr std::int64_t power_of_ten(int places) {
  std::int64_t scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  return scale;
}

// `text` as a decimal number in the units of `form`: digits with an optional '.' and fraction
// ("12", "0.5", ".5", "5."), all of it. Its form and length are looked at before any digit is
// added up, and each digit is added only once the sum is known to stay within `high`, so no
// text of any length can overflow it.
inline Decimal decimal_number(std::string_view text, const DecimalForm& form) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const auto digits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) {
    return {0, DecimalFault::not_a_number};
  }
  if (text.size() > form.longest) return {0, DecimalFault::too_long};
  const std::size_t places = std::size_t(form.places);
  if (fraction.size() > places &&
      fraction.substr(places).find_first_not_of('0') != std::string_view::npos) {
    return {0, DecimalFault::too_fine};
  }
  const std::int64_t scale = power_of_ten(form.places);
  const std::int64_t most_whole = form.high / scale;
  std::int64_t units = 0;  // the whole part first, then in units
  for (const char c : whole) {
    const int digit = c - '0';
    if (units > most_whole / 10 || units * 10 > most_whole - digit) {
      return {0, DecimalFault::out_of_range};
    }
    units = units * 10 + digit;
  }
  units *= scale;         // at most most_whole * scale, which is at most high
  std::int64_t part = 0;  // the fraction in units, below scale
  std::int64_t place = scale / 10;
  for (std::size_t i = 0; i < fraction.size() && i < places; ++i, place /= 10) {
    part += (fraction[i] - '0') * place;
  }
  if (units > form.high - part) return {0, DecimalFault::out_of_range};
  units += part;
  if (units < form.low) return {0, DecimalFault::out_of_range};
  return {units, DecimalFault::none};
}

// `units` of 10^-places as a decimal, without trailing zeros: 10000000 of 9 places is "0.01".
inline std::string decimal_text(std::int64_t units, int places) {
  const std::int64_t scale = power_of_ten(places);
  std::string text = std::to_string(units / scale);
  if (const std::int64_t part = units % scale; part != 0) {
    std::string digits = std::to_string(part);
    digits.insert(0, std::size_t(places) - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

// The fault in words that follow a refusal's own ("bad number of seconds (0.01..60): ..."):
// "it is longer than 32 characters", "it has more than 6 digits after the point"; the range and
// the form a refusal names itself.
inline std::string decimal_fault_words(DecimalFault fault, const DecimalForm& form) {
  switch (fault) {
    case DecimalFault::not_a_number:
      return "it is not a decimal number";
    case DecimalFault::too_long:
      return "it is longer than " + std::to_string(form.longest) + " characters";
    case DecimalFault::too_fine:
      return "it has more than " + std::to_string(form.places) + " digits after the point";
    case DecimalFault::out_of_range:
      return "it is not in " + decimal_text(form.low, form.places) + ".." +
             decimal_text(form.high, form.places);
    case DecimalFault::none:
      break;
  }
  return {};
}

// A refusal's own words, with the fault's after them where those words do not already tell it
// (a number too long or too fine; the form and the range they name).
inline std::string decimal_refusal(std::string words, DecimalFault fault, const DecimalForm& form) {
  if (fault == DecimalFault::too_long || fault == DecimalFault::too_fine) {
    words += ": " + decimal_fault_words(fault, form);
  }
  return words;
}

// `text` as a decimal number in `low`..`high`, at most nine places, as a double: for a distance
// or a severity, where a billionth is finer than anything it tells. Read as decimal_number
// reads units, so that no text of any length can overflow it.
inline std::optional<double> decimal_fraction(std::string_view text, double low, double high) {
  constexpr int kPlaces = 9;
  constexpr double kScale = 1e9;
  const DecimalForm form{.places = kPlaces,
                         .low = static_cast<std::int64_t>(std::ceil(low * kScale)),
                         .high = static_cast<std::int64_t>(std::floor(high * kScale))};
  const Decimal read = decimal_number(text, form);
  if (!read) return std::nullopt;
  return static_cast<double>(read.units) / kScale;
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
