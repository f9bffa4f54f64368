#include "record/picture_apng.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_writer.h"
#include "formats/file_bytes.h"

namespace vga {
namespace {

// The animated PNG chunks (acTL, fcTL, fdAT) are Mozilla's, as the APNG pages on the
// MDN wiki and PNG's third edition describe them: every fcTL and fdAT carries a sequence
// number, counted from 0 across both.

void append_chunk(std::string& file, std::string_view type, std::string_view data) {
  append_big_endian(file, std::uint32_t(data.size()), 4);
  const std::size_t start = file.size();
  file.append(type);
  file.append(data);
  const auto* typed = reinterpret_cast<const Bytef*>(file.data() + start);
  append_big_endian(file, std::uint32_t(crc32(0, typed, uInt(file.size() - start))), 4);
}

// The box's rows of RGB pixels, each after its filter byte (0: none), deflated.
bool deflated_box(const Picture& picture, const CycleFrame& frame, std::string& out) {
  const Box& box = frame.box;
  const auto width = std::size_t(box.right - box.left + 1);
  std::string raw;
  raw.reserve(std::size_t(box.bottom - box.top + 1) * (1 + 3 * width));
  for (int y = box.top; y <= box.bottom; ++y) {
    raw += '\0';
    for (int x = box.left; x <= box.right; ++x) {
      const auto& colour = frame.shown[picture.at(x, y)];
      raw.append(colour.begin(), colour.end());
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  out.resize(size);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return false;
  }
  out.resize(size);
  return true;
}

std::string frame_control(std::uint32_t sequence, const CycleFrame& frame) {
  const Box& box = frame.box;
  std::string fctl;
  append_big_endian(fctl, sequence, 4);
  append_big_endian(fctl, std::uint32_t(box.right - box.left + 1), 4);
  append_big_endian(fctl, std::uint32_t(box.bottom - box.top + 1), 4);
  append_big_endian(fctl, std::uint32_t(box.left), 4);
  append_big_endian(fctl, std::uint32_t(box.top), 4);
  // A delay of delay_num / delay_den seconds: centiseconds, or tenths where a frame is longer
  // than 16 bits of centiseconds (a picture's animation lasts a minute at most).
  const bool tenths = frame.duration_cs > 0xFFFF;
  append_big_endian(fctl, std::uint32_t(tenths ? (frame.duration_cs + 5) / 10 : frame.duration_cs),
                    2);
  append_big_endian(fctl, tenths ? 10 : 100, 2);
  fctl += '\0';  // dispose: none, the next frame draws over this one
  fctl += '\0';  // blend: the box's pixels replace what was there
  return fctl;
}

}  // namespace

Result<void> write_picture_apng(const Picture& picture, std::span<const PictureGifFrame> frames,
                                const std::string& path) {
  const CycleFrames made = cycle_frames(picture, frames);
  if (made.frames.empty()) {
    return Failure{.action = "cannot write", .file = path, .reason = "it has no frames"};
  }
  std::string file("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  append_big_endian(ihdr, std::uint32_t(picture.width), 4);
  append_big_endian(ihdr, std::uint32_t(picture.height), 4);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filters, no interlace
  append_chunk(file, "IHDR", ihdr);
  std::string actl;
  append_big_endian(actl, std::uint32_t(made.frames.size()), 4);
  append_big_endian(actl, 0, 4);  // plays for ever
  append_chunk(file, "acTL", actl);
  std::uint32_t sequence = 0;
  std::string data;
  for (std::size_t f = 0; f < made.frames.size(); ++f) {
    const CycleFrame& frame = made.frames[f];
    append_chunk(file, "fcTL", frame_control(sequence++, frame));
    if (!deflated_box(picture, frame, data)) {
      return Failure{.action = "cannot write", .file = path, .reason = "zlib failed"};
    }
    if (f == 0) {  // the first frame is the PNG's own picture, for readers without APNG
      append_chunk(file, "IDAT", data);
      continue;
    }
    std::string fdat;
    append_big_endian(fdat, sequence++, 4);
    append_chunk(file, "fdAT", fdat + data);
  }
  append_chunk(file, "IEND", "");
  return write_file(path, file);
}

}  // namespace vga
