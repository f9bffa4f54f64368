#pragma once
// What the binary formats share: numbers of either byte order at an offset the caller has
// checked, and names in UTF-16 (Adobe's) as UTF-8, as the kit keeps names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vga {

inline std::uint32_t big_endian_at(std::string_view bytes, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | std::uint8_t(bytes[offset + i]);
  return value;
}

inline std::uint32_t little_endian_at(std::string_view bytes, std::size_t offset,
                                      std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | std::uint8_t(bytes[offset + i]);
  return value;
}

inline void append_big_endian(std::string& bytes, std::uint32_t value, std::size_t size) {
  for (std::size_t i = size; i-- > 0;) bytes += char(value >> (8 * i) & 0xFF);
}

inline void append_little_endian(std::string& bytes, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes += char(value >> (8 * i) & 0xFF);
}

// `units` big-endian UTF-16 code units as UTF-8; a unit pair that is no surrogate pair, and a NUL
// (the terminator Adobe writes), end nothing and are left out.
std::string utf8_of_utf16be(std::string_view bytes, std::size_t offset, std::size_t units);
// The name as big-endian UTF-16 code units with a NUL after them, and their count with it.
std::string utf16be_of_utf8(std::string_view name, std::size_t& units);

}  // namespace vga
