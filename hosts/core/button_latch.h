#pragma once
// The mouse buttons as the program reads them.
#include <cstdint>

namespace vga {

// The mouse driver's button bits.
enum class MouseButton : std::uint16_t { left = 1, right = 2, middle = 4 };

// What is held now, or was pressed since the last read, so that a click shorter than the time
// between two reads is still seen once.
class ButtonLatch {
 public:
  void set(MouseButton button, bool down) {
    const auto bit = static_cast<std::uint16_t>(button);
    held_ = static_cast<std::uint16_t>(down ? (held_ | bit) : (held_ & ~bit));
    if (down) pressed_ = static_cast<std::uint16_t>(pressed_ | bit);
  }
  std::uint16_t state() const { return static_cast<std::uint16_t>(held_ | pressed_); }
  // The state for one read; the presses it shows are then forgotten.
  std::uint16_t read() {
    const std::uint16_t s = state();
    pressed_ = 0;
    return s;
  }

 private:
  std::uint16_t held_ = 0;
  std::uint16_t pressed_ = 0;
};

}  // namespace vga
