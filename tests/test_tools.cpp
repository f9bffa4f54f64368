// The data that ships with the kit, read back from the files the build wrote: the screen images
// beside the programs, the sample palettes, and the console font; and the images' writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "editor/panel.h"
#include "font/font8x8.h"
#include "tests/pcx_rows.h"
#include "tools/canvas.h"
#include "tools/icon.h"
#include "tools/pcx.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

int le16(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

// A decoder of its own, stricter than the editor's loader: it also demands that each scan line
// is encoded on its own and that the pixel data ends exactly where the palette marker stands.
struct Picture {
  int width = 0;
  int height = 0;
  Bytes pixels;
  Bytes palette;  // 768 bytes, 8-bit red, green, blue
  std::uint8_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

Picture decode_pcx(const Bytes& file) {
  Picture p;
  if (file.size() < 128 + 769) {
    ADD_FAILURE() << "file too short: " << file.size();
    return p;
  }
  EXPECT_EQ(file[0], 0x0A) << "manufacturer";
  EXPECT_EQ(file[1], 5) << "version";
  EXPECT_EQ(file[2], 1) << "encoding";
  EXPECT_EQ(file[3], 8) << "bits per pixel";
  EXPECT_EQ(file[65], 1) << "planes";
  const int x0 = le16(file, 4), y0 = le16(file, 6), x1 = le16(file, 8), y1 = le16(file, 10);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 319);
  EXPECT_EQ(y1, 199);
  EXPECT_EQ(le16(file, 66), 320) << "bytes per line";
  p.width = x1 - x0 + 1;
  p.height = y1 - y0 + 1;

  const std::size_t data_end = file.size() - 769;
  std::size_t pos = 128;
  for (int y = 0; y < p.height; ++y) {
    int x = 0;
    while (x < p.width) {
      if (pos >= data_end) {
        ADD_FAILURE() << "pixel data runs into the palette at row " << y;
        return p;
      }
      int count = 1;
      std::uint8_t colour = file[pos++];
      if (colour >= 0xC0) {
        count = colour & 0x3F;
        EXPECT_GE(count, 1) << "empty run at row " << y;
        colour = file[pos++];
      }
      EXPECT_LE(x + count, p.width) << "run crosses the end of row " << y;
      for (int i = 0; i < count && x < p.width; ++i, ++x) p.pixels.push_back(colour);
    }
  }
  EXPECT_EQ(pos, data_end) << "bytes between the pixel data and the palette";
  EXPECT_EQ(file[data_end], 0x0C) << "palette marker";
  p.palette.assign(file.begin() + std::ptrdiff_t(data_end + 1), file.end());
  return p;
}

Picture screen_image(const char* name) {
  const std::filesystem::path path = std::filesystem::path(KIT_BINARY_DIR) / "bin" / name;
  const Bytes file = read_bytes(path);
  EXPECT_FALSE(file.empty()) << path << " is missing: the build draws it (target screen_images)";
  if (file.empty()) return {};
  return decode_pcx(file);
}

struct Rect {
  int x0, x1, y0, y1;
};

// Where the editor draws over the panel besides the strip: colour boxes, index and channel
// numbers, the marker row with the corner patch and the row under it.
constexpr Rect kEditorAreas[] = {
    {50, 90, 73, 113},  {170, 210, 73, 113}, {66, 83, 61, 69},    {187, 204, 61, 69},
    {97, 108, 61, 69},  {117, 128, 61, 69},  {137, 148, 61, 69},  {217, 228, 61, 69},
    {237, 248, 61, 69}, {257, 268, 61, 69},  {27, 287, 133, 142},
};

constexpr std::uint8_t kBackground = 0;

const Picture& panel_image() {
  static const Picture panel = screen_image("scr01.dat");
  return panel;
}

TEST(ScreenImages, AreRunLengthPcxFilesOfTheWholeScreen) {
  for (const char* name : {"scr01.dat", "scr02.dat", "scr03.dat"}) {
    SCOPED_TRACE(name);
    const Picture p = screen_image(name);
    EXPECT_EQ(p.pixels.size(), 64000u);
    ASSERT_EQ(p.palette.size(), 768u);
    EXPECT_EQ(p.palette[0] | p.palette[1] | p.palette[2], 0) << "entry 0 is black";
  }
}

TEST(ScreenImages, WriterEncodesRowsAsWorkedOutByHand) {
  for (int y = 0; y < pcx_rows::kHeight; ++y) {
    std::vector<std::uint8_t> out;
    tools::encode_pcx_line(pcx_rows::pixels(y), out);
    EXPECT_EQ(out, pcx_rows::kRows[y].bytes) << "row " << y;
  }
  // In a whole file the rows follow each other, no run carried over a row's end, and the
  // palette's marker follows them.
  tools::Canvas picture(pcx_rows::kWidth, pcx_rows::kHeight);
  Bytes data;
  for (int y = 0; y < pcx_rows::kHeight; ++y) {
    const Bytes row = pcx_rows::pixels(y);
    for (int x = 0; x < pcx_rows::kWidth; ++x) picture.plot(x, y, row[std::size_t(x)]);
    data.insert(data.end(), pcx_rows::kRows[y].bytes.begin(), pcx_rows::kRows[y].bytes.end());
  }
  const Bytes file = tools::encode_pcx(picture, tools::Palette{});
  ASSERT_EQ(file.size(), 128 + data.size() + 769);
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + std::ptrdiff_t(128 + data.size())), data);
  EXPECT_EQ(file[128 + data.size()], 0x0C);
}

TEST(Panel, LeavesEveryAreaTheEditorDrawsBlank) {
  const Picture& panel = panel_image();
  ASSERT_EQ(panel.pixels.size(), 64000u);
  std::vector<Rect> areas(std::begin(kEditorAreas), std::end(kEditorAreas));
  for (const tintbench::PanelButton& b : tintbench::kPanelButtons) {
    if (b.face == tintbench::ButtonFace::none) areas.push_back({b.x0, b.x1, b.y0, b.y1});
  }
  ASSERT_EQ(areas.size(), std::size(kEditorAreas) + 1) << "the strip";
  for (const Rect& r : areas) {
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        EXPECT_EQ(panel.at(x, y), kBackground) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(Panel, DrawsEachButtonOnItsRectangleWithBackgroundAroundIt) {
  const Picture& panel = panel_image();
  ASSERT_EQ(panel.pixels.size(), 64000u);
  for (const tintbench::PanelButton& r : tintbench::kPanelButtons) {
    SCOPED_TRACE("button " + std::to_string(r.code));
    for (int x = r.x0 - 1; x <= r.x1 + 1; ++x) {
      EXPECT_EQ(panel.at(x, r.y0 - 1), kBackground) << "above, column " << x;
      EXPECT_EQ(panel.at(x, r.y1 + 1), kBackground) << "below, column " << x;
    }
    for (int y = r.y0; y <= r.y1; ++y) {
      EXPECT_EQ(panel.at(r.x0 - 1, y), kBackground) << "left, row " << y;
      EXPECT_EQ(panel.at(r.x1 + 1, y), kBackground) << "right, row " << y;
    }
    if (r.face == tintbench::ButtonFace::none) continue;  // the strip is the editor's to draw
    // A visible edge: the outline, corners aside, is drawn all round.
    int edge = 0, drawn = 0;
    for (int x = r.x0 + 1; x < r.x1; ++x) {
      edge += 2;
      drawn += (panel.at(x, r.y0) != kBackground) + (panel.at(x, r.y1) != kBackground);
    }
    for (int y = r.y0 + 1; y < r.y1; ++y) {
      edge += 2;
      drawn += (panel.at(r.x0, y) != kBackground) + (panel.at(r.x1, y) != kBackground);
    }
    EXPECT_EQ(drawn, edge);
    // A label: inside the outline both the face and something on it.
    std::set<std::uint8_t> inside;
    for (int y = r.y0 + 1; y < r.y1; ++y) {
      for (int x = r.x0 + 1; x < r.x1; ++x) inside.insert(panel.at(x, y));
    }
    EXPECT_GE(inside.size(), 2u);
  }
}

TEST(Panel, ButtonsAreBlackAndWhiteAndTheWholePanelUsesFewEntries) {
  const Picture& panel = panel_image();
  ASSERT_EQ(panel.pixels.size(), 64000u);
  // Entries 0 and 255 are the only ones no edit of the strip's entries can reach.
  for (const tintbench::PanelButton& r : tintbench::kPanelButtons) {
    if (r.face == tintbench::ButtonFace::none) continue;
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const std::uint8_t v = panel.at(x, y);
        EXPECT_TRUE(v == 0 || v == 255)
            << "button " << r.code << " at (" << x << ", " << y << ") in entry " << int(v);
      }
    }
  }
  const std::set<std::uint8_t> used(panel.pixels.begin(), panel.pixels.end());
  EXPECT_TRUE(used.count(0) && used.count(255));
  EXPECT_LE(used.size(), 4u);
}

TEST(Panel, StartingPaletteIsBlackThenMostlyDistinctColoursThenWhite) {
  const Picture& panel = panel_image();
  ASSERT_EQ(panel.pixels.size(), 64000u);
  const Bytes& pal = panel.palette;
  ASSERT_EQ(pal.size(), 768u);
  EXPECT_EQ(pal[0] | pal[1] | pal[2], 0);
  std::set<std::array<int, 3>> colours;
  for (std::size_t e = 1; e <= 254; ++e) {
    colours.insert({pal[3 * e] / 4, pal[3 * e + 1] / 4, pal[3 * e + 2] / 4});
  }
  EXPECT_GE(colours.size(), 240u);
}

TEST(ScreenImages, HelpIsDrawnInTheEntriesThatSurviveEdits) {
  const Picture help = screen_image("scr02.dat");
  ASSERT_EQ(help.pixels.size(), 64000u);
  const auto in_fixed = std::count_if(help.pixels.begin(), help.pixels.end(),
                                      [](std::uint8_t v) { return v == 0 || v == 255; });
  const std::set<std::uint8_t> used(help.pixels.begin(), help.pixels.end());
  EXPECT_LE(used.size(), 4u);
  EXPECT_GE(in_fixed, 64000 - 320 * 2) << "only a line or two of ornament in other entries";
}

TEST(SamplePalettes, AreSixBitLoopsWithBlackZeroAndWhite255) {
  const std::filesystem::path dir = std::filesystem::path(KIT_SOURCE_DIR) / "palettes";
  for (const char* name : {"rainbow", "fire", "greys", "ocean"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".tbp"))) << name;
  }
  int loops = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".tbp") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Bytes b = read_bytes(entry.path());
    ASSERT_EQ(b.size(), 768u);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v <= 63; }));
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(b[std::size_t(ch * 256)], 0) << "entry 0, channel " << ch;
      EXPECT_EQ(b[std::size_t(ch * 256 + 255)], 63) << "entry 255, channel " << ch;
    }
    if (entry.path().stem() == "start") continue;  // the editor's starting palette, in ramps
    // The demos rotate entries 1..254: each step round the loop, 254 back to 1 included, is
    // small enough to show as a smooth flow.
    int worst = 0;
    for (int e = 1; e <= 254; ++e) {
      const int next = e == 254 ? 1 : e + 1;
      for (int ch = 0; ch < 3; ++ch) {
        worst = std::max(worst,
                         std::abs(b[std::size_t(ch * 256 + e)] - b[std::size_t(ch * 256 + next)]));
      }
    }
    EXPECT_LE(worst, 3);
    ++loops;
  }
  EXPECT_GE(loops, 4);
}

// At every size: transparent corners, an opaque tile, and swatches of distinct colours across the
// top row of swatches.
TEST(Icon, IsATileOfDistinctSwatchesAtEverySize) {
  for (const int size : tools::kIconSizes) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> rgba = tools::draw_icon(size);
    ASSERT_EQ(rgba.size(), std::size_t(size * size * 4));
    const auto at = [&](int x, int y) { return &rgba[std::size_t((y * size + x) * 4)]; };
    for (const auto& [x, y] :
         {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(at(x, y)[3], 0) << x << "," << y;
    }
    std::set<std::array<std::uint8_t, 3>> colours;
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = at(x, size * 3 / 10);
      if (x >= size / 8 && x < size - size / 8) {
        EXPECT_EQ(p[3], 255) << x;
      }
      colours.insert({p[0], p[1], p[2]});
    }
    EXPECT_GE(colours.size(), 4u);  // the tile and at least three swatches
  }
}

// A launcher may cut the maskable icon to any shape holding the middle circle of 80 % of the
// side: the tile fills the square, and no swatch reaches past that circle.
TEST(Icon, MaskableFillsTheSquareWithTheSwatchesInTheSafeCircle) {
  const int size = tools::kMaskableIconSize;
  const std::vector<std::uint8_t> rgba = tools::draw_maskable_icon(size);
  ASSERT_EQ(rgba.size(), std::size_t(size * size * 4));
  const std::array<std::uint8_t, 3> tile{rgba[0], rgba[1], rgba[2]};
  std::set<std::array<std::uint8_t, 3>> swatches;
  int outside = 0, transparent = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = &rgba[std::size_t((y * size + x) * 4)];
      transparent += p[3] != 255;
      const std::array<std::uint8_t, 3> colour{p[0], p[1], p[2]};
      if (colour == tile) continue;
      swatches.insert(colour);
      const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
      outside += dx * dx + dy * dy > 0.4 * size * 0.4 * size;
    }
  }
  EXPECT_EQ(transparent, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(swatches.size(), 16u);  // four by four round the wheel
}

TEST(ConsoleFont, GlyphsAreDistinctAndKeepTheirRightColumnAndBottomRowBlank) {
  ASSERT_EQ(vga::kFontLast - vga::kFontFirst + 1, int(vga::kFont8x8.size()));
  const std::string reach_bottom = "gjpqy,;_";
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int c = vga::kFontFirst; c <= vga::kFontLast; ++c) {
    SCOPED_TRACE(std::string("glyph '") + char(c) + "'");
    const auto& g = vga::kFont8x8[std::size_t(c - vga::kFontFirst)];
    int ink = 0;
    for (std::uint8_t row : g) ink += std::popcount(row);
    EXPECT_EQ(ink == 0, c == ' ');
    EXPECT_TRUE(seen.insert(g).second) << "same as an earlier glyph";
    if (c != '_') {  // underscores join up into a line
      for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(g[std::size_t(row)] & 0x01, 0) << "right column, row " << row;
      }
    }
    if (reach_bottom.find(char(c)) == std::string::npos) {
      EXPECT_EQ(g[7], 0) << "bottom row";
    }
  }
}

TEST(ConsoleFont, DrawsKnownShapes) {
  // A few glyphs worked out by hand: bit 7 is the leftmost column, row 0 the top.
  struct Case {
    char c;
    std::array<std::uint8_t, 8> rows;
  };
  const Case cases[] = {
      {'!', {0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x10, 0x00}},
      {'-', {0x00, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x00, 0x00}},
      {'H', {0x44, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x44, 0x00}},
      {'L', {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x7C, 0x00}},
      {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(vga::kFont8x8[std::size_t(k.c - vga::kFontFirst)], k.rows) << k.c;
  }
}

}  // namespace
