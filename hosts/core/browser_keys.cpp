#include "hosts/core/browser_keys.h"

#include <algorithm>
#include <iterator>

#include "files/text_words.h"

namespace vga {
namespace {

struct CodeUsage {
  std::string_view code;
  std::uint16_t usage;
};

// The keys with a name of their own; letters and digits follow their rule below.
constexpr CodeUsage kNamed[] = {
    {"Enter", 0x28},          {"Escape", 0x29},
    {"Backspace", 0x2A},      {"Tab", 0x2B},
    {"Space", 0x2C},          {"Minus", 0x2D},
    {"Equal", 0x2E},          {"BracketLeft", 0x2F},
    {"BracketRight", 0x30},   {"Backslash", 0x31},
    {"IntlHash", 0x32},       {"Semicolon", 0x33},
    {"Quote", 0x34},          {"Backquote", 0x35},
    {"Comma", 0x36},          {"Period", 0x37},
    {"Slash", 0x38},          {"CapsLock", 0x39},
    {"PrintScreen", 0x46},    {"ScrollLock", 0x47},
    {"Pause", 0x48},          {"Insert", 0x49},
    {"Home", 0x4A},           {"PageUp", 0x4B},
    {"Delete", 0x4C},         {"End", 0x4D},
    {"PageDown", 0x4E},       {"ArrowRight", 0x4F},
    {"ArrowLeft", 0x50},      {"ArrowDown", 0x51},
    {"ArrowUp", 0x52},        {"NumLock", 0x53},
    {"NumpadDivide", 0x54},   {"NumpadMultiply", 0x55},
    {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57},
    {"NumpadEnter", 0x58},    {"Numpad0", 0x62},
    {"NumpadDecimal", 0x63},  {"IntlBackslash", 0x64},
    {"ContextMenu", 0x65},    {"ControlLeft", 0xE0},
    {"ShiftLeft", 0xE1},      {"AltLeft", 0xE2},
    {"MetaLeft", 0xE3},       {"ControlRight", 0xE4},
    {"ShiftRight", 0xE5},     {"AltRight", 0xE6},
    {"MetaRight", 0xE7},
};

// "PREFIX" followed by one character from `first` on: that character's place after `first`.
std::optional<int> numbered(std::string_view code, std::string_view prefix, char first, char last) {
  if (code.size() != prefix.size() + 1 || !code.starts_with(prefix)) return std::nullopt;
  const char c = code.back();
  if (c < first || c > last) return std::nullopt;
  return c - first;
}

}  // namespace

std::optional<std::uint16_t> usage_of_key_code(std::string_view code) {
  const auto at = [](int base, int place) { return static_cast<std::uint16_t>(base + place); };
  if (const auto n = numbered(code, "Key", 'A', 'Z')) return at(0x04, *n);
  if (const auto n = numbered(code, "Digit", '1', '9')) return at(0x1E, *n);
  if (code == "Digit0") return 0x27;
  if (const auto n = numbered(code, "Numpad", '1', '9')) return at(0x59, *n);
  // F1..F12 run on from 0x3A; the two-digit ones too.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    const std::optional<int> n = whole_number(code.substr(1), 1, 12);
    if (n && code[1] != '0') return at(0x3A, *n - 1);
    return std::nullopt;
  }
  const auto* named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                   [code](const CodeUsage& k) { return k.code == code; });
  if (named != std::end(kNamed)) return named->usage;
  return std::nullopt;
}

}  // namespace vga
