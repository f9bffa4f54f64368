#include "formats/file_bytes.h"

namespace vga {

namespace {

void append_utf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += char(code);
  } else if (code < 0x800) {
    text += char(0xC0 | code >> 6);
    text += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += char(0xE0 | code >> 12);
    text += char(0x80 | (code >> 6 & 0x3F));
    text += char(0x80 | (code & 0x3F));
  } else {
    text += char(0xF0 | code >> 18);
    text += char(0x80 | (code >> 12 & 0x3F));
    text += char(0x80 | (code >> 6 & 0x3F));
    text += char(0x80 | (code & 0x3F));
  }
}

bool is_high_surrogate(std::uint32_t unit) {
  return unit >= 0xD800 && unit < 0xDC00;
}

bool is_low_surrogate(std::uint32_t unit) {
  return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

std::string utf8_of_utf16be(std::string_view bytes, std::size_t offset, std::size_t units) {
  std::string text;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t unit = big_endian_at(bytes, offset + 2 * i, 2);
    if (unit == 0) continue;
    if (is_high_surrogate(unit) && i + 1 < units) {
      const std::uint32_t low = big_endian_at(bytes, offset + 2 * (i + 1), 2);
      if (is_low_surrogate(low)) {
        append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
      }
      continue;
    }
    if (is_high_surrogate(unit) || is_low_surrogate(unit)) continue;
    append_utf8(text, unit);
  }
  return text;
}

std::string utf16be_of_utf8(std::string_view name, std::size_t& units) {
  std::string bytes;
  units = 0;
  const auto unit = [&](std::uint32_t value) {
    append_big_endian(bytes, value, 2);
    ++units;
  };
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = std::uint8_t(name[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> length);
    bool whole = i + length <= name.size() && (length == 1 || lead >= 0xC0);
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = std::uint8_t(name[i + k]);
      whole = next >> 6 == 2;
      code = code << 6 | (next & 0x3F);
    }
    i += whole ? length : 1;
    if (!whole || code > 0x10FFFF) code = 0xFFFD;  // a broken sequence, as a replacement mark
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  unit(0);
  return bytes;
}

}  // namespace vga
