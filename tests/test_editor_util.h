#pragma once
// What the editor's tests share: a fresh machine in the graphics mode, pictures of the digit
// font and the markers, PCX fixtures, scripts and dump readers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/tintbench.h"
#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/vga.h"
#include "tests/kit_test.h"
#include "tests/script_builder.h"

namespace editor_test {

// The w x h block at (x, y) of a screen read through `pixel`, as text rows by `key`.
inline std::vector<std::string> picture_of(const std::function<std::uint8_t(int, int)>& pixel,
                                           int x, int y, int w, int h,
                                           const std::function<char(std::uint8_t)>& key) {
  std::vector<std::string> rows;
  for (int r = 0; r < h; ++r) {
    std::string row;
    for (int c = 0; c < w; ++c) row += key(pixel(x + c, y + r));
    rows.push_back(row);
  }
  return rows;
}

// No host: delays only move program time, nothing is scripted.
class EditorBench : public ::testing::Test {
 protected:
  void SetUp() override {
    m.host = &m.bare_host;
    m.reset();
    Set_Mode(0x13);
    tintbench::Reset_State();
  }
  vga::Machine& m = vga::machine();

  // Runs `check` on each of `cases`, each from the machine and the editor as the test's set-up
  // left them, so that no case sees what one before it changed.
  template <typename Cases, typename Check>
  void each_case(const Cases& cases, const Check& check) {
    const vga::MachineState machine_then = m;
    const tintbench::EditorState editor_then = tintbench::state;
    const PaletteScratch scratch_then = palette_scratch;
    for (const auto& c : cases) {
      static_cast<vga::MachineState&>(m) = machine_then;
      tintbench::state = editor_then;
      palette_scratch = scratch_then;
      check(c);
    }
  }

  std::uint8_t pixel(int x, int y) const { return m.vram[std::size_t(y * 320 + x)]; }
  void fill_screen(const std::function<std::uint8_t(int, int)>& f) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) m.vram[std::size_t(y * 320 + x)] = f(x, y);
  }
  void set_entry(int i, RGB_color c) { m.dac[std::size_t(i)] = c; }
  RGB_color entry(int i) const { return m.dac[std::size_t(i)]; }
  // The w x h block at (x, y) as text rows, each pixel by `key`.
  std::vector<std::string> picture(int x, int y, int w, int h,
                                   const std::function<char(std::uint8_t)>& key) const {
    return picture_of([this](int px, int py) { return pixel(px, py); }, x, y, w, h, key);
  }
};

// Colours compared and printed as three numbers.
using Rgb = std::array<int, 3>;
inline Rgb rgb(const RGB_color& c) {
  return {c.red, c.green, c.blue};
}
inline RGB_color color_of(const Rgb& c) {
  return {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])};
}

// The digit font as drawn: X is colour 255, . colour 0. kGlyphRows[row][digit].
inline constexpr const char* kGlyphRows[8][10] = {
    {"..XXX.", "...X..", "..XXX.", "..XXX.", "..X..X", ".XXXXX", "...XX.", ".XXXXX", "..XXX.",
     "..XXX."},
    {".X..XX", "..XX..", ".X...X", ".X...X", "..X..X", ".X....", "..X...", ".X...X", ".X...X",
     ".X...X"},
    {".X..XX", ".X.X..", ".....X", ".....X", ".X...X", ".X....", ".X....", ".....X", ".X...X",
     ".X...X"},
    {".X.X.X", "...X..", "....X.", "...XX.", ".X...X", ".XXXX.", ".X.XX.", "....X.", "..XXX.",
     ".X..XX"},
    {".X.X.X", "...X..", "...X..", ".....X", ".XXXXX", ".....X", ".XX..X", "....X.", ".X...X",
     "..XX.X"},
    {".XX..X", "...X..", "..X...", ".....X", ".....X", ".....X", ".X...X", "....X.", ".X...X",
     ".....X"},
    {".XX..X", "...X..", ".X....", ".X...X", ".....X", ".X...X", ".X...X", "...X..", ".X...X",
     "....X."},
    {"..XXX.", ".XXXXX", ".XXXXX", "..XXX.", ".....X", "..XXX.", "..XXX.", "...X..", "..XXX.",
     "..XX.."}};

// Pixels as text: X colour 255, . colour 0, ? anything else.
inline char ink_key(std::uint8_t v) {
  return v == 255 ? 'X' : v == 0 ? '.' : '?';
}

// The picture of a number field: the digits of `text` side by side from its left edge, then
// blank columns to `width`, 8 glyph rows and one blank row below.
inline std::vector<std::string> field_picture(std::string_view text, int width) {
  std::vector<std::string> rows(9);
  for (int r = 0; r < 8; ++r) {
    for (char d : text) rows[std::size_t(r)] += kGlyphRows[r][d - '0'];
  }
  for (auto& row : rows) row.resize(std::size_t(width), '.');
  return rows;
}

// The markers as drawn: W colour 255, . colour 0.
inline const std::vector<std::string> kMarkerA = {"WWWWW", "WW.WW", "W.W.W", "W...W", "W.W.W",
                                                  "W.W.W", "WWWWW", ".WWW.", "..W.."};
inline const std::vector<std::string> kMarkerB = {"WWWWW", "W..WW", "W.W.W", "W..WW", "W.W.W",
                                                  "W..WW", "WWWWW", ".WWW.", "..W.."};
inline char marker_key(std::uint8_t v) {
  return v == 255 ? 'W' : v == 0 ? '.' : '?';
}

// A PCX file as the loader reads it: window fields, pixel data from byte 128, the marker byte
// and 768 palette bytes.
inline std::string make_pcx(int left, int top, int right, int bottom, std::string_view data,
                            std::string_view palette768, std::uint8_t marker = 0x0C) {
  std::string file(128, '\0');
  file[0] = 0x0A;  // what a real PCX header starts with; the loader does not look
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  const int window[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i) {
    file[std::size_t(4 + 2 * i)] = char(window[i] & 0xFF);
    file[std::size_t(5 + 2 * i)] = char((window[i] >> 8) & 0xFF);
  }
  file += data;
  file += char(marker);
  file += palette768;
  return file;
}

// 768 trailer bytes, entry i = f(i) as 8-bit values.
inline std::string trailer(const std::function<std::array<int, 3>(int)>& f) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    for (int v : f(i)) bytes += char(v);
  }
  return bytes;
}

// Pixel data for pictures whose encoding no test is about: each pixel a run of one, C1h and
// its colour, right by the format's rule alone.
inline std::string runs_of_one(const std::vector<std::uint8_t>& pixels) {
  std::string out;
  for (const std::uint8_t v : pixels) {
    out += char(0xC1);
    out += char(v);
  }
  return out;
}

// A script for the editor, with 10 ms for it to start before the first command.
inline kit_test::ScriptBuilder editor_script() {
  kit_test::ScriptBuilder s;
  s.wait(10);
  return s;
}

// Holds `buttons` on screen pixel x, y for `n` commands of `pace_ms` each (a held button
// repeats its command), lets go, and gives the last command its time.
inline kit_test::ScriptBuilder& hold(kit_test::ScriptBuilder& s, int x, int y, int buttons = 1,
                                     int n = 1, int pace_ms = 200) {
  return s.click(x, y, buttons, (n - 1) * pace_ms + pace_ms / 2).wait(pace_ms);
}

// A dump written by the headless host.
struct Dump {
  std::string bytes;
  std::uint8_t pixel(int x, int y) const { return std::uint8_t(bytes[std::size_t(y * 320 + x)]); }
  RGB_color entry(int i) const {
    const auto at = std::size_t(64000 + 3 * i);
    return {std::uint8_t(bytes[at]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at + 2])};
  }
  int mode() const { return std::uint8_t(bytes[64768]); }
  std::vector<std::string> picture(int x, int y, int w, int h,
                                   const std::function<char(std::uint8_t)>& key) const {
    return picture_of([this](int px, int py) { return pixel(px, py); }, x, y, w, h, key);
  }
};

// Runs the editor headless from scripts in a scratch folder and reads the dumps they write.
class EditorRuns : public ::testing::Test {
 protected:
  int run(const kit_test::ScriptBuilder& s) {
    kit_test::Headless h(s.text());
    return h.run(&tintbench::main);
  }
  Dump dump(const std::string& name) const {
    Dump d{dir_.read(name)};
    EXPECT_EQ(d.bytes.size(), 64769u) << name;
    d.bytes.resize(64769);
    return d;
  }
  kit_test::ScratchDir dir_;
};

}  // namespace editor_test
