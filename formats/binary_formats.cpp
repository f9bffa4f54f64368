// The fixed-layout palettes: the kit's planar .tbp, raw VGA and raw RGB tables, and Adobe
// colour tables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/counted.h"
#include "formats/file_bytes.h"
#include "formats/formats.h"
#include "machine/planar.h"

namespace vga {

namespace {

constexpr std::size_t kTableBytes = 768;

std::uint8_t byte_at(std::string_view bytes, std::size_t offset) {
  return std::uint8_t(bytes[offset]);
}

std::string interleaved(const Palette& palette) {
  std::string bytes;
  for (const Colour& c : palette.colours) {
    bytes += char(c.red);
    bytes += char(c.green);
    bytes += char(c.blue);
  }
  return bytes;
}

// r, g, b of each colour, as many as the bytes hold.
Palette read_interleaved(std::string_view bytes, Depth depth, std::size_t count) {
  Palette palette;
  palette.depth = depth;
  for (std::size_t i = 0; i < count; ++i) {
    palette.colours.push_back(
        {byte_at(bytes, 3 * i), byte_at(bytes, 3 * i + 1), byte_at(bytes, 3 * i + 2)});
    palette.places.push_back({{3 * i, 3 * i + 1, 3 * i + 2}, {1, 1, 1}});
  }
  return palette;
}

// None where the bytes are whole colours.
std::optional<Failure> broken_colours(std::string_view bytes, std::string_view what,
                                      const Source& source) {
  if (bytes.empty() || bytes.size() % 3 != 0) {
    return source.fail(counted(bytes.size(), "byte") + "; a " + std::string(what) +
                       " is 3 bytes a colour");
  }
  return std::nullopt;
}

void warn_about_size(std::size_t size, const Source& source) {
  const std::string got = counted(size, "byte") + ", not 768; ";
  if (size < kTableBytes) {
    const std::size_t missing = kTableBytes - size;
    source.warn(got + "the missing " + std::to_string(missing) + (missing == 1 ? " is" : " are") +
                " taken as 0");
  } else if (size > kTableBytes) {
    source.warn(got + "only the first 768 are used");
  }
}

}  // namespace

Result<Palette> read_tbp(std::string_view bytes, const Source& source) {
  warn_about_size(bytes.size(), source);
  std::array<std::uint8_t, kPlanarBytes> planar{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), planar.size()), planar.begin());
  // The DAC keeps only the low six bits of what it is given.
  const auto high =
      std::count_if(planar.begin(), planar.end(), [](std::uint8_t v) { return v > 63; });
  if (high > 0) {
    source.warn(counted(std::size_t(high), "byte") + " above 63; only " +
                (high == 1 ? "its" : "their") + " low six bits are kept");
  }
  for (std::uint8_t& v : planar) v &= 63;
  Palette palette;
  palette.depth = Depth::six_bit;
  for (const RGB_color& c : from_planar(planar)) {
    palette.colours.push_back({c.red, c.green, c.blue});
  }
  return palette;
}

// Always all 256 entries: those the palette does not have are black.
Result<std::string> write_tbp(const Palette& palette) {
  std::array<RGB_color, 256> entries{};
  for (std::size_t i = 0; i < std::min(palette.colours.size(), entries.size()); ++i) {
    const Colour& c = palette.colours[i];
    entries[i] = {c.red, c.green, c.blue};
  }
  const auto bytes = to_planar(entries);
  return std::string(bytes.begin(), bytes.end());
}

Result<Palette> read_vga(std::string_view bytes, const Source& source) {
  if (auto broken = broken_colours(bytes, "raw VGA palette", source)) return *broken;
  for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
    if (byte_at(bytes, offset) > 63) {
      return source.fail("byte " + std::to_string(offset) + " is " +
                         std::to_string(byte_at(bytes, offset)) + ", above 63");
    }
  }
  return read_interleaved(bytes, Depth::six_bit, bytes.size() / 3);
}

Result<std::string> write_vga(const Palette& palette) {
  return interleaved(palette);
}

Result<Palette> read_rgb(std::string_view bytes, const Source& source) {
  if (auto broken = broken_colours(bytes, "raw RGB palette", source)) return *broken;
  return read_interleaved(bytes, Depth::eight_bit, bytes.size() / 3);
}

Result<std::string> write_rgb(const Palette& palette) {
  return interleaved(palette);
}

// 768 bytes, or 772 with a big-endian colour count and transparent index after the table.
Result<Palette> read_act(std::string_view bytes, const Source& source) {
  if (bytes.size() != kTableBytes && bytes.size() != kTableBytes + 4) {
    return source.fail(counted(bytes.size(), "byte") + "; an .act palette is 768 or 772 bytes");
  }
  std::size_t count = 256;
  if (bytes.size() > kTableBytes) {
    count = std::size_t(byte_at(bytes, 768) << 8 | byte_at(bytes, 769));
    if (count == 0 || count > 256) {
      source.warn("colour count " + std::to_string(count) + " is not 1..256; all 256 are used");
      count = 256;
    }
  }
  return read_interleaved(bytes, Depth::eight_bit, count);
}

// Fewer than 256 colours: the table filled up with black, then the count and "no transparent
// index" (FFFFh), as Photoshop writes them.
Result<std::string> write_act(const Palette& palette) {
  std::string bytes = interleaved(palette);
  const std::size_t count = palette.colours.size();
  bytes.resize(kTableBytes, '\0');
  if (count < 256) {
    append_big_endian(bytes, std::uint32_t(count), 2);
    bytes += "\xFF\xFF";
  }
  return bytes;
}

}  // namespace vga
