// The palette of an Aseprite sprite (.aseprite, or .ase with Aseprite's magic), as the description of
// Aseprite's file format in its own documentation lays it out, little-endian:
//   a 128-byte header: u32 file size, u16 magic A5E0h, u16 frames, ...;
//   then frames, each a 16-byte header (u32 its size, u16 magic F1FAh, u16 the old count of
//   chunks, u16 duration, 2 bytes, u32 the count of chunks, 0 for the old count) and chunks of
//   u32 size (with its 6 bytes of head), u16 type, data.
// The palette is the first frame's: a palette chunk (2019h: u32 the palette's size, u32 the first
// and last entry it sets, 8 bytes, then each entry u16 flags (1: named), r, g, b, a and the name
// as u16 length and UTF-8), or where there is none the old chunks of FLI's packets (0004h of
// 8-bit levels, 0011h of six-bit ones, widened by the kit's rule: u16 the packets, each a byte of
// entries skipped, a byte of colours (0 for 256) and their r, g, b). Alpha is dropped; Aseprite is
// the program to write these files, so the kit only reads them (the row has no writer).
#include <string>

#include "formats/file_bytes.h"
#include "formats/formats.h"
#include "machine/levels.h"

namespace vga {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kFrameHeaderBytes = 16;
constexpr std::uint32_t kFrameMagic = 0xF1FA;
constexpr std::uint32_t kPaletteChunk = 0x2019;
constexpr std::uint32_t kOldPaletteChunk = 0x0004;
constexpr std::uint32_t kOldSixBitPaletteChunk = 0x0011;

struct Chunk {
  std::uint32_t type;
  std::string_view data;
};

Result<std::vector<Chunk>> first_frame_chunks(std::string_view bytes, const Source& source) {
  if (bytes.size() < kHeaderBytes + kFrameHeaderBytes) {
    return source.fail("too short for an Aseprite sprite with a frame");
  }
  const std::string_view frame_head = bytes.substr(kHeaderBytes, kFrameHeaderBytes);
  if (little_endian_at(frame_head, 4, 2) != kFrameMagic) {
    return source.fail("the first frame does not begin with Aseprite's magic F1FAh");
  }
  const std::size_t frame_size = little_endian_at(frame_head, 0, 4);
  if (frame_size < kFrameHeaderBytes || frame_size > bytes.size() - kHeaderBytes) {
    return source.fail("the first frame is cut short");
  }
  const std::string_view frame = bytes.substr(kHeaderBytes, frame_size);
  const std::size_t old_count = little_endian_at(frame_head, 6, 2);
  const std::size_t new_count = little_endian_at(frame_head, 12, 4);
  const std::size_t count = new_count != 0 ? new_count : old_count;
  std::vector<Chunk> chunks;
  std::size_t at = kFrameHeaderBytes;
  for (std::size_t i = 0; i < count; ++i) {
    if (frame.size() - at < 6) return source.fail("the first frame ends inside its chunks");
    const std::size_t size = little_endian_at(frame, at, 4);
    if (size < 6 || size > frame.size() - at) {
      return source.fail("chunk " + std::to_string(i + 1) + " of the first frame is cut short");
    }
    chunks.push_back({little_endian_at(frame, at + 4, 2), frame.substr(at + 6, size - 6)});
    at += size;
  }
  return chunks;
}

Result<Palette> palette_chunk(std::string_view data, const Source& source) {
  const std::string cut = "the palette chunk is cut short";
  if (data.size() < 20) return source.fail(cut);
  const std::size_t size = little_endian_at(data, 0, 4);
  const std::size_t first = little_endian_at(data, 4, 4);
  const std::size_t last = little_endian_at(data, 8, 4);
  if (size == 0 || size > kMostColours * 256 || first > last || last >= size) {
    return source.fail("the palette chunk sets entries " + std::to_string(first) + ".." +
                       std::to_string(last) + " of " + std::to_string(size));
  }
  Palette palette;
  palette.colours.assign(size, Colour{0, 0, 0});
  palette.names.assign(size, "");
  bool any_name = false;
  bool alpha_told = false;
  std::size_t at = 20;
  for (std::size_t entry = first; entry <= last; ++entry) {
    if (data.size() - at < 6) return source.fail(cut);
    const std::uint32_t flags = little_endian_at(data, at, 2);
    palette.colours[entry] = {std::uint8_t(data[at + 2]), std::uint8_t(data[at + 3]),
                              std::uint8_t(data[at + 4])};
    if (std::uint8_t(data[at + 5]) != 0xFF && !alpha_told) {
      source.note("entry " + std::to_string(entry) + " is not opaque; alpha is dropped");
      alpha_told = true;
    }
    at += 6;
    if ((flags & 1) == 0) continue;
    if (data.size() - at < 2) return source.fail(cut);
    const std::size_t length = little_endian_at(data, at, 2);
    if (data.size() - at - 2 < length) return source.fail(cut);
    palette.names[entry] = std::string(data.substr(at + 2, length));
    any_name = any_name || length > 0;
    at += 2 + length;
  }
  if (!any_name) palette.names.clear();
  return palette;
}

Result<Palette> old_palette_chunk(const Chunk& chunk, const Source& source) {
  const std::string_view data = chunk.data;
  const std::string cut = "the old palette chunk is cut short";
  if (data.size() < 2) return source.fail(cut);
  Palette palette;
  const bool six_bit = chunk.type == kOldSixBitPaletteChunk;
  const std::size_t packets = little_endian_at(data, 0, 2);
  std::size_t at = 2;
  std::size_t entry = 0;
  for (std::size_t i = 0; i < packets; ++i) {
    if (data.size() - at < 2) return source.fail(cut);
    entry += std::uint8_t(data[at]);
    const std::size_t colours = std::uint8_t(data[at + 1]) == 0 ? 256 : std::uint8_t(data[at + 1]);
    at += 2;
    if ((data.size() - at) / 3 < colours) return source.fail(cut);
    if (palette.colours.size() < entry + colours) palette.colours.resize(entry + colours);
    for (std::size_t k = 0; k < colours; ++k, ++entry, at += 3) {
      // A six-bit level goes to 8 bits by the kit's one rule, which the nearest six-bit level
      // of brings back: the palette is at the row's depth and nothing rounds.
      const auto level = [&](std::size_t offset) {
        const auto byte = std::uint8_t(data[at + offset]);
        return six_bit ? dac_to_8bit(std::min<std::uint8_t>(byte, 63)) : byte;
      };
      palette.colours[entry] = {level(0), level(1), level(2)};
    }
  }
  return palette;
}

}  // namespace

bool is_aseprite(std::string_view head) {
  return head.size() >= 6 && little_endian_at(head, 4, 2) == 0xA5E0;
}

Result<Palette> read_aseprite(std::string_view bytes, const Source& source) {
  if (!is_aseprite(bytes)) {
    return source.fail("not an Aseprite sprite (it has not Aseprite's magic A5E0h at byte 4)");
  }
  const Result<std::vector<Chunk>> chunks = first_frame_chunks(bytes, source);
  if (!chunks) return chunks.failure();
  // The new chunk where there is one: Aseprite writes the old beside it for older readers.
  for (const Chunk& chunk : *chunks) {
    if (chunk.type == kPaletteChunk) return palette_chunk(chunk.data, source);
  }
  for (const Chunk& chunk : *chunks) {
    if (chunk.type == kOldPaletteChunk || chunk.type == kOldSixBitPaletteChunk) {
      Result<Palette> palette = old_palette_chunk(chunk, source);
      if (palette && palette->colours.empty()) return source.fail("no colours");
      return palette;
    }
  }
  return source.fail("the first frame has no palette chunk");
}

}  // namespace vga
