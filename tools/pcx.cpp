#include "tools/pcx.h"

#include <stdexcept>
#include <string>

#include "files/file_writer.h"

namespace tools {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint8_t kRunFlag = 0xC0;
constexpr int kMaxRun = 63;
constexpr std::uint8_t kPaletteMarker = 0x0C;

void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = std::uint8_t(value & 0xFF);
  out[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

std::vector<std::uint8_t> header(const Canvas& picture, const Palette& palette) {
  std::vector<std::uint8_t> h(kHeaderBytes, 0);
  h[0] = 0x0A;  // ZSoft
  h[1] = 5;     // version 3.0 and later: 256-colour palette at the end
  h[2] = 1;     // run-length encoded
  h[3] = 8;     // bits per pixel in the one plane
  put16(h, 4, 0);
  put16(h, 6, 0);
  put16(h, 8, picture.width() - 1);
  put16(h, 10, picture.height() - 1);
  put16(h, 12, picture.width());  // resolution: the screen's own size, as screen grabs give it
  put16(h, 14, picture.height());
  for (std::size_t i = 0; i < 16; ++i) {  // EGA palette: the first 16 colours, for old readers
    h[16 + 3 * i] = widen6(palette[i].red);
    h[17 + 3 * i] = widen6(palette[i].green);
    h[18 + 3 * i] = widen6(palette[i].blue);
  }
  h[65] = 1;                      // planes
  put16(h, 66, picture.width());  // bytes per line; even for 320, as the format wants
  put16(h, 68, 1);                // palette holds colours, not greys
  put16(h, 70, picture.width());  // screen size
  put16(h, 72, picture.height());
  return h;
}

}  // namespace

void encode_pcx_line(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::uint8_t colour = line[i];
    std::size_t run = 1;
    while (i + run < line.size() && run < kMaxRun && line[i + run] == colour) ++run;
    if (run == 1 && colour < kRunFlag) {
      out.push_back(colour);
    } else {
      out.push_back(std::uint8_t(kRunFlag | run));
      out.push_back(colour);
    }
    i += run;
  }
}

std::vector<std::uint8_t> encode_pcx(const Canvas& picture, const Palette& palette) {
  if (picture.width() % 2 != 0) throw std::invalid_argument("PCX lines must be of even length");
  std::vector<std::uint8_t> out = header(picture, palette);
  const auto pixels = picture.pixels();
  for (int y = 0; y < picture.height(); ++y) {
    encode_pcx_line(pixels.subspan(std::size_t(y * picture.width()), std::size_t(picture.width())),
                    out);
  }
  out.push_back(kPaletteMarker);
  for (const RGB_color& c : palette) {
    out.push_back(widen6(c.red));
    out.push_back(widen6(c.green));
    out.push_back(widen6(c.blue));
  }
  return out;
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (const vga::Result<void> written = vga::write_file(path.string(), bytes); !written) {
    throw std::runtime_error("cannot write " + path.string() + ": " + written.failure().reason);
  }
}

}  // namespace tools
