#include "palette_ops/palette_ops.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "colour/colour_space.h"
#include "files/text_words.h"
#include "machine/levels.h"
#include "palette_ops/depth.h"
#include "palette_ops/separate.h"

namespace palette_ops {
namespace {

using vga::whole_number;
using vga::words_of;

// What a command needs after its entries.
enum class Tail { colour, space, sort_key, percent, degrees, distance, bits, nothing };
// The entries a command works on: none of its own (a, b, help), one (set), or a pair that may
// be left out for colours A and B.
enum class Entries { none, one, pair };

enum class Op {
  a,
  b,
  set,
  fill,
  ramp,
  sort,
  reverse,
  swap,
  copy,
  invert,
  grey,
  lighten,
  hue,
  separate,
  depth,
  cycle,
  blend,
  xsort,
  xreverse,
  xswap,
  help
};

struct Command {
  std::string_view name;
  Op op;
  Entries entries;
  Tail tail;
  std::string_view usage;  // for help and for a command given the wrong number of words
  std::string_view about;
};

// The one table of the commands, in the order help lists them.
constexpr std::array kCommands{
    Command{"a", Op::a, Entries::none, Tail::colour, "a COLOUR", "set colour A"},
    Command{"b", Op::b, Entries::none, Tail::colour, "b COLOUR", "set colour B"},
    Command{"set", Op::set, Entries::one, Tail::colour, "set N COLOUR", "set entry N"},
    Command{"fill", Op::fill, Entries::pair, Tail::colour, "fill [N M] COLOUR", "all one"},
    // BITS, a depth for its colours, is told as the line's end, so that its usage stays.
    Command{"ramp", Op::ramp, Entries::pair, Tail::space, "ramp [N M] rgb|hsv|oklab", "[BITS]"},
    Command{"sort", Op::sort, Entries::pair, Tail::sort_key, "sort [N M] hue|light|sat", ""},
    Command{"reverse", Op::reverse, Entries::pair, Tail::nothing, "reverse [N M]", "end to end"},
    Command{"swap", Op::swap, Entries::pair, Tail::nothing, "swap [N M]", "N for M"},
    Command{"copy", Op::copy, Entries::pair, Tail::nothing, "copy [N M]", "N onto M"},
    Command{"invert", Op::invert, Entries::pair, Tail::nothing, "invert [N M]", "negative"},
    Command{"grey", Op::grey, Entries::pair, Tail::nothing, "grey [N M]", "same lightness"},
    Command{"lighten", Op::lighten, Entries::pair, Tail::percent, "lighten [N M] P", "L+P%"},
    Command{"hue", Op::hue, Entries::pair, Tail::degrees, "hue [N M] DEG", "turn hue"},
    Command{"separate", Op::separate, Entries::pair, Tail::distance, "separate [N M] [D]",
            "apart to every eye"},
    Command{"depth", Op::depth, Entries::pair, Tail::bits, "depth BITS [N M]", "a machine's"},
    Command{"xsort", Op::xsort, Entries::pair, Tail::sort_key, "xsort [N M] hue|light|sat", ""},
    Command{"xreverse", Op::xreverse, Entries::pair, Tail::nothing, "xreverse [N M]", ""},
    Command{"xswap", Op::xswap, Entries::pair, Tail::nothing, "xswap [N M]", ""},
    Command{"cycle", Op::cycle, Entries::pair, Tail::nothing, "cycle [N M] RATE|off [reverse]", ""},
    Command{"cycle", Op::cycle, Entries::none, Tail::nothing, "cycle [clear]", "list, or none"},
    Command{"blend", Op::blend, Entries::none, Tail::nothing, "blend on|off", "fade the steps"},
    Command{"help", Op::help, Entries::none, Tail::nothing, "help", "this list"},
};

enum class Space { rgb, hsv, oklab };
enum class Key { hue, light, sat };

struct Parsed {
  const Command* command = nullptr;
  int first = 0;  // the entries, as given (copy's order counts)
  int second = 0;
  RGB_color colour{};
  Space space = Space::rgb;
  Key key = Key::hue;
  int amount = 0;                 // lighten's percent, hue's degrees, depth's bits
  int ramp_bits = 0;              // the depth a ramp's colours keep; 0 for the table's own
  float apart = vga::kSeenAsOne;  // separate's distance
  // cycle: what it does to the ranges, and the range it adds; blend: on or off.
  enum class Ranges { list, clear, add, remove };
  Ranges ranges = Ranges::list;
  double steps_per_second = 0;
  bool reverse = false;
  bool blend = false;
};

using vga::Failure;
using vga::Result;

// A refusal as the parse meets it: the reason alone, one short line.
Failure refused(std::string reason) {
  return Failure{.reason = std::move(reason)};
}

std::string lower(std::string_view word) {
  std::string folded(word);
  for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// "#rrggbb" or "rrggbb".
bool is_hex_colour(std::string_view word) {
  if (word.starts_with('#')) word.remove_prefix(1);
  return word.size() == 6 && std::all_of(word.begin(), word.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

std::uint8_t hex_byte(std::string_view two) {
  unsigned value = 0;
  std::from_chars(two.data(), two.data() + 2, value, 16);
  return std::uint8_t(value);
}

// An 8-bit level into the table's levels: the DAC's by the one rule, else as it is.
std::uint8_t level_from_8bit(std::uint8_t eight, int top_level) {
  return top_level == 63 ? vga::dac_from_8bit(eight) : eight;
}

std::uint8_t level_to_8bit(std::uint8_t level, int top_level) {
  return top_level == 63 ? vga::dac_to_8bit(level) : level;
}

Result<RGB_color> parse_colour(std::span<const std::string_view> words, int top_level) {
  const std::string bad = "a value is 0.." + std::to_string(top_level) + " or #rrggbb";
  if (words.size() == 1) {
    std::string_view hex = words[0];
    if (hex.starts_with('#')) hex.remove_prefix(1);
    return RGB_color{level_from_8bit(hex_byte(hex.substr(0, 2)), top_level),
                     level_from_8bit(hex_byte(hex.substr(2, 2)), top_level),
                     level_from_8bit(hex_byte(hex.substr(4, 2)), top_level)};
  }
  std::uint8_t levels[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> n = whole_number(words[i], 0, top_level);
    if (!n) return refused(bad);
    levels[i] = std::uint8_t(*n);
  }
  return RGB_color{levels[0], levels[1], levels[2]};
}

bool is_space_word(std::string_view word) {
  const std::string folded = lower(word);
  return folded == "rgb" || folded == "hsv" || folded == "oklab";
}

// How many words the tail takes, from the end of the line.
std::size_t tail_words(Tail tail, std::span<const std::string_view> words) {
  switch (tail) {
    case Tail::space:  // a ramp's space, and the bits a channel it keeps, if given
      return words.size() >= 2 && is_space_word(words[words.size() - 2]) &&
                     !is_space_word(words.back())
                 ? 2
                 : 1;
    case Tail::colour:
      return !words.empty() && is_hex_colour(words.back()) ? 1 : 3;
    case Tail::nothing:
      return 0;
    case Tail::distance:  // there or not: the entries are none or two words
      return words.size() % 2;
    default:
      return 1;
  }
}

// The least and the most distance separate takes: below the least no eye tells two colours
// apart anyway, and past the most a small move can never reach it.
constexpr double kLeastApart = 0.001;
constexpr double kMostApart = 0.2;

std::optional<float> distance_of(std::string_view word) {
  const std::optional<double> value = vga::decimal_fraction(word, kLeastApart, kMostApart);
  if (!value) return std::nullopt;
  return float(*value);
}

Result<void> parse_tail(Parsed& p, std::span<const std::string_view> words, int top_level) {
  const Command& c = *p.command;
  const std::string word = words.empty() ? std::string() : lower(words.back());
  switch (c.tail) {
    case Tail::colour: {
      const Result<RGB_color> colour = parse_colour(words, top_level);
      if (!colour) return colour.failure();
      p.colour = *colour;
      break;
    }
    case Tail::space: {
      if (words.size() == 2) {  // the ramp's depth after its space
        const std::optional<int> bits = whole_number(words[1], kFewestBits, kMostBits);
        if (!bits) return refused("a ramp's depth is the bits a channel, 1..8");
        p.ramp_bits = *bits;
      }
      const std::string space = words.empty() ? std::string() : lower(words[0]);
      if (space == "rgb") {
        p.space = Space::rgb;
      } else if (space == "hsv") {
        p.space = Space::hsv;
      } else if (space == "oklab") {
        p.space = Space::oklab;
      } else {
        return refused("ramp needs rgb, hsv or oklab");
      }
      break;
    }
    case Tail::sort_key:
      if (word == "hue") {
        p.key = Key::hue;
      } else if (word == "light") {
        p.key = Key::light;
      } else if (word == "sat") {
        p.key = Key::sat;
      } else {
        return refused("sort needs hue, light or sat");
      }
      break;
    case Tail::percent:
    case Tail::degrees: {
      const bool percent = c.tail == Tail::percent;
      const int most = percent ? 100 : 360;
      // "+20" is 20; a sign after the '+' is none of a number's.
      const std::string_view number = word;
      const bool plus = number.starts_with('+') && !number.starts_with("+-");
      const std::optional<int> n = whole_number(plus ? number.substr(1) : number, -most, most);
      if (!n) {
        return refused(percent ? "lighten takes a percent -100..100"
                               : "hue takes degrees -360..360");
      }
      p.amount = *n;
      break;
    }
    case Tail::distance:
      if (words.empty()) break;
      if (const std::optional<float> apart = distance_of(words.back())) {
        p.apart = *apart;
      } else {
        return refused("separate takes a distance in OKLab 0.001..0.2, such as 0.02");
      }
      break;
    case Tail::bits:
      if (const std::optional<int> bits = whole_number(word, kFewestBits, kMostBits)) {
        p.amount = *bits;
      } else {
        return refused("depth takes the bits a channel, 1..8");
      }
      break;
    case Tail::nothing:
      break;
  }
  return {};
}

// Entry `word` into `entry`.
Result<void> parse_entry(int& entry, std::string_view word, std::size_t count) {
  const int last = int(std::min<std::size_t>(count, INT_MAX)) - 1;
  const std::optional<int> n = whole_number(word, 0, last);
  if (!n) return refused("an entry is 0.." + std::to_string(count - 1));
  entry = *n;
  return {};
}

// Colour A's or B's entry into `entry`.
Result<void> take_mark(int& entry, const std::optional<int>& mark, const Command& c) {
  if (!mark)
    return refused("choose colours A and B first, or give the entries: " + std::string(c.usage));
  entry = *mark;
  return {};
}

Result<void> parse_entries(Parsed& p, std::span<const std::string_view> words, std::size_t count,
                           const Marks* marks) {
  const Command& c = *p.command;
  if (c.op == Op::a || c.op == Op::b) {
    if (!marks) {
      return refused(std::string(c.name) + " sets a colour of the editor's; here say set N COLOUR");
    }
    const std::optional<int>& mark = c.op == Op::a ? marks->a : marks->b;
    if (!mark)
      return refused(std::string("choose colour ") + (c.op == Op::a ? "A" : "B") +
                     " on the strip first");
    p.first = p.second = *mark;
    return {};
  }
  if (c.entries == Entries::none) return {};
  if (c.entries == Entries::one) {
    const Result<void> entry = parse_entry(p.first, words[0], count);
    p.second = p.first;
    return entry;
  }
  if (words.empty()) {
    if (!marks && (c.op == Op::separate || c.op == Op::depth)) {
      p.first = 0;
      p.second = int(count) - 1;
      return {};
    }
    if (!marks) return refused("give the entries here: " + std::string(c.usage));
    if (Result<void> a = take_mark(p.first, marks->a, c); !a) return a;
    return take_mark(p.second, marks->b, c);
  }
  if (Result<void> first = parse_entry(p.first, words[0], count); !first) return first;
  return parse_entry(p.second, words[1], count);
}

// cycle's and blend's words: cycle [clear], cycle [N M] off, cycle [N M] RATE [reverse],
// blend on|off.
Result<void> parse_ranges(Parsed& p, std::span<const std::string_view> words, std::size_t count,
                          const Marks* marks) {
  std::vector<std::string> folded;
  for (const std::string_view word : words) folded.push_back(lower(word));
  if (p.command->op == Op::blend) {
    if (folded.size() != 1 || (folded[0] != "on" && folded[0] != "off"))
      return refused("usage: blend on|off");
    p.blend = folded[0] == "on";
    return {};
  }
  const std::string usage = "usage: cycle [N M] RATE [reverse], cycle [N M] off, cycle clear";
  if (folded.empty()) return {};
  if (folded.size() == 1 && folded[0] == "clear") {
    p.ranges = Parsed::Ranges::clear;
    return {};
  }
  std::size_t tail = 1;
  if (!folded.empty() && folded.back() == "reverse") {
    p.reverse = true;
    tail = 2;
  }
  if (folded.size() < tail || (folded.size() != tail && folded.size() != tail + 2))
    return refused(usage);
  const std::string& what = folded[folded.size() - tail];
  if (what == "off") {
    if (p.reverse) return refused(usage);
    p.ranges = Parsed::Ranges::remove;
  } else {
    const std::optional<double> rate =
        vga::decimal_fraction(what, 1e-9, vga::kFastestCycle_steps_per_second);
    if (!rate || *rate <= 0) return refused("a RATE is steps a second, above 0, at most 1000");
    p.ranges = Parsed::Ranges::add;
    p.steps_per_second = *rate;
  }
  if (Result<void> e = parse_entries(p, words.first(folded.size() - tail), count, marks); !e)
    return e;
  if (p.first == p.second) return refused("a range holds two entries or more");
  if (p.first > p.second) std::swap(p.first, p.second);
  return {};
}

Result<Parsed> parse(std::string_view line, const Table& table, const Marks* marks) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.empty()) return refused("no command: try help");
  const std::string name = lower(words[0]);
  const auto* found = std::find_if(kCommands.begin(), kCommands.end(),
                                   [&](const Command& c) { return c.name == name; });
  if (found == kCommands.end()) {
    return refused("unknown command '" + std::string(words[0]) + "': try help");
  }
  Parsed p;
  p.command = found;
  std::vector<std::string_view> reordered = words;
  // depth names its bits first (depth BITS [N M]), as a machine's depth comes before what is
  // snapped to it; the grammar below takes what a command needs from the end.
  if (found->tail == Tail::bits && reordered.size() > 1) {
    std::rotate(reordered.begin() + 1, reordered.begin() + 2, reordered.end());
  }
  const std::span<const std::string_view> rest = std::span(reordered).subspan(1);
  if (found->op == Op::cycle || found->op == Op::blend) {
    if (Result<void> r = parse_ranges(p, rest, table.colours.size(), marks); !r) return r.failure();
    return p;
  }
  const std::size_t tail = std::min(tail_words(found->tail, rest), rest.size());
  const std::size_t given = rest.size() - tail;
  const bool entries_fit = found->entries == Entries::pair  ? given == 0 || given == 2
                           : found->entries == Entries::one ? given == 1
                                                            : given == 0;
  // What the tail wants is told in its own words first: the word or colour missing or wrong
  // says more than the usage would.
  if (tail < tail_words(found->tail, rest)) {
    if (found->tail == Tail::colour) {
      return refused("a colour is #rrggbb or R G B, each 0.." + std::to_string(table.top_level));
    }
    if (Result<void> none = parse_tail(p, {}, table.top_level); !none) return none.failure();
  }
  if (Result<void> t = parse_tail(p, rest.subspan(given), table.top_level); !t) return t.failure();
  if (!entries_fit) return refused("usage: " + std::string(found->usage));
  if (Result<void> e = parse_entries(p, rest.first(given), table.colours.size(), marks); !e)
    return e.failure();
  return p;
}

// Colours in the spaces: each level as the screen shows it in 8 bits, then sRGB 0..1.
float encoded(std::uint8_t level, int top_level) {
  return float(level_to_8bit(level, top_level)) / 255.0f;
}

std::uint8_t level_from_encoded(float value, int top_level) {
  const float clipped = std::clamp(value, 0.0f, 1.0f);
  return level_from_8bit(std::uint8_t(std::lround(clipped * 255.0f)), top_level);
}

vga::Oklab oklab_of(RGB_color c, int top_level) {
  return vga::oklab_from_srgb8(level_to_8bit(c.red, top_level), level_to_8bit(c.green, top_level),
                               level_to_8bit(c.blue, top_level));
}

// Out of gamut, each channel of linear light is clipped to 0..1.
RGB_color from_oklab(vga::Oklab lab, int top_level) {
  const vga::Rgb01 linear = vga::linear_from_oklab(lab);
  const auto level = [top_level](float channel) {
    return level_from_encoded(vga::srgb_from_linear(std::clamp(channel, 0.0f, 1.0f)), top_level);
  };
  return {level(linear.r), level(linear.g), level(linear.b)};
}

vga::Hsv hsv_of(RGB_color c, int top_level) {
  return vga::hsv_from_rgb(
      {encoded(c.red, top_level), encoded(c.green, top_level), encoded(c.blue, top_level)});
}

RGB_color from_hsv(vga::Hsv hsv, int top_level) {
  const vga::Rgb01 rgb = vga::rgb_from_hsv(hsv);
  return {level_from_encoded(rgb.r, top_level), level_from_encoded(rgb.g, top_level),
          level_from_encoded(rgb.b, top_level)};
}

// The level `step` of `steps` from `from` to `to`, rounded half up in whole numbers.
std::uint8_t level_between(int from, int to, int step, int steps) {
  return std::uint8_t((2 * (from * (steps - step) + to * step) + steps) / (2 * steps));
}

RGB_color ramp_colour(RGB_color from, RGB_color to, int step, int steps, Space space,
                      int top_level) {
  const float t = float(step) / float(steps);
  switch (space) {
    case Space::rgb:
      return {level_between(from.red, to.red, step, steps),
              level_between(from.green, to.green, step, steps),
              level_between(from.blue, to.blue, step, steps)};
    case Space::oklab: {
      const vga::Oklab x = oklab_of(from, top_level), y = oklab_of(to, top_level);
      return from_oklab({x.l + (y.l - x.l) * t, x.a + (y.a - x.a) * t, x.b + (y.b - x.b) * t},
                        top_level);
    }
    case Space::hsv: {
      vga::Hsv x = hsv_of(from, top_level), y = hsv_of(to, top_level);
      // A grey has no hue of its own: it takes the other end's, so that the ramp keeps one.
      if (x.s == 0) x.h = y.h;
      if (y.s == 0) y.h = x.h;
      float turn = y.h - x.h;  // the shorter way round; half way round goes up
      if (turn > 180.0f) turn -= 360.0f;
      if (turn < -180.0f) turn += 360.0f;
      float h = x.h + turn * t;
      if (h < 0) h += 360.0f;
      if (h >= 360.0f) h -= 360.0f;
      return from_hsv({h, x.s + (y.s - x.s) * t, x.v + (y.v - x.v) * t}, top_level);
    }
  }
  return from;
}

bool is_grey(RGB_color c) {
  return c.red == c.green && c.green == c.blue;
}

// Greys come first in a sort by hue, dark to light: they have no hue to go by.
struct SortKey {
  int group = 0;
  float value = 0;
  friend bool operator<(const SortKey& x, const SortKey& y) {
    return std::pair(x.group, x.value) < std::pair(y.group, y.value);
  }
};

SortKey sort_key(RGB_color c, Key key, int top_level) {
  switch (key) {
    case Key::hue:
      if (is_grey(c)) return {0, float(c.red)};
      return {1, hsv_of(c, top_level).h};
    case Key::light:
      return {0, oklab_of(c, top_level).l};
    case Key::sat:
      return {0, hsv_of(c, top_level).s};
  }
  return {};
}

// The order that sorts `run`: place i takes the colour at place order[i]. Stable.
std::vector<std::size_t> sorted_order(std::span<const RGB_color> run, Key key, int top_level) {
  std::vector<std::pair<SortKey, std::size_t>> keyed;
  for (std::size_t i = 0; i < run.size(); ++i)
    keyed.emplace_back(sort_key(run[i], key, top_level), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::size_t> order;
  for (const auto& k : keyed) order.push_back(k.second);
  return order;
}

void sort_entries(std::span<RGB_color> run, Key key, int top_level) {
  const std::vector<RGB_color> was(run.begin(), run.end());
  const std::vector<std::size_t> order = sorted_order(was, key, top_level);
  for (std::size_t i = 0; i < run.size(); ++i) run[i] = was[order[i]];
}

// A range whose entries all moved together keeps turning the same colours: its ends go where
// they went, and a block turned end to end turns the other way. Any other is left as it is.
void move_range(vga::CycleRange& range, std::span<const int> moved_to) {
  const int first = moved_to[range.first];
  const int n = range.last - range.first;
  bool up = true, down = true;
  for (int j = 0; j <= n; ++j) {
    const int to = moved_to[std::size_t(range.first + j)];
    up = up && to == first + j;
    down = down && to == first - j;
  }
  if (up) {
    range.first = std::uint8_t(first);
    range.last = std::uint8_t(first + n);
  } else if (down) {
    range.first = std::uint8_t(first - n);
    range.last = std::uint8_t(first);
    range.reverse = !range.reverse;
  }
}

// The reorders that keep the picture: the entries of `low`..`high` in a new order, and where
// each entry went (every entry, moved or not) so that a picture's pixels can follow.
std::vector<int> reorder(const Parsed& p, Table table, int low, int high) {
  const std::span<RGB_color> colours = table.colours;
  std::vector<std::size_t> order;  // place i of the run takes the colour at place order[i]
  const std::span<const RGB_color> run =
      colours.subspan(std::size_t(low), std::size_t(high - low + 1));
  if (p.command->op == Op::xsort) {
    order = sorted_order(run, p.key, table.top_level);
  } else {
    for (std::size_t i = 0; i < run.size(); ++i) order.push_back(i);
    if (p.command->op == Op::xreverse) {
      std::reverse(order.begin(), order.end());
    } else {
      std::swap(order.front(), order.back());
    }
  }
  std::vector<int> moved_to(colours.size());
  for (std::size_t e = 0; e < moved_to.size(); ++e) moved_to[e] = int(e);
  const std::vector<RGB_color> was(run.begin(), run.end());
  for (std::size_t i = 0; i < order.size(); ++i) {
    colours[std::size_t(low) + i] = was[order[i]];
    moved_to[std::size_t(low) + order[i]] = low + int(i);
  }
  if (table.ranges) {
    for (vga::CycleRange& range : *table.ranges) {
      if (range.last < moved_to.size()) move_range(range, moved_to);
    }
  }
  return moved_to;
}

RGB_color each_colour(RGB_color c, Op op, int amount, int top_level) {
  const auto top = std::uint8_t(top_level);
  switch (op) {
    case Op::invert:
      return {std::uint8_t(top - c.red), std::uint8_t(top - c.green), std::uint8_t(top - c.blue)};
    case Op::grey:
      return from_oklab({oklab_of(c, top_level).l, 0, 0}, top_level);
    case Op::lighten: {
      // Lightness past either end is black or white, whatever the chroma was.
      vga::Oklab lab = oklab_of(c, top_level);
      lab.l += float(amount) / 100.0f;
      if (lab.l <= 0) return {0, 0, 0};
      if (lab.l >= 1) return {top, top, top};
      return from_oklab(lab, top_level);
    }
    default: {  // hue: a and b turned about the grey axis
      const vga::Oklab lab = oklab_of(c, top_level);
      const float angle = float(amount) * std::numbers::pi_v<float> / 180.0f;
      const float cos_a = std::cos(angle), sin_a = std::sin(angle);
      return from_oklab({lab.l, lab.a * cos_a - lab.b * sin_a, lab.a * sin_a + lab.b * cos_a},
                        top_level);
    }
  }
}

// What separate could not do, in words: the pairs left too close, the worst named.
std::string left_apart(const Separation& separation, float apart) {
  if (separation.left.empty()) return {};
  const Separation::Left& worst = separation.left.front();
  char distance[16];
  std::snprintf(distance, sizeof distance, "%.3f", double(worst.seen));
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "%.3f", double(apart));
  const std::size_t count = separation.left.size();
  return (count == 1 ? std::string("1 pair is") : std::to_string(count) + " pairs are") +
         " still closer than " + wanted + " to some eye, the worst entries " +
         std::to_string(worst.first) + " and " + std::to_string(worst.second) + " at " + distance;
}

// Returns what the command could not do, empty when it did all.
std::string apply(const Parsed& p, Table table) {
  const std::span<RGB_color> colours = table.colours;
  const int low = std::min(p.first, p.second), high = std::max(p.first, p.second);
  const std::span<RGB_color> run = colours.subspan(std::size_t(low), std::size_t(high - low + 1));
  switch (p.command->op) {
    case Op::a:
    case Op::b:
    case Op::set:
      colours[std::size_t(p.first)] = p.colour;
      break;
    case Op::fill:
      std::fill(run.begin(), run.end(), p.colour);
      break;
    case Op::ramp: {
      const RGB_color from = run.front(), to = run.back();
      const int steps = high - low;
      for (int step = 1; step < steps; ++step) {
        run[std::size_t(step)] = ramp_colour(from, to, step, steps, p.space, table.top_level);
      }
      if (p.ramp_bits > 0) snap_to_depth(run, p.ramp_bits, table.top_level);
      break;
    }
    case Op::sort:
      sort_entries(run, p.key, table.top_level);
      break;
    case Op::reverse:
      std::reverse(run.begin(), run.end());
      break;
    case Op::swap:
      std::swap(colours[std::size_t(p.first)], colours[std::size_t(p.second)]);
      break;
    case Op::copy:
      colours[std::size_t(p.second)] = colours[std::size_t(p.first)];
      break;
    case Op::separate:
      return left_apart(separate(colours, table.top_level, low, high, p.apart, table.touching),
                        p.apart);
    case Op::depth:
      snap_to_depth(run, p.amount, table.top_level);
      break;
    case Op::help:
      break;
    default:
      for (RGB_color& c : run) c = each_colour(c, p.command->op, p.amount, table.top_level);
      break;
  }
  return {};
}

Outcome help_outcome() {
  Outcome help;
  help.kind = Outcome::Kind::help;
  return help;
}

// A range as cycle lists it: "32-47 at 8.5 steps a second reverse".
std::string range_words(const vga::CycleRange& range) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.9g", range.steps_per_second);
  std::string words = std::to_string(range.first) + "-" + std::to_string(range.last) + " at " +
                      rate + " steps a second";
  if (range.reverse) words += " reverse";
  if (!range.on) words += " (off)";
  return words;
}

Result<Outcome> range_command(const Parsed& p, Table table) {
  if (p.command->op == Op::blend) {
    if (!table.blend) return refused("this palette keeps no cycling, so no blend");
    *table.blend = p.blend;
    return Outcome{};
  }
  if (!table.ranges) return refused("this palette keeps no cycling ranges");
  std::vector<vga::CycleRange>& ranges = *table.ranges;
  const auto same_ends = [&](const vga::CycleRange& r) {
    return r.first == p.first && r.last == p.second;
  };
  const auto kept = std::find_if(ranges.begin(), ranges.end(), same_ends);
  switch (p.ranges) {
    case Parsed::Ranges::list: {
      Outcome listing;
      listing.kind = Outcome::Kind::listing;
      for (const vga::CycleRange& range : ranges) listing.lines.push_back(range_words(range));
      if (ranges.empty()) listing.lines.emplace_back("no cycling ranges");
      return listing;
    }
    case Parsed::Ranges::clear:
      ranges.clear();
      break;
    case Parsed::Ranges::remove:
      if (kept == ranges.end()) {
        return refused("no range " + std::to_string(p.first) + "-" + std::to_string(p.second) +
                       " to take off: cycle lists them");
      }
      ranges.erase(kept);
      break;
    case Parsed::Ranges::add: {
      const vga::CycleRange range{.first = std::uint8_t(p.first),
                                  .last = std::uint8_t(p.second),
                                  .steps_per_second = p.steps_per_second,
                                  .reverse = p.reverse,
                                  .on = true};
      if (kept != ranges.end()) {
        *kept = range;
      } else if (ranges.size() >= std::size_t(vga::kMostCycleRanges)) {
        return refused(std::to_string(vga::kMostCycleRanges) +
                       " ranges at most: take one off first");
      } else {
        ranges.push_back(range);
      }
      break;
    }
  }
  return Outcome{};
}

}  // namespace

vga::Result<Outcome> run(std::string_view line, Table table, const Marks* marks) {
  const Result<Parsed> parsed = parse(line, table, marks);
  if (!parsed) return parsed.failure();
  if (parsed->command->op == Op::help) return help_outcome();
  const Op op = parsed->command->op;
  if (op == Op::cycle || op == Op::blend) return range_command(*parsed, table);
  if (op == Op::xsort || op == Op::xreverse || op == Op::xswap) {
    Outcome done;
    done.moved_to = reorder(*parsed, table, std::min(parsed->first, parsed->second),
                            std::max(parsed->first, parsed->second));
    return done;
  }
  Outcome done;
  done.message = apply(*parsed, table);
  return done;
}

vga::Result<Outcome> parsed(std::string_view line, Table table, const Marks* marks) {
  const Result<Parsed> parsed = parse(line, table, marks);
  if (!parsed) return parsed.failure();
  if (parsed->command->op == Op::help) return help_outcome();
  return Outcome{};
}

std::vector<std::string> help_lines(bool with_marks) {
  std::vector<std::string> lines;
  for (const Command& c : kCommands) {
    if (c.op == Op::help && !with_marks) continue;  // the program's own help lists them
    // The reorders that keep the picture take the plain ones' words: one line for the three.
    if (c.op == Op::xreverse || c.op == Op::xswap) continue;
    if (c.op == Op::xsort) {
      lines.emplace_back("xsort xreverse xswap: keep the picture");
      continue;
    }
    std::string line(c.usage);
    if (!c.about.empty()) {
      line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
      line += c.about;
    }
    lines.push_back(line);
  }
  if (with_marks) {
    lines.emplace_back("COLOUR  #rrggbb, or R G B 0..63");
    lines.emplace_back("N M left out: entries A and B");
  } else {
    lines.emplace_back("COLOUR  #rrggbb, or R G B at the depth");
    lines.emplace_back("N M: entries, either order");
  }
  return lines;
}

}  // namespace palette_ops
