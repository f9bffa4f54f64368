#include "hosts/headless/script.h"

#include <limits>

#include "files/printable.h"
#include "files/text_words.h"

namespace vga {
namespace {

// A wait: milliseconds with an optional fraction, exact to the nanosecond, of at most 12 whole
// digits.
constexpr DecimalForm kWaitForm{.places = 6, .low = 0, .high = 999'999'999'999'999'999};

// A picture-gif lasts from one centisecond, the GIF's unit of time, to a minute: seconds, exact
// to the nanosecond.
constexpr DecimalForm kGifSecondsForm{.places = 9, .low = 10'000'000, .high = 60'000'000'000};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The keys' text with its escapes made bytes; a failure gives the reason alone.
Result<void> unescape(std::string_view text, std::string& bytes) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i == text.size()) return Failure{.reason = "a lone '\\' at the end of the keys"};
    switch (text[i]) {
      case 'n':
        bytes += '\r';
        break;
      case 'b':
        bytes += '\b';
        break;
      case 'e':
        bytes += '\x1b';
        break;
      case 's':
        bytes += ' ';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return Failure{.reason = "\\x needs two hex digits"};
        bytes += char(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return Failure{.reason = "unknown escape '\\" + std::string(1, text[i]) + "'"};
    }
  }
  return {};
}

// One line, or why it is refused: the reason alone, as the caller knows the line.
Result<void> parse_line(std::string_view line, int line_number, std::int64_t& now_ns,
                        Script& script) {
  const auto refused = [](std::string reason) { return Failure{.reason = std::move(reason)}; };
  const std::size_t space = line.find(' ');
  const std::string_view name = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  const auto args = words_of(rest);
  ScriptCommand cmd;
  cmd.due_ns = now_ns;
  cmd.line = line_number;
  if (name == "mouse") {
    cmd.kind = ScriptCommand::Kind::mouse;
    if (args.size() != 3) return refused("mouse takes X Y B");
    const auto x = whole_number(args[0], 0, 639), y = whole_number(args[1], 0, 199),
               buttons = whole_number(args[2], 0, 7);
    if (!x) return refused("bad mouse x (0..639)");
    if (!y) return refused("bad mouse y (0..199)");
    if (!buttons) return refused("bad button bits (0..7)");
    cmd.x = *x;
    cmd.y = *y;
    cmd.buttons = *buttons;
  } else if (name == "keys") {
    cmd.kind = ScriptCommand::Kind::keys;
    if (space == std::string_view::npos) return refused("keys takes TEXT");
    if (Result<void> keys = unescape(rest, cmd.bytes); !keys) return keys;
  } else if (name == "wait") {
    if (args.size() != 1) return refused("bad number of milliseconds");
    const Decimal wait = decimal_number(args[0], kWaitForm);
    if (!wait) {
      return refused(
          decimal_refusal(wait.fault == DecimalFault::out_of_range
                              ? "bad number of milliseconds (at most 999999999999.999999)"
                              : "bad number of milliseconds",
                          wait.fault, kWaitForm));
    }
    const std::int64_t duration_ns = wait.units;
    constexpr std::int64_t kMost_ns = std::numeric_limits<std::int64_t>::max();
    if (duration_ns > kMost_ns - now_ns) {
      return refused("the waits add up to more than " + std::to_string(kMost_ns) +
                     " ns, the most program time there is");
    }
    now_ns += duration_ns;
    return {};
  } else if (name == "shot" || name == "dump" || name == "picture" || name == "picture-save") {
    cmd.kind = name == "shot"      ? ScriptCommand::Kind::shot
               : name == "dump"    ? ScriptCommand::Kind::dump
               : name == "picture" ? ScriptCommand::Kind::picture
                                   : ScriptCommand::Kind::picture_save;
    // Blanks at either end are the script's layout, never part of a file's name.
    const std::string_view file = trimmed(rest);
    if (file.empty()) return refused(std::string(name) + " takes FILE");
    cmd.path = std::string(file);
  } else if (name == "picture-gif") {
    cmd.kind = ScriptCommand::Kind::picture_gif;
    // The file's name may hold spaces: the seconds are the last word, or the last but one
    // before "4:3".
    std::string_view words = trimmed(rest);
    constexpr std::string_view kFourByThree = "4:3";
    if (args.size() >= 3 && args.back() == kFourByThree) {
      cmd.four_by_three = true;
      words = trimmed(words.substr(0, words.size() - kFourByThree.size()));
    }
    const std::size_t last_space = words.find_last_of(" \t");
    if (args.size() < 2 || last_space == std::string_view::npos) {
      return refused("picture-gif takes FILE SECONDS");
    }
    const std::string_view seconds = words.substr(last_space + 1);
    const Decimal length = decimal_number(seconds, kGifSecondsForm);
    if (!length) {
      return refused(
          decimal_refusal("bad number of seconds (0.01..60)", length.fault, kGifSecondsForm));
    }
    cmd.length_ns = length.units;
    cmd.path = std::string(trimmed(words.substr(0, last_space)));
  } else if (name == "end") {
    cmd.kind = ScriptCommand::Kind::end;
    if (!args.empty()) return refused("end takes nothing");
  } else {
    return refused("unknown command '" + clipped(name) + "'");
  }
  script.commands.push_back(std::move(cmd));
  return {};
}

}  // namespace

Result<Script> parse_script(std::string_view text) {
  Script script;
  std::int64_t now_ns = 0;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? "" : text.substr(eol + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blanks before a command are indentation, not an empty command's name.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    if (const Result<void> parsed = parse_line(line, line_number, now_ns, script); !parsed) {
      return Failure{.line = line_number, .reason = parsed.failure().reason};
    }
  }
  ScriptCommand last;  // the end of the script ends the program
  last.due_ns = now_ns;
  last.line = line_number;
  script.commands.push_back(last);
  return script;
}

}  // namespace vga
