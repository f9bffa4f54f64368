// The editor's panel as the window shows it whatever palette is loaded: in the colours of its
// own picture, the strip and the colour boxes in the live table, and all of it in the live table
// in the faithful view; and the shown frame's two tables, row by row and whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/panel.h"
#include "editor/tintbench.h"
#include "formats/picture.h"
#include "hosts/core/frame.h"
#include "hosts/core/shown_frame.h"
#include "hosts/core/window_picture.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "tests/kit_test.h"
#include "tests/script_builder.h"

namespace {

using Rgb8 = std::array<int, 3>;

// WCAG 2's relative luminance of an sRGB colour of 8-bit channels.
double luminance(const Rgb8& c) {
  const auto linear = [](int level) {
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double contrast(const Rgb8& a, const Rgb8& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A six-bit level as a display shows it: the nearest of 256 to its share of 63.
int eight(int six) {
  return int(std::lround(six * 255.0 / 63.0));
}

Rgb8 eight(const RGB_color& c) {
  return {eight(c.red), eight(c.green), eight(c.blue)};
}

// The areas of the panel that show the live table, edges inclusive: the strip of entries
// 1..254 and the boxes of colours A and B.
struct Area {
  int x0, x1, y0, y1;
};
constexpr Area kLive[] = {{32, 285, 143, 173}, {50, 90, 73, 113}, {170, 210, 73, 113}};

bool live_at(int x, int y) {
  return std::any_of(std::begin(kLive), std::end(kLive), [&](const Area& a) {
    return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1;
  });
}

// The panel picture as its file has it, read by the formats' reader and its trailer by hand: the
// pixels and the colours of its own (six bits, as the VGA takes them; 255 white, as the editor
// keeps it).
struct PanelFile {
  vga::Picture picture;
  std::array<RGB_color, 256> colours{};
};

PanelFile read_panel() {
  const std::string path = vga::find_data_file("scr01.dat");
  PanelFile panel;
  auto picture = vga::read_picture(path);
  EXPECT_TRUE(picture) << path;
  if (picture) panel.picture = std::move(*picture);
  const std::string bytes = kit_test::ScratchDir::read_file(path);
  const std::size_t trailer = bytes.size() - 768;
  for (std::size_t i = 0; i < 256; ++i) {
    const auto level = [&](std::size_t k) {
      return std::uint8_t(std::uint8_t(bytes[trailer + 3 * i + k]) / 4);
    };
    panel.colours[i] = {level(0), level(1), level(2)};
  }
  panel.colours[255] = {63, 63, 63};
  return panel;
}

// A label of a button and the face behind it, found in the picture by its own colours: the
// face is the colour just inside the button's corner, the ink the first pixel inside the button
// that is not the face.
struct LabelPixels {
  const char* button;
  int ink_x, ink_y, face_x, face_y;
};

std::vector<LabelPixels> label_pixels(const PanelFile& panel) {
  struct Button {
    const char* name;
    int x0, x1, y0, y1;
  };
  // Hand-copied from the panel as drawn: a plain button, the white one and the bottom row.
  constexpr Button kButtons[] = {{"BLACK", 50, 90, 34, 42},   {"WHITE", 50, 90, 47, 55},
                                 {"INVERT", 95, 150, 34, 42}, {"BLEND", 59, 148, 120, 130},
                                 {"LOAD", 47, 84, 180, 190},  {"QUIT", 238, 270, 180, 190}};
  std::vector<LabelPixels> found;
  const auto colour_at = [&](int x, int y) { return panel.colours[panel.picture.at(x, y)]; };
  for (const Button& b : kButtons) {
    const RGB_color face = colour_at(b.x0 + 1, b.y0 + 1);
    for (int y = b.y0 + 1; y < b.y1 && found.size() < std::size_t(&b - kButtons + 1); ++y) {
      for (int x = b.x0 + 1; x < b.x1; ++x) {
        if (!(colour_at(x, y) == face)) {
          found.push_back({b.name, x, y, b.x0 + 1, b.y0 + 1});
          break;
        }
      }
    }
  }
  EXPECT_EQ(found.size(), std::size(kButtons));
  return found;
}

// The window's picture at 640 x 400, each screen pixel a block of 2 x 2.
struct Shown {
  vga::WindowPicture picture;
  Rgb8 at(int x, int y) const {
    const std::size_t i = (std::size_t(2 * y) * 640 + std::size_t(2 * x)) * 3;
    return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
  }
};

Shown shown(const vga::Machine& m, bool faithful) {
  return {vga::window_picture(m, 640, 400, 200, false, {.faithful = faithful})};
}

struct Loaded {
  std::string name;
  std::string file;  // the palette file's bytes
};

std::string gpl(const std::vector<Rgb8>& colours) {
  std::string text = "GIMP Palette\nName: test\nColumns: 16\n#\n";
  for (const Rgb8& c : colours) {
    text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) +
            "\tcolour\n";
  }
  return text;
}

std::string tbp(const std::function<RGB_color(int)>& entry) {
  return kit_test::planar_palette(entry);
}

// What other tools and careless hands give: every entry one colour, a web palette whose first
// colour is white, Tango's whose first is its pale yellow, a few colours made into a .tbp with
// the rest black, and random tables.
std::vector<Loaded> palettes() {
  std::vector<Loaded> all;
  const auto same = [](int v) {
    return [v](int) { return RGB_color{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}; };
  };
  all.push_back({"white.tbp", tbp(same(63))});
  all.push_back({"black.tbp", tbp(same(0))});
  all.push_back({"grey.tbp", tbp(same(32))});
  std::vector<Rgb8> web;
  for (int r = 255; r >= 0; r -= 51)
    for (int g = 255; g >= 0; g -= 51)
      for (int b = 255; b >= 0; b -= 51) web.push_back({r, g, b});
  all.push_back({"web.gpl", gpl(web)});
  all.push_back(
      {"tango.gpl",
       gpl({{252, 233, 79},  {237, 212, 0},   {196, 160, 0},   {252, 175, 62},  {245, 121, 0},
            {206, 92, 0},    {233, 185, 110}, {193, 125, 17},  {143, 89, 2},    {138, 226, 52},
            {115, 210, 22},  {78, 154, 6},    {114, 159, 207}, {52, 101, 164},  {32, 74, 135},
            {173, 127, 168}, {117, 80, 123},  {92, 53, 102},   {239, 41, 41},   {204, 0, 0},
            {164, 0, 0},     {238, 238, 236}, {211, 215, 207}, {186, 189, 182}, {136, 138, 133},
            {85, 87, 83},    {46, 52, 54}})});
  all.push_back({"few.tbp", tbp([](int i) {
                   return i > 0 && i < 17
                              ? RGB_color{std::uint8_t(i * 3), std::uint8_t(63 - i * 3), 20}
                              : RGB_color{0, 0, 0};
                 })});
  std::mt19937 random(20240601);
  for (int n = 0; n < 6; ++n) {
    std::vector<RGB_color> table(256);
    for (RGB_color& c : table) {
      c = {std::uint8_t(random() % 64), std::uint8_t(random() % 64), std::uint8_t(random() % 64)};
    }
    all.push_back({"random" + std::to_string(n) + ".tbp",
                   tbp([table](int i) { return table[std::size_t(i)]; })});
  }
  return all;
}

class PanelColours : public ::testing::Test {
 protected:
  // The editor started with `palette`, which it loads over the panel just drawn.
  vga::Machine& run_with(const Loaded& palette) {
    dir_.write(palette.name, palette.file);
    kit_test::Headless h(kit_test::ScriptBuilder().wait(50).text());
    EXPECT_EQ(h.run(&tintbench::main, {palette.name}), 0) << palette.name;
    vga::Machine& m = vga::machine();
    m.mouse.shown = false;  // the pointer over the picture is no concern here
    return m;
  }
  kit_test::ScratchDir dir_;
  PanelFile panel_ = read_panel();
};

TEST_F(PanelColours, LabelsStayReadableAndTheLiveAreasShowTheTable) {
  const std::vector<LabelPixels> labels = label_pixels(panel_);
  for (const Loaded& palette : palettes()) {
    SCOPED_TRACE(palette.name);
    const vga::Machine& m = run_with(palette);
    const Shown readable = shown(m, false);
    for (const LabelPixels& l : labels) {
      EXPECT_GE(contrast(readable.at(l.ink_x, l.ink_y), readable.at(l.face_x, l.face_y)), 3.0)
          << l.button;
    }
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t entry = m.vram[std::size_t(y) * 320 + std::size_t(x)];
        const RGB_color want = live_at(x, y) ? m.dac[entry] : panel_.colours[entry];
        ASSERT_EQ(readable.at(x, y), eight(want)) << x << "," << y << " entry " << int(entry);
      }
    }
    const Shown faithful = shown(m, true);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t entry = m.vram[std::size_t(y) * 320 + std::size_t(x)];
        ASSERT_EQ(faithful.at(x, y), eight(m.dac[entry])) << x << "," << y;
      }
    }
  }
}

// The fixtures do hide the panel where the live table shows it, and the strip shows the
// palette loaded: entry 1 at its left, entry 254 at its right.
TEST_F(PanelColours, TheAdversarialPalettesHideTheFaithfulPanel) {
  const std::vector<LabelPixels> labels = label_pixels(panel_);
  for (const Loaded& palette : palettes()) {
    if (palette.name.rfind("random", 0) == 0) continue;
    SCOPED_TRACE(palette.name);
    const vga::Machine& m = run_with(palette);
    const Shown faithful = shown(m, true);
    const bool any_hidden = std::any_of(labels.begin(), labels.end(), [&](const LabelPixels& l) {
      return contrast(faithful.at(l.ink_x, l.ink_y), faithful.at(l.face_x, l.face_y)) < 3.0;
    });
    EXPECT_TRUE(any_hidden);
  }
}

// With the web palette, whose first colour is white: the panel's background stays black and
// its labels white, while colour box A, which shows entry 0, is white, as is the faithful
// background.
TEST_F(PanelColours, AWhiteFirstPaletteShowsWhiteOnlyInTheLiveAreas) {
  const vga::Machine& m = run_with(palettes()[3]);
  const Shown readable = shown(m, false);
  const Shown faithful = shown(m, true);
  EXPECT_EQ(readable.at(5, 20), (Rgb8{0, 0, 0}));
  EXPECT_EQ(faithful.at(5, 20), (Rgb8{255, 255, 255}));
  EXPECT_EQ(readable.at(70, 93), (Rgb8{255, 255, 255}));
  EXPECT_EQ(faithful.at(70, 93), (Rgb8{255, 255, 255}));
  for (const LabelPixels& l : label_pixels(panel_)) {
    if (std::string(l.button) == "WHITE") continue;
    EXPECT_EQ(readable.at(l.ink_x, l.ink_y), (Rgb8{255, 255, 255})) << l.button;
  }
}

// The panel is told while it shows, the help page as a picture of the editor's own colours with
// no live area, and a prompt (where the editor makes entry 7 white itself) as no panel at all.
TEST_F(PanelColours, ThePanelIsToldOnlyWhileItShows) {
  const tintbench::PanelPoint load = tintbench::button_middle(26),
                              help = tintbench::button_middle(29),
                              quit = tintbench::button_middle(30);
  struct Case {
    const char* what;
    kit_test::ScriptBuilder script;
    bool shown;
    std::size_t live;
    bool text = false;  // a text screen: white (entry 7) on black (entry 0)
  };
  Case cases[] = {
      {"the panel", kit_test::ScriptBuilder().wait(50), true, 3},
      {"the prompt", kit_test::ScriptBuilder().wait(10).click(load.x, load.y).wait(300), true, 0,
       true},
      {"help", kit_test::ScriptBuilder().wait(10).click(help.x, help.y).wait(300), true, 0},
      {"back from help",
       kit_test::ScriptBuilder().wait(10).click(help.x, help.y).wait(300).click(5, 5).wait(300),
       true, 3},
      {"the farewell", kit_test::ScriptBuilder().wait(10).click(quit.x, quit.y).wait(300), false,
       0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit_test::Headless h(c.script.text());
    EXPECT_EQ(h.run(&tintbench::main), 0);
    EXPECT_EQ(h.m.panel.shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(h.m.panel.live_count, c.live);
      auto want = panel_.colours;
      if (c.text) {
        want[0] = {0, 0, 0};
        want[7] = {63, 63, 63};
      }
      EXPECT_EQ(h.m.panel.colours, want);
    }
  }
}

// ---- The shown frame's two tables.

std::uint32_t argb(const RGB_color& c) {
  return 0xFF000000u | std::uint32_t(eight(c.red)) << 16 | std::uint32_t(eight(c.green)) << 8 |
         std::uint32_t(eight(c.blue));
}

// Everything through the panel's colours but the areas told, cut to the screen where they pass
// its edges, and an area whose edges cross shows nothing; the frame converted whole (the widest
// lanes) and row by row (the scaler's way) agree. Faithful, or with no panel shown, all of it is
// the live table.
TEST(ShownFrame, ThePanelInItsColoursAndTheLiveAreasInTheTable) {
  vga::Machine m;
  for (std::size_t i = 0; i < vga::kScreenBytes; ++i) m.vram[i] = std::uint8_t(i * 7 % 256);
  for (int e = 0; e < 256; ++e) m.dac[std::size_t(e)] = {0, std::uint8_t(e % 64), 63};
  std::array<RGB_color, 256> own{};
  for (int e = 0; e < 256; ++e) own[std::size_t(e)] = {63, std::uint8_t(e / 4), 0};
  struct Case {
    vga::ScreenArea area;
    Area shows;  // the pixels it shows live, by hand
  };
  const Case cases[] = {{{10, 5, 20, 7}, {10, 20, 5, 7}},
                        {{300, 190, 400, 260}, {300, 319, 190, 199}},
                        {{-5, -3, 2, 1}, {0, 2, 0, 1}},
                        {{50, 60, 40, 70}, {1, 0, 1, 0}}};
  std::vector<vga::ScreenArea> areas;
  for (const Case& c : cases) areas.push_back(c.area);
  const auto live_here = [&](int x, int y) {
    return std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) {
      return x >= c.shows.x0 && x <= c.shows.x1 && y >= c.shows.y0 && y <= c.shows.y1;
    });
  };
  m.panel.shown = true;
  m.panel.colours = own;
  std::copy(areas.begin(), areas.end(), m.panel.live.begin());
  m.panel.live_count = areas.size();
  for (const bool faithful : {false, true}) {
    SCOPED_TRACE(faithful ? "faithful" : "in its own colours");
    vga::FrameColours colours;
    const vga::ShownFrame frame = colours.frame(m, vga::kArgb8888, {.faithful = faithful}, true);
    std::vector<std::uint32_t> whole(vga::kScreenBytes);
    frame.compose(whole.data());
    std::array<std::uint32_t, 320> row{};
    for (int y = 0; y < 200; ++y) {
      frame.row(y, row.data());
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t e = m.vram[std::size_t(y) * 320 + std::size_t(x)];
        const std::uint32_t want = faithful || live_here(x, y) ? argb(m.dac[e]) : argb(own[e]);
        ASSERT_EQ(whole[std::size_t(y) * 320 + std::size_t(x)], want) << x << "," << y;
        ASSERT_EQ(row[std::size_t(x)], want) << x << "," << y;
      }
    }
  }
  m.panel.shown = false;
  vga::FrameColours colours;
  std::vector<std::uint32_t> whole(vga::kScreenBytes);
  colours.frame(m, vga::kArgb8888, {}, true).compose(whole.data());
  for (std::size_t i = 0; i < vga::kScreenBytes; ++i) ASSERT_EQ(whole[i], argb(m.dac[m.vram[i]]));
}

// The tables follow what they come from: a new colour of the panel or of the machine's table
// shows in the next frame made from the same kept tables.
TEST(ShownFrame, KeptTablesFollowThePanelAndTheMachine) {
  vga::Machine m;
  m.vram[0] = 9;
  m.vram[160 * 320 + 100] = 9;
  m.panel.shown = true;
  m.panel.live[0] = {100, 150, 120, 170};
  m.panel.live_count = 1;
  vga::FrameColours colours;
  std::vector<std::uint32_t> out(vga::kScreenBytes);
  colours.frame(m, vga::kArgb8888, {}, true).compose(out.data());
  EXPECT_EQ(out[0], 0xFF000000u);
  m.panel.colours[9] = {63, 0, 0};
  ++m.panel.serial;
  m.set_dac(9, {0, 0, 63});
  colours.frame(m, vga::kArgb8888, {}, true).compose(out.data());
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[160 * 320 + 100], 0xFF0000FFu);
}

// The service keeps what it is told, at most kLiveAreas areas, and moves its serial only for a
// change; it costs no time. Leaving the panel keeps the colours for its return.
TEST(PanelService, KeptCutAndCountedOnlyWhenItChanges) {
  kit_test::Headless h;
  std::array<RGB_color, 256> own{};
  own[3] = {1, 2, 3};
  std::vector<vga::ScreenArea> areas(vga::kLiveAreas + 2);
  for (std::size_t i = 0; i < areas.size(); ++i) areas[i] = {std::int16_t(i), 0, 5, 5};
  const std::uint32_t serial = h.m.panel.serial;
  vga::panel_drawn(own, areas);
  EXPECT_TRUE(h.m.panel.shown);
  EXPECT_EQ(h.m.panel.colours[3], (RGB_color{1, 2, 3}));
  EXPECT_EQ(h.m.panel.live_count, vga::kLiveAreas);
  EXPECT_EQ(h.m.panel.live[vga::kLiveAreas - 1].left, std::int16_t(vga::kLiveAreas - 1));
  vga::panel_drawn(own, areas);
  EXPECT_EQ(h.m.panel.serial, serial + 1);
  vga::panel_left();
  vga::panel_left();
  EXPECT_FALSE(h.m.panel.shown);
  EXPECT_EQ(h.m.panel.serial, serial + 2);
  own[3] = {4, 5, 6};
  vga::panel_drawn(own, {});
  EXPECT_EQ(h.m.panel.live_count, 0u);
  EXPECT_EQ(h.m.panel.serial, serial + 3);
  EXPECT_EQ(h.m.time_ns, 0);
  h.m.reset();
  EXPECT_FALSE(h.m.panel.shown);
}

}  // namespace
