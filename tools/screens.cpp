#include "tools/screens.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "editor/panel.h"
#include "tools/labelfont.h"

namespace tools {
namespace {

constexpr int kHueCircle = 225;  // first entry of the circle of hues in the starting palette

RGB_color rgb(int r, int g, int b) {
  return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

// c * num / den, rounded.
RGB_color shade(RGB_color c, int num, int den) {
  return rgb((c.red * num + den / 2) / den, (c.green * num + den / 2) / den,
             (c.blue * num + den / 2) / den);
}

// From c toward white by num / den, rounded.
RGB_color tint(RGB_color c, int num, int den) {
  auto up = [&](int v) { return v + ((63 - v) * num + den / 2) / den; };
  return rgb(up(c.red), up(c.green), up(c.blue));
}

// Fully saturated hue; pos runs once round the circle over 0..377.
RGB_color hue(int pos) {
  const int f = pos % 63;
  switch (pos / 63 % 6) {
    case 0:
      return rgb(63, f, 0);
    case 1:
      return rgb(63 - f, 63, 0);
    case 2:
      return rgb(0, 63, f);
    case 3:
      return rgb(0, 63 - f, 63);
    case 4:
      return rgb(f, 0, 63);
    default:
      return rgb(63, 0, 63 - f);
  }
}

}  // namespace

// 1..32 greys up to white; 33..224 red, yellow, green, cyan, blue and magenta, 32 entries
// each from dark through the full colour to pale; 225..252 the circle of hues; then the two
// frame colours.
Palette start_palette() {
  Palette p{};
  for (int i = 1; i <= 32; ++i) {
    const int v = (63 * i + 16) / 32;
    p[i] = rgb(v, v, v);
  }
  constexpr std::array<RGB_color, 6> kHues = {RGB_color{63, 0, 0}, {63, 63, 0}, {0, 63, 0},
                                              {0, 63, 63},         {0, 0, 63},  {63, 0, 63}};
  for (int h = 0; h < 6; ++h) {
    for (int k = 0; k < 32; ++k) {
      const int entry = 33 + 32 * h + k;
      p[entry] = k < 24 ? shade(kHues[h], k + 1, 24) : tint(kHues[h], k - 23, 10);
    }
  }
  for (int e = kHueCircle; e <= 252; ++e) p[e] = hue((e - kHueCircle) * 27 / 2);
  p[kWarm] = rgb(63, 44, 10);
  p[kFrame] = rgb(18, 26, 46);
  p[255] = rgb(63, 63, 63);
  return p;
}

namespace {

using tintbench::ButtonFace;
using tintbench::kPanelButtons;
using tintbench::PanelButton;

// A button as drawn: the panel's own, or a small copy of one on the help page.
struct ButtonArt {
  int x0, x1, y0, y1;
  std::string_view text;
  ButtonFace face = ButtonFace::plain;
};

ButtonArt art_of(const PanelButton& b) {
  return {b.x0, b.x1, b.y0, b.y1, b.label, b.face};
}

// The look of the panel's button that says `text`.
ButtonFace face_of(std::string_view text) {
  for (const PanelButton& b : kPanelButtons) {
    if (b.label == text) return b.face;
  }
  return ButtonFace::plain;
}

// A rounded rectangle: the four corner pixels stay background.
void rounded(Canvas& c, const ButtonArt& b, std::uint8_t edge, std::uint8_t face) {
  c.fill_rect(b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1, face);
  c.hline(b.x0 + 1, b.x1 - 1, b.y0, edge);
  c.hline(b.x0 + 1, b.x1 - 1, b.y1, edge);
  c.vline(b.x0, b.y0 + 1, b.y1 - 1, edge);
  c.vline(b.x1, b.y0 + 1, b.y1 - 1, edge);
}

Mask button_text(std::string_view text, int height) {
  // Short signs read better in the console font where the button is tall enough for it.
  if (text.size() <= 2 && height >= 11) return text8(text);
  return label(text);
}

void draw_button(Canvas& c, const ButtonArt& b) {
  if (b.face == ButtonFace::none) return;  // the editor paints it
  const bool white = b.face == ButtonFace::white;
  rounded(c, b, kInk, white ? kInk : kBack);
  stamp_centred(c, button_text(b.text, b.y1 - b.y0 + 1), b.x0, b.y0, b.x1, b.y1,
                white ? kBack : kInk);
}

// A rounded frame whose top line the title interrupts.
void group_box(Canvas& c, int x0, int y0, int x1, int y1, std::string_view title) {
  c.hline(x0 + 2, x1 - 2, y0, kFrame);
  c.hline(x0 + 2, x1 - 2, y1, kFrame);
  c.vline(x0, y0 + 2, y1 - 2, kFrame);
  c.vline(x1, y0 + 2, y1 - 2, kFrame);
  for (int corner = 0; corner < 4; ++corner) {
    c.plot(corner % 2 ? x1 - 1 : x0 + 1, corner / 2 ? y1 - 1 : y0 + 1, kFrame);
  }
  const Mask text = text8(title);
  const int tx = (x0 + x1 + 1 - text.width()) / 2;
  c.hline(tx - 4, tx + text.width() + 3, y0, kBack);
  stamp(c, text, tx, y0 - 3, kInk);
}

// Mice seen from above: 'L' and 'R' are the insides of the two buttons.
constexpr std::string_view kMouseArt[] = {
    "..XXXX.XXXX..",  //
    ".XLLLX.XRRRX.",  //
    "XLLLLX.XRRRRX",  //
    "XLLLLX.XRRRRX",  //
    "XLLLLX.XRRRRX",  //
    "XLLLLX.XRRRRX",  //
    "XXXXXXXXXXXXX",  //
    "X...........X",  //
    "X...........X",  //
    "X...........X",  //
    "X...........X",  //
    "X...........X",  //
    "X...........X",  //
    ".X.........X.",  //
    "..X.......X..",  //
    "...XXXXXXX...",  //
};

constexpr std::string_view kSmallMouseArt[] = {
    ".XXX.XXX.",  //
    "XLLX.XRRX",  //
    "XLLX.XRRX",  //
    "XLLX.XRRX",  //
    "XXXXXXXXX",  //
    "X.......X",  //
    "X.......X",  //
    "X.......X",  //
    "X.......X",  //
    ".X.....X.",  //
    "..XXXXX..",  //
};

// The outline with the pressed button filled in.
Mask mouse(std::span<const std::string_view> art, bool left) {
  const char pressed = left ? 'L' : 'R';
  Mask m(int(art[0].size()), int(art.size()));
  for (int y = 0; y < m.height(); ++y) {
    for (int x = 0; x < m.width(); ++x) {
      if (art[y][x] == 'X' || art[y][x] == pressed) m.set(x, y);
    }
  }
  return m;
}

constexpr std::string_view kChannelNames[] = {"R", "G", "B"};

// A caption that ends two columns before the field at `field_x`, centred on the digits' rows;
// in the 8 columns between two channel fields that leaves it as far from either number.
void caption(Canvas& c, int field_x, std::string_view text) {
  const Mask m = label(text);
  stamp(c, m, field_x - 2 - m.width(), 63, kInk);
}

// Left of colour A and right of colour B: the letter and the mouse button that picks it.
void draw_picker_hint(Canvas& c, bool is_a) {
  const int x0 = is_a ? 4 : 276;
  const int x1 = is_a ? 40 : 315;
  stamp_centred(c, text8(is_a ? "A" : "B", 3), x0, 50, x1, 70, kInk);
  stamp_centred(c, mouse(kMouseArt, is_a), x0, 80, x1, 95, kInk);
  stamp_centred(c, label(is_a ? "LEFT" : "RIGHT"), x0, 101, x1, 105, kInk);
  stamp_centred(c, label("BUTTON"), x0, 108, x1, 112, kInk);
}

void draw_colour_group(Canvas& c, int dx, bool is_a) {
  const int first = is_a ? 1 : 12;  // the group's 11 buttons
  for (int code = first; code < first + 11; ++code) {
    draw_button(c, art_of(tintbench::panel_button(code)));
  }
  // Frame round the colour box (columns 50..90, rows 73..113, painted by the editor), one
  // pixel off so that it shows against a white box too.
  c.frame_rect(48 + dx, 71, 92 + dx, 115, kInk);
  group_box(c, 45 + dx, 24, 154 + dx, 117, is_a ? "COLOUR A" : "COLOUR B");
  // Captions in front of the number fields (index at 66..83 or 187..204, channels 12 wide).
  caption(c, is_a ? 66 : 187, "NO.");
  for (int ch = 0; ch < 3; ++ch) caption(c, 97 + 20 * ch + dx, kChannelNames[ch]);
  draw_picker_hint(c, is_a);
}

void draw_strip_surround(Canvas& c) {
  // Two pixels off the strip (button 25) on three sides; the markers above it are the editor's.
  const PanelButton& strip = tintbench::panel_button(25);
  const int left = strip.x0 - 2, right = strip.x1 + 2, bottom = strip.y1 + 2;
  c.vline(left, strip.y0, bottom, kInk);
  c.vline(right, strip.y0, bottom, kInk);
  c.hline(left, right, bottom, kInk);
  // The numbers of its end entries beside it, three pixels off the line.
  const int text_y = (strip.y0 + strip.y1) / 2 - 2;
  const Mask first = label("1");
  stamp(c, first, left - 3 - first.width(), text_y, kInk);
  stamp(c, label("254"), right + 4, text_y, kInk);
}

}  // namespace

Canvas draw_panel() {
  Canvas c(kScreenW, kScreenH, kBack);
  const Mask title = text8("TINTBENCH", 2);
  stamp_centred(c, title, 0, 1, kScreenW - 1, 14, kInk);
  c.hline((kScreenW - title.width()) / 2, (kScreenW + title.width()) / 2 - 1, 16, kWarm);
  draw_colour_group(c, 0, true);
  draw_colour_group(c, 120, false);
  for (int code = 23; code <= 30; ++code) draw_button(c, art_of(tintbench::panel_button(code)));
  draw_strip_surround(c);
  stamp_centred(c, label("LEFT BUTTON PICKS A, RIGHT PICKS B.  HOLD A BUTTON TO REPEAT."), 0, 193,
                kScreenW - 1, 197, kInk);
  return c;
}

namespace {

constexpr int kHelpText = 100;  // first column of the explanations
constexpr int kHelpPitch = 10;

struct HelpLine {
  std::string_view buttons;  // panel labels or keys, '|' between them; "<" or ">" a mouse icon
  std::string_view text;
};

constexpr HelpLine kMouseLines[] = {
    {"<", "Left-click the strip for A"},
    {">", "Right-click the strip for B"},
    {"", "Hold any button to repeat"},
};

constexpr HelpLine kButtonLines[] = {
    {"BLACK|WHITE", "Make the colour black/white"}, {"INVERT", "Each channel c -> 63 - c"},
    {"COPY B>A", "Copy the other colour in"},       {"R|G|B", "Pick the channel to step"},
    {"+1|+5|-1|-5", "Step that channel up/down"},   {"BLEND A TO B", "Even ramp from A to B"},
    {"<< ROTATE <<", "Cycle entries 1 to 254"},     {"LOAD|SAVE", "Load .tbp .gpl .pal; save"},
    {"CLEAR", "Entries 1 to 254 to black"},         {"QUIT", "End tintbench (save first)"},
};

constexpr HelpLine kKeyLines[] = {
    {"CTRL+Z|CTRL+Y", "Undo/redo a step"},       {":", "Palette commands (help)"},
    {"F12|SHIFT+F12", "Save screen/window PNG"}, {"F11|CTRL+F12|ALT+ENTER", "Live panel/CRT/full"},
    {"ESC", "Clear a name; leave the :"},
};

// The buttons or keys of one line as small copies of the panel's buttons, side by side from
// column 4. Returns the first column after them.
int help_buttons(Canvas& c, std::string_view names, int y) {
  int x = 4;
  while (!names.empty()) {
    const std::size_t bar = names.find('|');
    const std::string_view name = names.substr(0, bar);
    names = bar == std::string_view::npos ? std::string_view{} : names.substr(bar + 1);
    const int w = std::max(label(name).width() + 8, 16);
    draw_button(c, {x, x + w - 1, y, y + 8, name, face_of(name)});
    x += w + 4;
  }
  return x;
}

void help_line(Canvas& c, const HelpLine& line, int y) {
  int text_x = kHelpText;
  if (line.buttons == "<" || line.buttons == ">") {
    const bool left = line.buttons == "<";
    stamp(c, mouse(kSmallMouseArt, left), 24, y - 1, kInk);
    stamp(c, text8(left ? "A" : "B"), 40, y + 1, kInk);
  } else {
    // A line of wide keys moves its explanation right rather than run into it.
    text_x = std::max(text_x, help_buttons(c, line.buttons, y) + 2);
  }
  stamp(c, text8(line.text), text_x, y + 1, kInk);
}

// The lines one under another from row `y`; returns the row after them.
int help_lines(Canvas& c, std::span<const HelpLine> lines, int y) {
  for (const HelpLine& line : lines) {
    help_line(c, line, y);
    y += kHelpPitch;
  }
  return y;
}

}  // namespace

Canvas draw_help() {
  Canvas c(kScreenW, kScreenH, kBack);
  const Mask title = text8("TINTBENCH HELP");
  stamp_centred(c, title, 0, 2, kScreenW - 1, 8, kInk);
  c.hline((kScreenW - title.width()) / 2, (kScreenW + title.width()) / 2 - 1, 11, kWarm);
  const Mask back = label("CLICK TO GO BACK");
  stamp(c, back, kScreenW - 4 - back.width(), 3, kInk);
  // Three groups of lines fill the screen to its last rows: the gaps between them are as narrow
  // as they can be and still read as gaps.
  int y = help_lines(c, kMouseLines, 15) + 1;
  y = help_lines(c, kButtonLines, y) + 1;
  c.hline(4, kScreenW - 5, y, kFrame);
  help_lines(c, kKeyLines, y + 3);
  return c;
}

namespace {

int isqrt(int n) {
  int r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

}  // namespace

Canvas draw_farewell() {
  Canvas c(kScreenW, kScreenH, kBack);
  // A rainbow over the greeting, red outside to violet inside, in the colour circle of the
  // starting palette: whatever the user has made of those entries shows instead.
  constexpr int kCx = 160, kCy = 112, kInner = 44, kBands = 22, kBandWidth = 2;
  for (int y = kCy - kInner - kBands * kBandWidth; y <= kCy; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const int r = isqrt((x - kCx) * (x - kCx) + (y - kCy) * (y - kCy));
      const int band = (r - kInner) / kBandWidth;
      if (r >= kInner && band < kBands) c.plot(x, y, std::uint8_t(kHueCircle + kBands - 1 - band));
    }
  }
  stamp_centred(c, text8("Goodbye!", 3), 0, 120, kScreenW - 1, 141, kInk);
  stamp_centred(c, text8("Thank you for tinting."), 0, 156, kScreenW - 1, 162, kInk);
  stamp_centred(c, text8("Click to exit"), 0, 178, kScreenW - 1, 184, kInk);
  return c;
}

}  // namespace tools
