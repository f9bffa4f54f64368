#pragma once
// The PC keyboard as the BIOS reported it, keyed by USB usage: the code a key has on any
// modern keyboard stack (SDL's scancodes are these numbers; a browser's key codes map onto them).
#include <cstdint>
#include <optional>

namespace vga {

// USB HID usages (keyboard page) of the keys the host itself looks at.
namespace usage {
inline constexpr std::uint16_t kA = 0x04;
inline constexpr std::uint16_t kZ = 0x1D;
inline constexpr std::uint16_t kEnter = 0x28;
inline constexpr std::uint16_t kF9 = 0x42;
inline constexpr std::uint16_t kF11 = 0x44;
inline constexpr std::uint16_t kF12 = 0x45;
inline constexpr std::uint16_t kKeypadEnter = 0x58;
inline constexpr std::uint16_t kLast = 0xFF;
}  // namespace usage

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
  bool shift = false;  // only the host looks at it: letters come shifted already
};

// One entry of the BIOS key buffer.
struct BiosKey {
  std::uint8_t ascii;
  std::uint8_t scan;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// The PC scan code of the key, 0 for a key the PC keyboard did not have.
std::uint8_t pc_scan_code(std::uint16_t usage);

// What a press puts in the buffer when it does not arrive as text: control keys with their
// ASCII code, keys without one (function keys, arrows, the keypad's navigation keys while Num
// Lock is off) as 0 and their scan code, Ctrl+letter as 1..26. `letter` is the letter the
// keyboard's layout gives the key ('a'..'z'), or 0. Printable keys arrive as text instead.
std::optional<BiosKey> bios_key(std::uint16_t usage, KeyModifiers modifiers, char letter);

}  // namespace vga
