// Writes a PNG of the console font (every glyph on a grid, then sample text on the 40-column
// grid) and of the label font, to look the glyphs over.
#include <cstdio>
#include <exception>
#include <string_view>

#include "tools/canvas.h"
#include "tools/labelfont.h"
#include "tools/png_write.h"
#include "vga/font8x8.h"

namespace {

constexpr std::uint8_t kPaper = 0;
constexpr std::uint8_t kGrid = 1;
constexpr std::uint8_t kInkWhite = 2;
constexpr int kCell = 10;  // an 8 x 8 glyph and a grid line, with one spare pixel

constexpr std::string_view kSample[] = {
    "The quick brown fox jumps over the lazy",
    "dog. PACK MY BOX WITH FIVE DOZEN JUGS!",
    "  *.tbp Listing   ",
    "  rainbow.tbp  fire.tbp  greys.tbp",
    " Save file as: sunset_2.tbp",
    "0123456789 {[(<+-*/=>)]} @#$%&~^`'\"|\\?,;:",
    "gjpqy_ illi1 O0o Il| rn m",
};

void glyph_grid(tools::Canvas& c) {
  // Sixteen glyphs to a row: glyph 17 lands in column 1 of row 1, at (14, 14). Each frame is 10
  // pixels wide, equal to the cell pitch, so neighbouring frames abut without overlapping.
  for (int i = 0; i < 95; ++i) {
    const int cx = 4 + (i % 16) * kCell;
    const int cy = 4 + (i / 16) * kCell;
    c.frame_rect(cx - 1, cy - 1, cx + 8, cy + 8, kGrid);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (vga::kFont8x8[std::size_t(i)][std::size_t(row)] & (0x80 >> col)) {
          c.plot(cx + col, cy + row, kInkWhite);
        }
      }
    }
  }
}

// Draws straight from the font table, without cropping, so characters stay on the 8-pixel grid and
// spaces keep their width. There is no range check: the text must hold only characters the table
// covers, starting at the space, code 32. Pixels past the right edge are dropped by plot.
void text_at(tools::Canvas& c, std::string_view text, int x, int y) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& g = vga::kFont8x8[std::size_t(static_cast<unsigned char>(text[i]) - 32)];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (g[std::size_t(row)] & (0x80 >> col)) c.plot(x + int(i) * 8 + col, y + row, kInkWhite);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fontpreview OUT.png\n", stderr);
    return 2;
  }
  try {
    tools::Canvas c(320, 160, kPaper);
    glyph_grid(c);
    // The last grid row ends at y = 62, so the sample starts clear of it.
    int y = 70;
    for (std::string_view line : kSample) {
      text_at(c, line, 0, y);
      y += 8;
    }
    // Seven sample lines have moved y from 70 to 126, which puts the two label rows at 130 and
    // 138.
    tools::stamp(c, tools::label("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"), 2, y + 4, kInkWhite);
    tools::stamp(c, tools::label("+-><=.,:!'?/() COPY B>A  BLEND A TO B"), 2, y + 12, kInkWhite);
    tools::Palette palette{};
    palette[kGrid] = {12, 12, 20};
    palette[kInkWhite] = {63, 63, 63};
    tools::write_png_preview(argv[1], c, palette, 4);
  } catch (const std::exception& e) {
    // Failures while drawing or writing end with status 1, wrong usage with 2.
    std::fprintf(stderr, "fontpreview: %s\n", e.what());
    return 1;
  }
  return 0;
}
