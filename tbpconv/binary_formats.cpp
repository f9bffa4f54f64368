// The fixed-layout palettes: the kit's planar .tbp, raw VGA dumps and Adobe colour tables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "tbpconv/formats.h"
#include "vga/levels.h"
#include "vga/planar.h"

namespace tbpconv {

namespace {

constexpr std::size_t kTableBytes = 768;

std::uint8_t byte_at(std::string_view bytes, std::size_t offset) {
  return std::uint8_t(bytes[offset]);
}

std::string interleaved(const Palette& palette, std::uint8_t (*channel)(std::uint8_t)) {
  std::string bytes;
  for (const RGB_color& c : palette) {
    bytes += char(channel(c.red));
    bytes += char(channel(c.green));
    bytes += char(channel(c.blue));
  }
  return bytes;
}

std::uint8_t same(std::uint8_t v) {
  return v;
}

void warn_about_size(std::size_t size, const Source& source) {
  const std::string got = std::to_string(size) + " bytes, not 768; ";
  if (size < kTableBytes) {
    source.warn(got + "the missing " + std::to_string(kTableBytes - size) + " are taken as 0");
  } else if (size > kTableBytes) {
    source.warn(got + "only the first 768 are used");
  }
}

}  // namespace

Colours read_tbp(std::string_view bytes, const Source& source) {
  warn_about_size(bytes.size(), source);
  std::array<std::uint8_t, vga::kPlanarBytes> planar{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), planar.size()), planar.begin());
  // The DAC keeps only the low six bits of what it is given.
  const auto high =
      std::count_if(planar.begin(), planar.end(), [](std::uint8_t v) { return v > 63; });
  if (high > 0) {
    source.warn(std::to_string(high) + " bytes above 63; only their low six bits are kept");
  }
  for (std::uint8_t& v : planar) v &= 63;
  const Palette palette = vga::from_planar(planar);
  return Colours(palette.begin(), palette.end());
}

std::string write_tbp(const Palette& palette) {
  const auto bytes = vga::to_planar(palette);
  return std::string(bytes.begin(), bytes.end());
}

Colours read_vga(std::string_view bytes, const Source& source) {
  if (bytes.empty() || bytes.size() % 3 != 0 || bytes.size() > kTableBytes) {
    source.fail(std::to_string(bytes.size()) +
                " bytes; a raw VGA palette is 3 bytes a colour, at most 768");
  }
  for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
    if (byte_at(bytes, offset) > 63) {
      source.fail("byte " + std::to_string(offset) + " is " +
                  std::to_string(byte_at(bytes, offset)) + ", above 63");
    }
  }
  Colours colours;
  for (std::size_t offset = 0; offset < bytes.size(); offset += 3) {
    colours.push_back(
        {byte_at(bytes, offset), byte_at(bytes, offset + 1), byte_at(bytes, offset + 2)});
  }
  return colours;
}

std::string write_vga(const Palette& palette) {
  return interleaved(palette, same);
}

// 768 bytes, or 772 with a big-endian colour count and transparent index after the table.
Colours read_act(std::string_view bytes, const Source& source) {
  if (bytes.size() != kTableBytes && bytes.size() != kTableBytes + 4) {
    source.fail(std::to_string(bytes.size()) + " bytes; an .act palette is 768 or 772 bytes");
  }
  std::size_t count = 256;
  if (bytes.size() > kTableBytes) {
    count = std::size_t(byte_at(bytes, 768) << 8 | byte_at(bytes, 769));
    if (count == 0 || count > 256) {
      source.warn("colour count " + std::to_string(count) + " is not 1..256; all 256 are used");
      count = 256;
    }
  }
  Colours colours;
  for (std::size_t i = 0; i < count; ++i) {
    colours.push_back({vga::dac_from_8bit(byte_at(bytes, 3 * i)),
                       vga::dac_from_8bit(byte_at(bytes, 3 * i + 1)),
                       vga::dac_from_8bit(byte_at(bytes, 3 * i + 2))});
  }
  return colours;
}

std::string write_act(const Palette& palette) {
  return interleaved(palette, vga::dac_to_8bit);
}

}  // namespace tbpconv
