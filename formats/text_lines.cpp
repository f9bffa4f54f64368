#include "formats/text_lines.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "files/printable.h"
#include "files/text_words.h"

namespace vga {

namespace {

constexpr std::string_view kBlanks = " \t\r";

bool all_digits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<TextLine> text_lines(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<TextLine> lines;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    lines.push_back({int(lines.size()) + 1, trimmed(bytes.substr(0, end), kBlanks)});
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return lines;
}

Result<std::uint8_t> channel_8bit(std::string_view word, int line, const Source& source) {
  if (!all_digits(word)) return source.fail(line, "\"" + clipped(word) + "\" is not a number");
  unsigned value = 0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  if (result.ec != std::errc() || value > 255) {
    return source.fail(line, clipped(word) + " is above 255");
  }
  return std::uint8_t(value);
}

Result<Colour> colour_8bit(std::string_view r, std::string_view g, std::string_view b, int line,
                           const Source& source) {
  const Result<std::uint8_t> red = channel_8bit(r, line, source);
  if (!red) return red.failure();
  const Result<std::uint8_t> green = channel_8bit(g, line, source);
  if (!green) return green.failure();
  const Result<std::uint8_t> blue = channel_8bit(b, line, source);
  if (!blue) return blue.failure();
  return Colour{*red, *green, *blue};
}

Place place_of(std::string_view bytes, std::string_view r, std::string_view g, std::string_view b) {
  const auto offset = [&](std::string_view word) {
    return std::size_t(word.data() - bytes.data());
  };
  return {{offset(r), offset(g), offset(b)}, {r.size(), g.size(), b.size()}};
}

std::string_view text_after(std::string_view text, const std::vector<std::string_view>& words,
                            std::size_t index) {
  if (index + 1 >= words.size()) return {};
  return text.substr(std::size_t(words[index + 1].data() - text.data()));
}

}  // namespace vga
