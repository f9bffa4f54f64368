#pragma once
// A browser's physical key codes (KeyboardEvent.code: "KeyA", "Digit1", "ArrowUp", ...) as the
// USB usages that pc_keys.h is keyed by: the one table between the page's keys and the PC's.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vga {

// The USB usage of the key; none for a code the PC keyboard and its descendants do not have.
std::optional<std::uint16_t> usage_of_key_code(std::string_view code);

}  // namespace vga
