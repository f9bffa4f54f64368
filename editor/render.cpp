// Everything drawn over the panel image: the palette strip, colour boxes, index markers and
// numbers, the choice of colour A or B from the strip, and the rebuild of the whole panel.
// All of it is drawn in palette indexes, so a DAC change shows without redrawing.
#include "editor/panel.h"
#include "editor/tintbench.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {

namespace {

constexpr std::uint8_t kInk = 255;  // Background keeps entry 255 white
constexpr std::uint8_t kPaper = 0;
constexpr std::int16_t kMarkerTop = 133;
constexpr int kStripButton = 25;

}  // namespace

// Entries 1..254, one a column.
void DrawPaletteLine() {
  const PanelButton& strip = panel_button(kStripButton);
  for (std::int16_t i = 0; i <= 253; ++i) {
    V_Line(strip.y0, strip.y1, std::int16_t(strip.x0 + i), std::uint8_t(i + 1));
  }
}

void DrawColBox(std::int16_t which, std::int16_t col) {
  const PanelArea& box = which == 0 ? kColourBoxA : kColourBoxB;
  for (std::int16_t x = box.x0; x <= box.x1; ++x) {
    V_Line(box.y0, box.y1, x, std::uint8_t(col & 0xFF));
  }
}

void Tell_Panel() {
  const PanelButton& strip = panel_button(kStripButton);
  const vga::ScreenArea live[] = {
      {strip.x0, strip.y0, strip.x1, strip.y1},
      {kColourBoxA.x0, kColourBoxA.y0, kColourBoxA.x1, kColourBoxA.y1},
      {kColourBoxB.x0, kColourBoxB.y0, kColourBoxB.x1, kColourBoxB.y1},
  };
  vga::panel_drawn(picture_colours, live);
  vga::strip_drawn(live[0], 1);  // column x0 is entry 1, as DrawPaletteLine paints it
}

void Blit_Num(std::int16_t number, std::int16_t x, std::int16_t y) {
  std::int16_t tempx = 0;
  std::int16_t tempy = 0;
  for (const std::uint16_t word : nums[number]) {
    for (int bit = 15; bit >= 0; --bit) {
      const bool on = (word >> bit) & 1;
      Plot_Pixel_Fast(std::int16_t(x + tempx), std::int16_t(y + tempy), on ? kInk : kPaper);
      if (++tempy == 8) {
        tempy = 0;
        ++tempx;
      }
    }
  }
}

void Blit_Int(std::int16_t number, std::int16_t x, std::int16_t y, std::int16_t erase) {
  for (std::int16_t i = 0; i < erase; ++i) {
    V_Line(y, std::int16_t(y + 8), std::int16_t(x + i), kPaper);
  }
  const auto hundreds = std::int16_t(number / 100);
  const auto tens = std::int16_t(number / 10 % 10);
  const auto units = std::int16_t(number % 10);
  if (number < 10) {
    Blit_Num(number, x, y);
  } else if (number < 100) {
    Blit_Num(tens, x, y);
    Blit_Num(units, std::int16_t(x + 6), y);
  } else {
    Blit_Num(hundreds, x, y);
    Blit_Num(tens, std::int16_t(x + 6), y);
    Blit_Num(units, std::int16_t(x + 12), y);
  }
}

void Put_Arrow(std::int16_t index, std::int16_t which) {
  for (std::int16_t cx = 0; cx < 5; ++cx) {
    for (std::int16_t cy = 0; cy < 9; ++cy) {
      const auto px = std::int16_t(index + 29 + cx);
      const auto py = std::int16_t(kMarkerTop + cy);
      Arrows[2 + which][cy][cx] = std::uint8_t(Read_Pixel_Fast(px, py));
      Plot_Pixel_Fast(px, py, Arrows[which][cy][cx]);
    }
  }
}

void Del_Old_Arrow(std::int16_t index, std::int16_t which) {
  for (std::int16_t cx = 0; cx < 5; ++cx) {
    for (std::int16_t cy = 0; cy < 9; ++cy) {
      Plot_Pixel_Fast(std::int16_t(index + 29 + cx), std::int16_t(kMarkerTop + cy),
                      Arrows[2 + which][cy][cx]);
    }
  }
}

void Select_Col(std::int16_t x, std::int16_t mbuttons) {
  vga::delay_ms(50);
  const auto chosen = std::int16_t(x - 31);
  if (mbuttons == 1) {
    Del_Old_Arrow(index_A, 0);
    index_A = chosen;
    Put_Arrow(index_A, 0);
    DrawColBox(0, index_A);
    Blit_Int(index_A, 66, 61, 18);
  } else if (mbuttons == 2) {
    Del_Old_Arrow(index_B, 1);
    index_B = chosen;
    Put_Arrow(index_B, 1);
    DrawColBox(1, index_B);
    Blit_Int(index_B, 187, 61, 18);
  }
}

void Update_Nums() {
  Get_Palette_Register(index_A, &color_A);
  Blit_Int(color_A.red, 97, 61, 12);
  Blit_Int(color_A.green, 117, 61, 12);
  Blit_Int(color_A.blue, 137, 61, 12);
  Get_Palette_Register(index_B, &color_B);
  Show_State();  // the title follows the numbers; it costs no time
  Blit_Int(color_B.red, 217, 61, 12);
  Blit_Int(color_B.green, 237, 61, 12);
  Blit_Int(color_B.blue, 257, 61, 12);
}

void Redraw() {
  Background("scr01.dat", 1);
  DrawPaletteLine();
  DrawColBox(0, index_A);
  DrawColBox(1, index_B);
  Blit_Int(index_A, 66, 61, 18);
  Blit_Int(index_B, 187, 61, 18);
  if (index_A != 0) Put_Arrow(index_A, 0);
  if (index_B != 0) Put_Arrow(index_B, 1);
  // The marker place of entry 0 and the left edge of the marker row are left clean.
  for (std::int16_t px = 27; px <= 33; ++px) {
    for (std::int16_t py = kMarkerTop; py <= 141; ++py) Plot_Pixel_Fast(px, py, kPaper);
  }
  Tell_Panel();
}

}  // namespace tintbench
