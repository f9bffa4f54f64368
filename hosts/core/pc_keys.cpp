#include "hosts/core/pc_keys.h"

#include <array>

namespace vga {
namespace {

struct ScanPair {
  std::uint16_t usage;
  std::uint8_t pc;
};

constexpr ScanPair kScanPairs[] = {
    {0x29, 0x01},                                                          // Escape
    {0x1E, 0x02}, {0x1F, 0x03}, {0x20, 0x04}, {0x21, 0x05}, {0x22, 0x06},  // 1..5
    {0x23, 0x07}, {0x24, 0x08}, {0x25, 0x09}, {0x26, 0x0A}, {0x27, 0x0B},  // 6..0
    {0x2D, 0x0C},                                                          // -
    {0x2E, 0x0D},                                                          // =
    {0x2A, 0x0E},                                                          // Backspace
    {0x2B, 0x0F},                                                          // Tab
    {0x14, 0x10}, {0x1A, 0x11}, {0x08, 0x12}, {0x15, 0x13}, {0x17, 0x14},  // Q W E R T
    {0x1C, 0x15}, {0x18, 0x16}, {0x0C, 0x17}, {0x12, 0x18}, {0x13, 0x19},  // Y U I O P
    {0x2F, 0x1A},                                                          // [
    {0x30, 0x1B},                                                          // ]
    {0x28, 0x1C},                                                          // Enter
    {0x04, 0x1E}, {0x16, 0x1F}, {0x07, 0x20}, {0x09, 0x21}, {0x0A, 0x22},  // A S D F G
    {0x0B, 0x23}, {0x0D, 0x24}, {0x0E, 0x25}, {0x0F, 0x26},                // H J K L
    {0x33, 0x27},                                                          // ;
    {0x34, 0x28},                                                          // '
    {0x35, 0x29},                                                          // `
    {0x31, 0x2B},                                                          // backslash
    {0x1D, 0x2C}, {0x1B, 0x2D}, {0x06, 0x2E}, {0x19, 0x2F}, {0x05, 0x30},  // Z X C V B
    {0x11, 0x31}, {0x10, 0x32},                                            // N M
    {0x36, 0x33},                                                          // ,
    {0x37, 0x34},                                                          // .
    {0x38, 0x35},                                                          // /
    {0x55, 0x37},                                                          // keypad *
    {0x2C, 0x39},                                                          // space
    {0x3A, 0x3B}, {0x3B, 0x3C}, {0x3C, 0x3D}, {0x3D, 0x3E}, {0x3E, 0x3F},  // F1..F5
    {0x3F, 0x40}, {0x40, 0x41}, {0x41, 0x42}, {0x42, 0x43}, {0x43, 0x44},  // F6..F10
    {0x4A, 0x47},                                                          // Home
    {0x52, 0x48},                                                          // Up
    {0x4B, 0x49},                                                          // Page Up
    {0x56, 0x4A},                                                          // keypad -
    {0x50, 0x4B},                                                          // Left
    {0x4F, 0x4D},                                                          // Right
    {0x57, 0x4E},                                                          // keypad +
    {0x4D, 0x4F},                                                          // End
    {0x51, 0x50},                                                          // Down
    {0x4E, 0x51},                                                          // Page Down
    {0x49, 0x52},                                                          // Insert
    {0x4C, 0x53},                                                          // Delete
    {0x64, 0x56},                              // the key between left Shift and Z
    {0x44, 0x85},                              // F11
    {0x45, 0x86},                              // F12
    {0x58, 0x1C},                              // keypad Enter
    {0x54, 0x35},                              // keypad /
    {0x5F, 0x47}, {0x60, 0x48}, {0x61, 0x49},  // keypad 7 8 9
    {0x5C, 0x4B}, {0x5D, 0x4C}, {0x5E, 0x4D},  // keypad 4 5 6
    {0x59, 0x4F}, {0x5A, 0x50}, {0x5B, 0x51},  // keypad 1 2 3
    {0x62, 0x52}, {0x63, 0x53},                // keypad 0 .
};

constexpr std::array<std::uint8_t, usage::kLast + 1> kPcScan = [] {
  std::array<std::uint8_t, usage::kLast + 1> table{};
  for (const ScanPair& p : kScanPairs) table[p.usage] = p.pc;
  return table;
}();

constexpr std::uint16_t kF1 = 0x3A, kInsert = 0x49, kUp = 0x52;
constexpr std::uint16_t kKeypad1 = 0x59, kKeypad5 = 0x5D, kKeypadPeriod = 0x63;

// Keys the BIOS delivers with ASCII code 0 and only their scan code: F1..F12, then Insert,
// Home, Page Up, Delete, End, Page Down and the arrows, which USB numbers in one run.
constexpr bool has_no_ascii(std::uint16_t u) {
  return (u >= kF1 && u <= usage::kF12) || (u >= kInsert && u <= kUp);
}

// The keypad's digits and point act as the navigation keys while Num Lock is off.
constexpr bool is_keypad_navigation(std::uint16_t u) {
  return u >= kKeypad1 && u <= kKeypadPeriod && u != kKeypad5;
}

constexpr std::uint8_t control_ascii(std::uint16_t u) {
  switch (u) {
    case usage::kEnter:
    case usage::kKeypadEnter:
      return 13;
    case 0x2A:  // Backspace
      return 8;
    case 0x29:  // Escape
      return 27;
    case 0x2B:  // Tab
      return 9;
    default:
      return 0;
  }
}

}  // namespace

std::uint8_t pc_scan_code(std::uint16_t u) {
  return u < kPcScan.size() ? kPcScan[u] : 0;
}

std::optional<BiosKey> bios_key(std::uint16_t u, KeyModifiers modifiers, char letter) {
  const std::uint8_t scan = pc_scan_code(u);
  if (const std::uint8_t ascii = control_ascii(u); ascii != 0) return BiosKey{ascii, scan};
  if (has_no_ascii(u) || (is_keypad_navigation(u) && !modifiers.num_lock)) {
    return BiosKey{0, scan};
  }
  if (modifiers.ctrl && letter >= 'a' && letter <= 'z') {
    return BiosKey{static_cast<std::uint8_t>(letter - 'a' + 1), scan};  // Ctrl+A is 1
  }
  return std::nullopt;
}

}  // namespace vga
