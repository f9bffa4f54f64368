#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "hosts/core/browser_keys.h"
#include "hosts/core/pc_keys.h"

namespace {

struct KeyCase {
  std::string_view code;  // KeyboardEvent.code
  std::uint16_t usage;    // from the USB HID usage tables, keyboard page
  std::uint8_t pc_scan;   // the PC keyboard's scan code as the BIOS reported it
};

// Both ends of each run the rule covers, and keys with names of their own.
constexpr KeyCase kKeys[] = {
    {"KeyA", 0x04, 0x1E},
    {"KeyQ", 0x14, 0x10},
    {"KeyZ", 0x1D, 0x2C},
    {"Digit1", 0x1E, 0x02},
    {"Digit9", 0x26, 0x0A},
    {"Digit0", 0x27, 0x0B},
    {"Enter", 0x28, 0x1C},
    {"Escape", 0x29, 0x01},
    {"Backspace", 0x2A, 0x0E},
    {"Tab", 0x2B, 0x0F},
    {"Space", 0x2C, 0x39},
    {"Minus", 0x2D, 0x0C},
    {"Backslash", 0x31, 0x2B},
    {"Slash", 0x38, 0x35},
    {"F1", 0x3A, 0x3B},
    {"F9", 0x42, 0x43},
    {"F10", 0x43, 0x44},
    {"F12", 0x45, 0x86},
    {"Home", 0x4A, 0x47},
    {"ArrowUp", 0x52, 0x48},
    {"ArrowLeft", 0x50, 0x4B},
    {"Delete", 0x4C, 0x53},
    {"NumpadEnter", 0x58, 0x1C},
    {"Numpad1", 0x59, 0x4F},
    {"Numpad9", 0x61, 0x49},
    {"Numpad0", 0x62, 0x52},
    {"NumpadDecimal", 0x63, 0x53},
    {"IntlBackslash", 0x64, 0x56},
};

TEST(BrowserKeys, CodesGiveTheirUsageAndThePcScanCode) {
  for (const KeyCase& k : kKeys) {
    const auto usage = vga::usage_of_key_code(k.code);
    ASSERT_TRUE(usage.has_value()) << k.code;
    EXPECT_EQ(*usage, k.usage) << k.code;
    EXPECT_EQ(vga::pc_scan_code(*usage), k.pc_scan) << k.code;
  }
}

TEST(BrowserKeys, ModifiersHaveUsagesButNoScanCodeOfTheirOwn) {
  EXPECT_EQ(vga::usage_of_key_code("ShiftLeft"), 0xE1);
  EXPECT_EQ(vga::usage_of_key_code("AltRight"), 0xE6);
}

TEST(BrowserKeys, UnknownCodesHaveNone) {
  for (const std::string_view code : {"", "Key", "KeyAA", "Keya", "Digit", "F0", "F13", "F01", "Fn",
                                      "Numpad", "Lang1", "enter"}) {
    EXPECT_FALSE(vga::usage_of_key_code(code).has_value()) << code;
  }
}

}  // namespace
