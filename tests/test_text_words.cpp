// The one reader of typed numbers (files/text_words.h), held to a reference over whole ranges:
// every whole number of a range and past its ends, every decimal of a range in every way it may
// be written, and thousands of strings of digits and points of any length. The reference reads
// by comparing digit strings, with no arithmetic that could wrap.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "files/text_words.h"

namespace {

using vga::Decimal;
using vga::DecimalFault;
using vga::DecimalForm;

// Digits without their leading zeros ("0" for none or all zeros).
std::string without_leading_zeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// a < b for digit strings without leading zeros: the shorter is less, else the first digit
// that differs.
bool digits_less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A value of at most 19 digits, within the signed 64 bits, added up in the unsigned ones.
std::int64_t value_of(const std::string& digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return std::int64_t(value);
}

bool all_digits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The reference for whole numbers: an optional '-', then digits, nothing else, in low..high.
std::optional<int> reference_whole(std::string_view text, int low, int high) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || !all_digits(digits)) return std::nullopt;
  const std::string magnitude = without_leading_zeros(digits);
  // Past every int: refused whatever the range.
  if (digits_less(std::to_string(std::int64_t(INT_MAX) + 1), magnitude)) return std::nullopt;
  const std::int64_t value = negative ? -value_of(magnitude) : value_of(magnitude);
  if (value < low || value > high) return std::nullopt;
  return int(value);
}

// The reference for decimals, as the header tells them.
Decimal reference_decimal(std::string_view text, const DecimalForm& form) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if ((whole.empty() && fraction.empty()) || !all_digits(whole) || !all_digits(fraction)) {
    return {0, DecimalFault::not_a_number};
  }
  if (text.size() > form.longest) return {0, DecimalFault::too_long};
  const std::size_t places = std::size_t(form.places);
  for (std::size_t i = places; i < fraction.size(); ++i) {
    if (fraction[i] != '0') return {0, DecimalFault::too_fine};
  }
  std::string units(whole);
  std::string part(fraction.substr(0, std::min(places, fraction.size())));
  part.resize(places, '0');
  const std::string digits = without_leading_zeros(units + part);
  const std::string low = std::to_string(form.low), high = std::to_string(form.high);
  if (digits_less(high, digits) || digits_less(digits, low)) {
    return {0, DecimalFault::out_of_range};
  }
  return {value_of(digits), DecimalFault::none};
}

void expect_same(std::string_view text, const DecimalForm& form) {
  const Decimal read = vga::decimal_number(text, form);
  const Decimal reference = reference_decimal(text, form);
  EXPECT_EQ(read.fault, reference.fault) << text << " in " << form.places << " places";
  EXPECT_EQ(read.units, reference.units) << text << " in " << form.places << " places";
}

TEST(TypedNumbers, EveryWholeNumberOfARangeAndPastItsEnds) {
  const std::pair<int, int> ranges[] = {{0, 255}, {1, 16}, {-360, 360}, {0, 639},
                                        {1, 256}, {0, 0},  {-100, 100}, {INT_MIN, INT_MAX}};
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
    for (int n = -70'000; n <= 70'000; ++n) {
      const std::string text = std::to_string(n);
      const std::optional<int> read = vga::whole_number(text, low, high);
      ASSERT_EQ(read, reference_whole(text, low, high)) << text;
      ASSERT_EQ(read.has_value(), n >= low && n <= high) << text;
      if (read) {
        ASSERT_EQ(*read, n);
      }
    }
    // Leading zeros, and each length of nines from one digit to 400.
    for (const std::string text : {"007", "-007", "0000000000000000000000000000000000000255"}) {
      EXPECT_EQ(vga::whole_number(text, low, high), reference_whole(text, low, high)) << text;
    }
    for (std::size_t length = 1; length <= 400; ++length) {
      for (const std::string& text : {std::string(length, '9'), "-" + std::string(length, '9'),
                                      "1" + std::string(length - 1, '0')}) {
        ASSERT_EQ(vga::whole_number(text, low, high), reference_whole(text, low, high)) << text;
      }
    }
  }
  // The edges of an int, and past them by one, as text.
  EXPECT_EQ(vga::whole_number("2147483647", INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(vga::whole_number("-2147483648", INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(vga::whole_number("2147483648", INT_MIN, INT_MAX), std::nullopt);
  EXPECT_EQ(vga::whole_number("-2147483649", INT_MIN, INT_MAX), std::nullopt);
  EXPECT_EQ(vga::whole_number("4294967296", 0, 255), std::nullopt);  // 0 in 32 bits
  // Nothing but digits: no sign '+', no blanks, no hex, no exponent, no point.
  for (const char* text : {"", "-", "+5", " 5", "5 ", "0x10", "1e3", "1.0", "5-", "--5", "٣"}) {
    EXPECT_EQ(vga::whole_number(text, INT_MIN, INT_MAX), std::nullopt) << text;
  }
}

TEST(TypedNumbers, EveryDecimalOfARangeInEveryWayItIsWritten) {
  // Three places, 0.001..120: each value as "W.FFF", trimmed of trailing zeros, without its
  // whole part, with a point and nothing after, with leading zeros.
  const DecimalForm form{.places = 3, .low = 1, .high = 120'000, .longest = 12};
  for (std::int64_t units = 0; units <= 121'000; ++units) {
    const std::string whole = std::to_string(units / 1000);
    std::string fraction = std::to_string(units % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    std::string trimmed = fraction;
    trimmed.erase(trimmed.find_last_not_of('0') + 1);
    const std::vector<std::string> forms = {
        whole + "." + fraction,
        trimmed.empty() ? whole : whole + "." + trimmed,
        trimmed.empty() ? whole + "." : whole + "." + trimmed + "0000",
        units < 1000 ? "." + fraction : "000" + whole + "." + fraction,
    };
    for (const std::string& text : forms) {
      const Decimal read = vga::decimal_number(text, form);
      const bool in_range = units >= 1 && units <= 120'000;
      ASSERT_EQ(bool(read), in_range) << text;
      if (in_range) {
        ASSERT_EQ(read.units, units) << text;
      } else {
        ASSERT_EQ(read.fault, DecimalFault::out_of_range) << text;
      }
      const Decimal reference = reference_decimal(text, form);
      ASSERT_EQ(read.fault, reference.fault) << text;
      ASSERT_EQ(read.units, reference.units) << text;
    }
  }
}

TEST(TypedNumbers, DecimalsOfAnyLengthAgainstTheReference) {
  // The kit's own forms (a rate in billionths up to 1000, a wait in nanoseconds, picture-gif's
  // seconds), none of a unit, and the widest 64 bits hold.
  const DecimalForm forms[] = {
      {.places = 9, .low = 1, .high = 1'000'000'000'000},
      {.places = 6, .low = 0, .high = 999'999'999'999'999'999},
      {.places = 9, .low = 10'000'000, .high = 60'000'000'000},
      {.places = 0, .low = 0, .high = 255, .longest = 8},
      {.places = 18, .low = 0, .high = INT64_MAX},
      {.places = 9, .low = 0, .high = INT64_MAX, .longest = 400},
  };
  std::mt19937_64 random(20261225);
  const std::string alphabet = "0123456789.";
  for (const DecimalForm& form : forms) {
    for (int i = 0; i < 20'000; ++i) {
      // Mostly digits, sometimes a point or two, of a length from 0 to 45 (past the longest).
      const std::size_t length = random() % 46;
      std::string text;
      for (std::size_t c = 0; c < length; ++c) {
        const std::uint64_t pick = random() % 40;
        text += pick < 2 ? '.' : pick < 12 ? '0' : alphabet[pick % 10];
      }
      expect_same(text, form);
    }
    // The edges: the highest, one unit past it, the lowest, one below it, and 2^63 and 2^64.
    const std::string high = vga::decimal_text(form.high, form.places);
    const std::string past = vga::decimal_text(form.high, form.places) + "1";
    for (const std::string& text : std::vector<std::string>{
             high, past, vga::decimal_text(form.low, form.places), "9223372036854775807",
             "9223372036854775808", "18446744073709551616", "18446744074", "9223372037",
             "0." + std::string(400, '0') + "1", std::string(400, '9'), "1" + std::string(310, '0'),
             std::string(".") + std::string(form.longest - 1, '0'),
             std::string(form.longest, '0')}) {
      expect_same(text, form);
    }
    EXPECT_EQ(vga::decimal_number(high, form).units, form.high) << high;
  }
  // A product that would pass 64 bits is out of range, never wrapped: 18446744074 s in
  // nanoseconds is 1.8e19.
  const DecimalForm seconds{.places = 9, .low = 0, .high = INT64_MAX};
  EXPECT_EQ(vga::decimal_number("18446744074", seconds).fault, DecimalFault::out_of_range);
  EXPECT_EQ(vga::decimal_number("9223372036.854775807", seconds).units, INT64_MAX);
  EXPECT_EQ(vga::decimal_number("9223372036.854775808", seconds).fault, DecimalFault::out_of_range);
}

TEST(TypedNumbers, RefusalsInWords) {
  const DecimalForm gif{.places = 9, .low = 10'000'000, .high = 60'000'000'000};
  const std::pair<std::string, std::string> cases[] = {
      {"1e3", "bad (0.01..60)"},
      {"61", "bad (0.01..60)"},
      {"0." + std::string(400, '0') + "1", "bad (0.01..60): it is longer than 32 characters"},
      {"0.0100000001", "bad (0.01..60): it has more than 9 digits after the point"},
  };
  for (const auto& [text, words] : cases) {
    const Decimal read = vga::decimal_number(text, gif);
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(vga::decimal_refusal("bad (0.01..60)", read.fault, gif), words);
  }
  EXPECT_EQ(vga::decimal_fault_words(DecimalFault::out_of_range, gif), "it is not in 0.01..60");
  EXPECT_EQ(vga::decimal_fault_words(DecimalFault::not_a_number, gif),
            "it is not a decimal number");
  EXPECT_EQ(vga::decimal_text(1, 9), "0.000000001");
  EXPECT_EQ(vga::decimal_text(1'500, 3), "1.5");
  EXPECT_EQ(vga::decimal_text(0, 6), "0");
}

}  // namespace
