#include "machine/vga.h"

#include <algorithm>
#include <cstring>

#include "machine/host.h"
#include "machine/machine.h"

unsigned char* const video_buffer = vga::machine().vram.data();

namespace {

// Offsets wrap at 64 KiB as segment offsets do, so no argument reaches past the window.
inline std::uint16_t pixel_offset(std::int16_t x, std::int16_t y) {
  const auto uy = std::uint16_t(y);
  return std::uint16_t((uy << 8) + (uy << 6) + std::uint16_t(x));
}

}  // namespace

void Set_Mode(std::int16_t vmode) {
  auto& m = vga::machine();
  m.mode = vmode & 0xFF;
  m.vram.fill(0);
  if (m.mode == vga::kModeGraphics) {
    m.dac = vga::default_palette();
    ++m.dac_serial;
  }
  m.cursor_col = m.cursor_row = 0;
  m.end_if_interrupted();
  m.host->mode_set();
}

void Plot_Pixel_Fast(std::int16_t x, std::int16_t y, std::uint8_t pix_color) {
  video_buffer[pixel_offset(x, y)] = pix_color;
}

std::int16_t Read_Pixel_Fast(std::int16_t x, std::int16_t y) {
  return video_buffer[pixel_offset(x, y)];
}

void V_Line(std::int16_t y1, std::int16_t y2, std::int16_t x, std::uint8_t color_ctr) {
  auto offset = std::uint16_t(y1 * vga::kScreenWidth + x);
  // A wide counter: a 16-bit one would never pass a difference of 32767.
  const std::int16_t rows = std::int16_t(y2 - y1);
  for (int count = 0; rows >= count; ++count) {
    video_buffer[offset] = color_ctr;
    offset = std::uint16_t(offset + vga::kScreenWidth);
  }
}

void Get_Palette_Register(std::int16_t index, RGB_color* color) {
  *color = vga::machine().dac[index & 0xFF];
}

void Set_Palette_Register(std::int16_t index, const RGB_color* ptr) {
  vga::machine().set_dac(index, *ptr);
}

void SetBlockPal(std::uint8_t Pal, const void* Array, std::uint8_t Num) {
  const auto* bytes = static_cast<const std::uint8_t*>(Array);
  auto& m = vga::machine();
  for (int i = 0; i < Num; ++i) {
    m.set_dac(Pal + i, {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
  }
}

void Fix_White() {
  static constexpr RGB_color kWhite{63, 63, 63};
  vga::machine().set_dac(255, kWhite);
}
