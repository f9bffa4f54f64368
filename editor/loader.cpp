// The screen image loader: a 256-colour PCX picture (128-byte header, run-length encoded
// pixels, 0Ch and 768 palette bytes at the end) painted straight onto the screen.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "editor/tintbench.h"
#include "files/counted.h"
#include "files/file_reader.h"
#include "files/report.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {

std::array<RGB_color, 256> picture_colours{};

namespace {

constexpr long kHeaderBytes = 128;
constexpr long kTrailerBytes = 769;
// The most a 320 x 200 picture can take: every pixel a run of one, two bytes.
constexpr long kLargestFile = kHeaderBytes + 2 * 64000 + kTrailerBytes;
constexpr int kScreenColumns = vga::kScreenWidth;
constexpr int kScreenRows = vga::kScreenHeight;

struct Window {
  int left, top, right, bottom;
};

std::int16_t Header_Word(const std::uint8_t* header, int at) {
  return std::int16_t(header[at] | header[at + 1] << 8);
}

// A picture that cannot be drawn as it should is told in one line, once a run for each file;
// the editor goes on, with what the loader could draw.
void Tell_Once(const std::string& path, const std::string& reason, const std::string& damage) {
  if (!told_pictures.insert(path).second) return;
  if (!reason.empty()) {
    vga::tell_cannot_open("tintbench", path, reason);
  } else {
    vga::report("tintbench",
                vga::Failure{.action = "damaged picture", .file = path, .reason = damage});
  }
}

// The whole file, read at once: the largest a picture of the screen can be, and one byte more
// to tell a larger file. File-scope, like the rest of the editor's state: nothing is taken
// from the heap, and a small stack (the browser's) is not asked for it.
std::array<std::uint8_t, kLargestFile + 1> file_bytes;

// The file's bytes when it holds at least its header and its palette trailer, and no more
// than a picture of the screen can; else nothing, with what looks wrong in `damage`, which
// also tells a header that is not what the loader reads.
std::optional<std::span<const std::uint8_t>> Read_Frame(std::FILE* fptr, Window& window,
                                                        std::uint8_t (&palette)[768],
                                                        std::string& damage) {
  const std::size_t got = std::fread(file_bytes.data(), 1, file_bytes.size(), fptr);
  if (std::ferror(fptr)) {
    damage = std::strerror(errno);
    return std::nullopt;
  }
  long size = long(got);
  if (got == file_bytes.size()) {  // too large: the message gives its size
    if (std::fseek(fptr, 0, SEEK_END) != 0) {
      damage = std::strerror(errno);
      return std::nullopt;
    }
    size = std::ftell(fptr);
  }
  if (size < kHeaderBytes + kTrailerBytes || size > kLargestFile) {
    damage = vga::counted(std::size_t(size), "byte") + "; a 320 x 200 picture takes " +
             std::to_string(kHeaderBytes + kTrailerBytes) + " to " + std::to_string(kLargestFile);
    return std::nullopt;
  }
  const std::span<const std::uint8_t> bytes(file_bytes.data(), std::size_t(size));
  const std::uint8_t* header = bytes.data();
  window = {Header_Word(header, 4), Header_Word(header, 6), Header_Word(header, 8),
            Header_Word(header, 10)};
  if (header[0] != 0x0A || header[2] != 1 || header[3] != 8) {
    damage = "not a run-length encoded 256-colour PCX picture";
  } else if (window.left < 0 || window.top < 0 || window.right > 319 || window.bottom > 199 ||
             window.left > window.right || window.top > window.bottom) {
    damage = "its window " + std::to_string(window.left) + "," + std::to_string(window.top) +
             " to " + std::to_string(window.right) + "," + std::to_string(window.bottom) +
             " is not within the 320 x 200 screen";
  }
  // The marker byte before the 768 colours: its value is not looked at.
  std::memcpy(palette, bytes.data() + bytes.size() - sizeof palette, sizeof palette);
  return bytes;
}

// Decodes `data` into the window, row by row from its top, until the window is full or the
// data ends; a run that passes the end of a row goes on in the next, and one that passes the
// last row is cut there. Of each row only the part on the screen is written, so a window
// that reaches off the screen drops those pixels, never wrapping them. A window whose left
// column lies past its right one takes one pixel a row, at its left column; one whose top row
// lies below its bottom one takes one row.
void Decode(std::span<const std::uint8_t> data, const Window& window) {
  const std::uint8_t* in = data.data();
  const std::uint8_t* const end = in + data.size();
  const int width = std::max(window.right - window.left + 1, 1);
  const int rows = std::max(window.bottom - window.top + 1, 1);
  // The columns of a row that are on the screen, counted from the window's left column.
  const int shown_from = std::clamp(-window.left, 0, width);
  const int shown_to = std::clamp(kScreenColumns - window.left, shown_from, width);
  int run = 0;  // what is left of a run begun on an earlier row
  std::uint8_t colour = 0;
  for (int row = 0; row < rows; ++row) {
    const int y = window.top + row;
    const bool row_shown = y >= 0 && y < kScreenRows && shown_from < shown_to;
    // The screen byte of the row's column `from` + i is line[i]; only shown columns are used.
    std::uint8_t* const line =
        row_shown ? video_buffer + y * kScreenColumns + window.left + shown_from : nullptr;
    const auto paint = [&](int column, int count, std::uint8_t pixel) {
      const int from = std::max(column, shown_from);
      const int to = std::min(column + count, shown_to);
      if (line != nullptr && from < to)
        std::memset(line + (from - shown_from), pixel, std::size_t(to - from));
    };
    int column = 0;
    if (run > 0) {
      const int count = std::min(run, width);
      paint(column, count, colour);
      column += count;
      run -= count;
    }
    while (column < width) {
      if (in == end) return;
      const std::uint8_t byte = *in++;
      if ((byte & 0xC0) != 0xC0) {
        // A stretch of single pixels, each its own colour.
        if (line != nullptr && column >= shown_from && column < shown_to) {
          line[column - shown_from] = byte;
        }
        ++column;
        continue;
      }
      if (in == end) return;
      colour = *in++;
      const int count = std::min(byte & 0x3F, width - column);
      paint(column, count, colour);
      column += count;
      run = (byte & 0x3F) - count;
    }
  }
}

}  // namespace

void Background(const char* filename, std::int16_t Pal_Switch) {
  const std::string path = vga::find_data_file(filename);
  // Any size: Read_Frame tells a file no picture of the screen can be before the pixels.
  const vga::Result<vga::ReadStream> stream = vga::open_read_stream(path, vga::kAnySize);
  const std::string reason = stream ? std::string() : stream.failure().reason;
  std::FILE* const fptr = stream ? stream->get() : nullptr;
  Window window{};
  std::uint8_t palette[768];
  std::string damage;
  const auto bytes = fptr ? Read_Frame(fptr, window, palette, damage) : std::nullopt;
  if (!fptr || !damage.empty()) Tell_Once(path, reason, damage);
  if (!bytes) {
    Fix_White();
    for (std::int16_t i = 0; i < 256; ++i)
      Get_Palette_Register(i, &picture_colours[std::size_t(i)]);
    return;
  }
  for (std::uint8_t& channel : palette) channel = std::uint8_t(channel / 4);
  if (Pal_Switch == 0) SetBlockPal(0, palette, 255);
  Fix_White();
  for (std::size_t i = 0; i < 255; ++i) {
    picture_colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  }
  picture_colours[255] = {63, 63, 63};
  Decode(bytes->subspan(kHeaderBytes), window);
}

}  // namespace tintbench
