// Any lines as palette commands (the editor's prompt, tbpconv --do), on a table of 1..256
// colours at either depth, with or without colours A and B; the first four bytes choose them.
// Each line is refused in one line of words with the table as it was, or gives help with the
// table as it was, or is done: every level then within the depth, and only the entries the line
// or colours A and B name, and those between them, changed. Past that, for the commands whose
// nature says so: a word that names no command is refused; without colours A and B, "a" and
// "b" are; reverse, swap and sort only move colours; reverse, swap and invert done twice leave
// the table as it was; and the entries of a range may come in either order.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palette_ops/palette_ops.h"

namespace {

using Colours = std::vector<RGB_color>;

bool same(const Colours& x, const Colours& y) {
  return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                    [](const RGB_color& p, const RGB_color& q) { return p == q; });
}

std::vector<std::string> words_in(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : std::string(line) + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += char(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return words;
}

// A word as an entry is read: decimal digits, any number of them, a '-' before them only for
// zero; none for anything else or past 255.
std::optional<int> small_number(std::string_view word) {
  const bool minus = word.starts_with('-');
  if (minus) word.remove_prefix(1);
  if (word.empty() ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int n = 0;
  for (const char c : word) n = std::min(n * 10 + (c - '0'), 1000);
  if (n > 255 || (minus && n != 0)) return std::nullopt;
  return n;
}

struct Setting {
  Colours colours;
  int top_level = 63;
  std::optional<palette_ops::Marks> marks;
};

vga::Result<palette_ops::Outcome> run(const std::string& line, Colours& colours,
                                      const Setting& setting) {
  return palette_ops::run(line, {colours, setting.top_level},
                          setting.marks ? &*setting.marks : nullptr);
}

bool moves_only(const Colours& before, const Colours& after) {
  const auto order = [](const RGB_color& p, const RGB_color& q) {
    return std::array{p.red, p.green, p.blue} < std::array{q.red, q.green, q.blue};
  };
  Colours x = before, y = after;
  std::sort(x.begin(), x.end(), order);
  std::sort(y.begin(), y.end(), order);
  return same(x, y);
}

void check_line(const std::string& line, Setting& setting) {
  static const std::array<std::string_view, 21> kNames{
      "a",     "b",     "set",      "fill",  "ramp",    "sort",  "reverse",
      "swap",  "copy",  "invert",   "grey",  "lighten", "hue",   "separate",
      "depth", "xsort", "xreverse", "xswap", "cycle",   "blend", "help"};
  const std::vector<std::string> words = words_in(line);
  const std::string name = words.empty() ? std::string() : words[0];
  const Colours before = setting.colours;
  const vga::Result<palette_ops::Outcome> outcome = run(line, setting.colours, setting);
  const bool known = std::find(kNames.begin(), kNames.end(), name) != kNames.end();
  if (!outcome) {
    const std::string& reason = outcome.failure().reason;
    if (!same(setting.colours, before) || reason.empty() ||
        reason.find('\n') != std::string::npos) {
      std::abort();
    }
    return;
  }
  if (!known || (!setting.marks && (name == "a" || name == "b"))) std::abort();
  if (outcome->kind == palette_ops::Outcome::Kind::help) {
    if (name != "help" || !same(setting.colours, before)) std::abort();
    return;
  }
  const std::size_t count = setting.colours.size();
  // The entries the line can be about: the numbers in it that are entries, and colours A, B.
  int low = int(count), high = -1;
  const auto take = [&](std::optional<int> entry) {
    if (entry && std::size_t(*entry) < count) {
      low = std::min(low, *entry);
      high = std::max(high, *entry);
    }
  };
  for (std::size_t i = 1; i < words.size(); ++i) take(small_number(words[i]));
  // separate with no entries and no colours A and B (the converter's) is about them all, and so
  // is depth with its bits alone.
  if (((name == "separate" && high < 0) || (name == "depth" && words.size() <= 2)) &&
      !setting.marks) {
    low = 0;
    high = int(count) - 1;
  }
  if (setting.marks) {
    take(setting.marks->a);
    take(setting.marks->b);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const RGB_color& c = setting.colours[i];
    const int top = setting.top_level;
    if (c.red > top || c.green > top || c.blue > top) std::abort();
    const bool named = int(i) >= low && int(i) <= high;
    if (!named && !(c == before[i])) std::abort();
  }
  if ((name == "reverse" || name == "swap" || name == "sort") &&
      !moves_only(before, setting.colours)) {
    std::abort();
  }
  if (name == "reverse" || name == "swap" || name == "invert") {
    Colours twice = setting.colours;
    if (!run(line, twice, setting).ok() || !same(twice, before)) std::abort();
  }
  // The same range the other way round, where the rest of the line is one word or none, so
  // that the two numbers can only be the entries.
  const bool ordered = name == "ramp" || name == "sort" || name == "reverse" || name == "swap" ||
                       name == "invert" || name == "grey" || name == "lighten" || name == "hue";
  if (ordered && words.size() >= 3 && words.size() <= 4 && small_number(words[1]) &&
      small_number(words[2])) {
    std::string other = words[0] + " " + words[2] + " " + words[1];
    if (words.size() == 4) other += " " + words[3];
    Colours turned = before;
    if (!run(other, turned, setting).ok() || !same(turned, setting.colours)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool help_fits = [] {
    for (const bool with_marks : {false, true}) {
      for (const std::string& line : palette_ops::help_lines(with_marks)) {
        if (line.size() > 38) return false;
      }
    }
    return true;
  }();
  if (!help_fits) std::abort();
  if (size < 4) return 0;
  Setting setting;
  setting.top_level = data[0] & 1 ? 255 : 63;
  const std::size_t count = std::size_t(data[1]) + 1;
  // The colours come from a generator, so that the input's bytes all go to the commands.
  std::uint32_t state = data[0];
  setting.colours.resize(count);
  for (RGB_color& c : setting.colours) {
    for (std::uint8_t* level : {&c.red, &c.green, &c.blue}) {
      state = state * 1103515245u + 12345u;
      *level = std::uint8_t((state >> 16) % unsigned(setting.top_level + 1));
    }
  }
  // Bits 1 and 2: no colours A and B (tbpconv), none chosen yet, A alone, or both.
  const int marks = (data[0] >> 1) & 3;
  if (marks > 0) {
    setting.marks = palette_ops::Marks{};
    if (marks >= 2) setting.marks->a = int(data[2] % count);
    if (marks == 3) setting.marks->b = int(data[3] % count);
  }
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    check_line(std::string(rest.substr(0, end)), setting);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
