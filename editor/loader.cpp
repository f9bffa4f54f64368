// The screen image loader: a 256-colour PCX picture (128-byte header, run-length encoded
// pixels, 0Ch and 768 palette bytes at the end) painted straight onto the screen.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "editor/tintbench.h"
#include "files/file_reader.h"
#include "files/report.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {

std::set<std::string> told_pictures;

namespace {

constexpr long kHeaderBytes = 128;
constexpr long kTrailerBytes = 769;
// The most a 320 x 200 picture can take: every pixel a run of one, two bytes.
constexpr long kLargestFile = kHeaderBytes + 2 * 64000 + kTrailerBytes;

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

// True when the file holds at least its header and its palette trailer, and no more than a
// picture of the screen can. What looks wrong is put in `damage`.
bool Read_Frame(std::FILE* fptr, Window& window, std::uint8_t (&palette)[768],
                std::string& damage) {
  std::uint8_t header[kHeaderBytes];
  const std::size_t got = std::fread(header, 1, sizeof header, fptr);
  if (std::ferror(fptr) || std::fseek(fptr, 0, SEEK_END) != 0) {
    damage = std::strerror(errno);
    return false;
  }
  const long size = std::ftell(fptr);
  if (got != sizeof header || size < kHeaderBytes + kTrailerBytes || size > kLargestFile) {
    damage = std::to_string(size) + " bytes; a 320 x 200 picture takes " +
             std::to_string(kHeaderBytes + kTrailerBytes) + " to " + std::to_string(kLargestFile);
    return false;
  }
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
  std::fseek(fptr, -kTrailerBytes, SEEK_END);
  std::fgetc(fptr);  // the marker byte: its value is not looked at
  return std::fread(palette, 1, sizeof palette, fptr) == sizeof palette;
}

// Decodes the pixel data from the current position until the window is full or the file
// ends. Pixels whose place falls off the screen are dropped, never wrapped.
void Decode(std::FILE* fptr, const Window& window) {
  int x = window.left;
  int y = window.top;
  for (;;) {
    const int byte = std::fgetc(fptr);
    if (byte == EOF) return;
    int count = 1;
    int pixel = byte;
    if ((byte & 0xC0) == 0xC0) {
      count = byte & 0x3F;
      pixel = std::fgetc(fptr);
      if (pixel == EOF) return;
    }
    for (; count > 0; --count) {
      if (x >= 0 && x < 320 && y >= 0 && y < 200) {
        Plot_Pixel_Fast(std::int16_t(x), std::int16_t(y), std::uint8_t(pixel));
      }
      if (++x > window.right) {
        x = window.left;
        if (++y > window.bottom) return;  // the rest of the run is dropped
      }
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
  const bool whole = fptr && Read_Frame(fptr, window, palette, damage);
  if (!fptr || !damage.empty()) Tell_Once(path, reason, damage);
  if (!whole) {
    Fix_White();
    return;
  }
  for (std::uint8_t& channel : palette) channel = std::uint8_t(channel / 4);
  if (Pal_Switch == 0) SetBlockPal(0, palette, 255);
  Fix_White();
  std::fseek(fptr, kHeaderBytes, SEEK_SET);
  Decode(fptr, window);
}

}  // namespace tintbench
