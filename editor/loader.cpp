// The screen image loader: a 256-colour PCX picture (128-byte header, run-length encoded
// pixels, 0Ch and 768 palette bytes at the end) painted straight onto the screen.
#include <cstdio>
#include <string>

#include "editor/tintbench.h"
#include "vga/services.h"
#include "vga/vga.h"

namespace tintbench {

namespace {

constexpr long kHeaderBytes = 128;
constexpr long kTrailerBytes = 769;

struct Window {
  int left, top, right, bottom;
};

std::int16_t Header_Word(const std::uint8_t* header, int at) {
  return std::int16_t(header[at] | header[at + 1] << 8);
}

// True when the file holds at least its header and its palette trailer.
bool Read_Frame(std::FILE* fptr, Window& window, std::uint8_t (&palette)[768]) {
  std::uint8_t header[kHeaderBytes];
  if (std::fread(header, 1, sizeof header, fptr) != sizeof header) return false;
  if (std::fseek(fptr, 0, SEEK_END) != 0 || std::ftell(fptr) < kHeaderBytes + kTrailerBytes) {
    return false;
  }
  window = {Header_Word(header, 4), Header_Word(header, 6), Header_Word(header, 8),
            Header_Word(header, 10)};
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
  std::FILE* fptr = std::fopen(vga::find_data_file(filename).c_str(), "rb");
  Window window{};
  std::uint8_t palette[768];
  if (!fptr || !Read_Frame(fptr, window, palette)) {
    if (fptr) std::fclose(fptr);
    Fix_White();
    return;
  }
  for (std::uint8_t& channel : palette) channel = std::uint8_t(channel / 4);
  if (Pal_Switch == 0) SetBlockPal(0, palette, 255);
  Fix_White();
  std::fseek(fptr, kHeaderBytes, SEEK_SET);
  Decode(fptr, window);
  std::fclose(fptr);
}

}  // namespace tintbench
