// Windows RIFF palettes: "RIFF", the size of what follows, "PAL ", then chunks, of which the
// "data" chunk holds a LOGPALETTE: version 0300h, the count, and r, g, b, flags of each colour.
// Numbers are little-endian; a chunk of odd size is followed by a pad byte.
#include <cstdint>
#include <string>

#include "files/counted.h"
#include "formats/file_bytes.h"
#include "formats/formats.h"

namespace vga {

namespace {

constexpr std::uint16_t kVersion = 0x0300;
constexpr std::size_t kChunkHead = 8;

// The contents of the "data" chunk.
Result<std::string_view> data_chunk(std::string_view bytes, const Source& source) {
  if (bytes.size() < 12 || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "PAL ") {
    return source.fail("not a RIFF palette (it does not begin with \"RIFF\" and \"PAL \")");
  }
  // The RIFF size counts from "PAL "; a file cut short keeps what it has. The sum is taken in
  // the width of a size, as a size field near 4 GiB would wrap in 32 bits.
  const std::size_t end =
      std::min<std::size_t>(bytes.size(), std::size_t{8} + little_endian_at(bytes, 4, 4));
  std::size_t at = 12;
  while (at + kChunkHead <= end) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = little_endian_at(bytes, at + 4, 4);
    if (size > end - at - kChunkHead)
      return source.fail("chunk \"" + std::string(id) + "\" is cut short");
    if (id == "data") return bytes.substr(at + kChunkHead, size);
    at += kChunkHead + size + size % 2;
  }
  return source.fail("no \"data\" chunk");
}

}  // namespace

Result<Palette> read_riff(std::string_view bytes, const Source& source) {
  const Result<std::string_view> chunk = data_chunk(bytes, source);
  if (!chunk) return chunk.failure();
  const std::string_view data = *chunk;
  if (data.size() < 4) return source.fail("the \"data\" chunk is too short for a palette");
  if (little_endian_at(data, 0, 2) != kVersion) {
    source.warn("the palette's version is not 0300h; read as 0300h");
  }
  const std::size_t count = little_endian_at(data, 2, 2);
  if (count == 0) return source.fail("no colours");
  if (data.size() < 4 + 4 * count) {
    return source.fail(counted(count, "colour") + ", but the \"data\" chunk holds only " +
                       std::to_string((data.size() - 4) / 4));
  }
  Palette palette;
  const auto data_at = std::size_t(data.data() - bytes.data());
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 4 + 4 * i;  // the flags byte after blue is Windows' own
    palette.colours.push_back(
        {std::uint8_t(data[at]), std::uint8_t(data[at + 1]), std::uint8_t(data[at + 2])});
    palette.places.push_back({{data_at + at, data_at + at + 1, data_at + at + 2}, {1, 1, 1}});
  }
  return palette;
}

Result<std::string> write_riff(const Palette& palette) {
  const std::size_t count = palette.colours.size();
  const std::size_t data_size = 4 + 4 * count;
  std::string bytes = "RIFF";
  append_little_endian(bytes, std::uint32_t(4 + kChunkHead + data_size), 4);
  bytes += "PAL data";
  append_little_endian(bytes, std::uint32_t(data_size), 4);
  append_little_endian(bytes, kVersion, 2);
  append_little_endian(bytes, std::uint32_t(count), 2);
  for (const Colour& c : palette.colours) {
    bytes += char(c.red);
    bytes += char(c.green);
    bytes += char(c.blue);
    bytes += '\0';
  }
  return bytes;
}

}  // namespace vga
