#include <array>
#include <ranges>
#include <string>
#include <vector>

#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::field_picture;
using editor_test::ink_key;
using editor_test::kGlyphRows;
using editor_test::kMarkerA;
using editor_test::kMarkerB;
using editor_test::marker_key;
using editor_test::rgb;
using editor_test::Rgb;
using namespace tintbench;

// The background the tests draw over: no pixel 0 or 255, every place different.
std::uint8_t backdrop(int x, int y) {
  return std::uint8_t(1 + (x * 3 + y * 7) % 254);
}

class EditorRender : public editor_test::EditorBench {
 protected:
  void SetUp() override {
    EditorBench::SetUp();
    fill_screen(backdrop);
  }
  // Every pixel outside the rectangle still shows the backdrop.
  void expect_backdrop_outside(int x1, int y1, int x2, int y2) const {
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        if (!inside && pixel(x, y) != backdrop(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "(" << x << ", " << y << ") was drawn";
        }
      }
    }
  }
  std::vector<std::string> backdrop_picture(int x, int y, int w, int h) const {
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
      std::string row;
      for (int c = 0; c < w; ++c) row += char(backdrop(x + c, y + r));
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> raw(int x, int y, int w, int h) const {
    return picture(x, y, w, h, [](std::uint8_t v) { return char(v); });
  }
};

TEST_F(EditorRender, EachDigitIsItsGlyph) {
  each_case(std::views::iota(0, 10), [&](int d) {
    Blit_Num(std::int16_t(d), 100, 50);
    std::vector<std::string> want;
    for (int r = 0; r < 8; ++r) want.emplace_back(kGlyphRows[r][d]);
    EXPECT_EQ(picture(100, 50, 6, 8, ink_key), want) << "digit " << d;
    expect_backdrop_outside(100, 50, 105, 57);
  });
}

TEST_F(EditorRender, NumbersAreLeftAlignedInABlankedField) {
  struct Case {
    int number, width;
    const char* text;
  };
  constexpr Case kCases[] = {{7, 18, "7"},   {254, 18, "254"}, {0, 18, "0"}, {10, 18, "10"},
                             {99, 12, "99"}, {63, 12, "63"},   {5, 12, "5"}};
  each_case(kCases, [&](const Case& c) {
    Blit_Int(std::int16_t(c.number), 66, 61, std::int16_t(c.width));
    EXPECT_EQ(picture(66, 61, c.width, 9, ink_key), field_picture(c.text, c.width)) << c.number;
    expect_backdrop_outside(66, 61, 66 + c.width - 1, 69);
  });
}

TEST_F(EditorRender, AShorterNumberLeavesNoTraceOfALongerOne) {
  Blit_Int(100, 66, 61, 18);
  Blit_Int(5, 66, 61, 18);
  EXPECT_EQ(picture(66, 61, 18, 9, ink_key), field_picture("5", 18));
  Blit_Int(63, 97, 61, 12);
  Blit_Int(0, 97, 61, 12);
  EXPECT_EQ(picture(97, 61, 12, 9, ink_key), field_picture("0", 12));
}

TEST_F(EditorRender, ChannelNumbersShowTheReloadedColours) {
  set_entry(9, {63, 0, 45});
  set_entry(200, {7, 38, 12});
  index_A = 9;
  index_B = 200;
  Update_Nums();
  EXPECT_EQ(rgb(color_A), (Rgb{63, 0, 45}));
  EXPECT_EQ(rgb(color_B), (Rgb{7, 38, 12}));
  struct Field {
    int x;
    const char* text;
  };
  constexpr Field kFields[] = {{97, "63"}, {117, "0"},  {137, "45"},
                               {217, "7"}, {237, "38"}, {257, "12"}};
  for (const Field& f : kFields) {
    EXPECT_EQ(picture(f.x, 61, 12, 9, ink_key), field_picture(f.text, 12)) << "field at " << f.x;
  }
}

TEST_F(EditorRender, NoChosenColourShowsEntryZero) {
  set_entry(0, {1, 22, 33});
  Update_Nums();
  EXPECT_EQ(picture(97, 61, 12, 9, ink_key), field_picture("1", 12));
  EXPECT_EQ(picture(237, 61, 12, 9, ink_key), field_picture("22", 12));
  EXPECT_EQ(picture(257, 61, 12, 9, ink_key), field_picture("33", 12));
}

TEST_F(EditorRender, PaletteStripHoldsEntriesOneTo254) {
  DrawPaletteLine();
  for (int x = 32; x <= 285; ++x) {
    for (int y = 143; y <= 173; ++y) ASSERT_EQ(pixel(x, y), x - 31) << x << "," << y;
  }
  expect_backdrop_outside(32, 143, 285, 173);
}

TEST_F(EditorRender, ColourBoxesTakeTheLowByteOfTheIndex) {
  struct Case {
    int which, col, x1, want;
  };
  constexpr Case kCases[] = {
      {0, 120, 50, 120}, {1, 7, 170, 7}, {5, 0x1FF, 170, 255}, {0, 0, 50, 0}};
  each_case(kCases, [&](const Case& c) {
    DrawColBox(std::int16_t(c.which), std::int16_t(c.col));
    for (int x = c.x1; x <= c.x1 + 40; ++x) {
      for (int y = 73; y <= 113; ++y) ASSERT_EQ(pixel(x, y), c.want) << x << "," << y;
    }
    expect_backdrop_outside(c.x1, 73, c.x1 + 40, 113);
  });
}

TEST_F(EditorRender, MarkerIsDrawnOpaqueAndItsBufferRestoresThePanel) {
  each_case(std::array{0, 1}, [&](int which) {
    Put_Arrow(100, std::int16_t(which));
    EXPECT_EQ(picture(129, 133, 5, 9, marker_key), which == 0 ? kMarkerA : kMarkerB);
    expect_backdrop_outside(129, 133, 133, 141);
    for (int cy = 0; cy < 9; ++cy) {
      for (int cx = 0; cx < 5; ++cx) {
        EXPECT_EQ(Arrows[2 + which][cy][cx], backdrop(129 + cx, 133 + cy)) << cx << "," << cy;
      }
    }
    Del_Old_Arrow(100, std::int16_t(which));
    EXPECT_EQ(raw(129, 133, 5, 9), backdrop_picture(129, 133, 5, 9));
    expect_backdrop_outside(0, 0, -1, -1);
  });
}

TEST_F(EditorRender, MarkerPointStandsOverItsStripColumn) {
  Put_Arrow(1, 0);
  // Rows 140 and 141 hold the point: three pixels, then one, centred on column 32.
  EXPECT_EQ(picture(30, 140, 5, 2, marker_key), (std::vector<std::string>{".WWW.", "..W.."}));
  Put_Arrow(254, 1);
  EXPECT_EQ(pixel(285, 141), 255);
  EXPECT_EQ(pixel(284, 141), 0);
  EXPECT_EQ(pixel(286, 141), 0);
}

TEST_F(EditorRender, FirstChoicePaintsTheEntryZeroPlaceBlack) {
  each_case(std::array{1, 2}, [&](int buttons) {
    const auto start_ns = m.time_ns;
    Select_Col(31 + 100, std::int16_t(buttons));
    EXPECT_EQ(m.time_ns - start_ns, 50'000'000);
    const bool a = buttons == 1;
    EXPECT_EQ(a ? index_A : index_B, 100);
    EXPECT_EQ(a ? index_B : index_A, 0);
    EXPECT_EQ(picture(29, 133, 5, 9, ink_key), std::vector<std::string>(9, "....."));
    EXPECT_EQ(picture(129, 133, 5, 9, marker_key), a ? kMarkerA : kMarkerB);
    const int box = a ? 50 : 170;
    for (int x = box; x <= box + 40; ++x) ASSERT_EQ(pixel(x, 90), 100) << x;
    const int field = a ? 66 : 187;
    EXPECT_EQ(picture(field, 61, 18, 9, ink_key), field_picture("100", 18));
  });
}

TEST_F(EditorRender, FirstChoiceWipesPartOfAMarkerNearEntryZero) {
  Select_Col(31 + 2, 2);   // marker B at entry 2: columns 31..35
  Select_Col(31 + 90, 1);  // colour A's first choice restores its empty buffer at 29..33
  EXPECT_EQ(picture(31, 133, 5, 9, marker_key)[0], "...WW");
}

TEST_F(EditorRender, OtherButtonStatesChooseNothing) {
  each_case(std::array{0, 3, 4, 5, 7}, [&](int buttons) {
    Select_Col(140, std::int16_t(buttons));
    EXPECT_EQ(index_A, 0);
    EXPECT_EQ(index_B, 0);
    expect_backdrop_outside(0, 0, -1, -1);
  });
}

TEST_F(EditorRender, ChoosingTheSameEntryAgainChangesNothing) {
  Select_Col(31 + 60, 1);
  Select_Col(31 + 120, 2);
  const auto frame = m.vram;
  Select_Col(31 + 60, 1);
  Select_Col(31 + 120, 2);
  EXPECT_EQ(m.vram, frame);
}

TEST_F(EditorRender, MovingAnOverlappedMarkerRestoresOnlyItsOwnBuffer) {
  Select_Col(31 + 100, 1);  // A at columns 129..133
  Select_Col(31 + 102, 2);  // B at 131..135, over A's right part
  EXPECT_EQ(picture(131, 133, 5, 9, marker_key), kMarkerB);
  Select_Col(31 + 150, 1);  // A moves away: its buffer is the backdrop under 129..133
  EXPECT_EQ(raw(129, 133, 5, 9), backdrop_picture(129, 133, 5, 9));
  // B's left three columns are gone, its right two remain.
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(picture(134, 133 + r, 2, 1, marker_key)[0], kMarkerB[std::size_t(r)].substr(3)) << r;
  }
  // Moving B now brings back the part of marker A it covered.
  Select_Col(31 + 200, 2);
  const auto left_of_b = picture(131, 133, 3, 9, marker_key);
  for (int r = 0; r < 9; ++r)
    EXPECT_EQ(left_of_b[std::size_t(r)], kMarkerA[std::size_t(r)].substr(2)) << r;
}

// The rebuild draws over a fresh panel from "scr01.dat".
class EditorRedraw : public EditorRender {
 protected:
  void SetUp() override {
    EditorRender::SetUp();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels.push_back(panel(x, y));
    dir_.write("scr01.dat", editor_test::make_pcx(0, 0, 319, 199, editor_test::runs_of_one(pixels),
                                                  std::string(768, char(200))));
    for (int i = 0; i < 256; ++i) set_entry(i, {std::uint8_t(i % 64), 1, 2});
  }
  static std::uint8_t panel(int x, int y) { return std::uint8_t(1 + (x + 2 * y) % 250); }
  kit_test::ScratchDir dir_;
};

TEST_F(EditorRedraw, RebuildsThePanelInTheCurrentPalette) {
  index_A = 2;
  index_B = 200;
  Arrows[2][0][0] = 77;
  Redraw();
  for (int i = 0; i < 255; ++i) EXPECT_EQ(rgb(entry(i)), (Rgb{i % 64, 1, 2})) << i;
  EXPECT_EQ(rgb(entry(255)), (Rgb{63, 63, 63}));
  for (int x = 32; x <= 285; ++x) ASSERT_EQ(pixel(x, 150), x - 31);
  for (int x = 50; x <= 90; ++x) ASSERT_EQ(pixel(x, 100), 2);
  for (int x = 170; x <= 210; ++x) ASSERT_EQ(pixel(x, 100), 200);
  EXPECT_EQ(picture(66, 61, 18, 9, ink_key), field_picture("2", 18));
  EXPECT_EQ(picture(187, 61, 18, 9, ink_key), field_picture("200", 18));
  EXPECT_EQ(picture(229, 133, 5, 9, marker_key), kMarkerB);
  // Marker A at entry 2 (columns 31..35) is covered by the corner patch up to column 33.
  const auto a = picture(31, 133, 5, 9, marker_key);
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(a[std::size_t(r)], "..." + kMarkerA[std::size_t(r)].substr(3)) << r;
  }
  EXPECT_EQ(picture(27, 133, 7, 9, ink_key), std::vector<std::string>(9, "......."));
  // Marker A's buffer took the fresh panel, not what stood there before.
  for (int cy = 0; cy < 9; ++cy) {
    for (int cx = 0; cx < 5; ++cx) EXPECT_EQ(Arrows[2][cy][cx], panel(31 + cx, 133 + cy));
  }
  // Everything else is the panel image; the channel numbers are not drawn.
  EXPECT_EQ(pixel(97, 61), panel(97, 61));
  EXPECT_EQ(pixel(10, 10), panel(10, 10));
  EXPECT_EQ(pixel(31, 142), panel(31, 142));
}

TEST_F(EditorRedraw, UnchosenColoursShowBlackBoxesAndZero) {
  Arrows[3][4][4] = 99;
  Redraw();
  for (int x = 50; x <= 90; ++x) ASSERT_EQ(pixel(x, 80), 0);
  for (int x = 170; x <= 210; ++x) ASSERT_EQ(pixel(x, 80), 0);
  EXPECT_EQ(picture(66, 61, 18, 9, ink_key), field_picture("0", 18));
  EXPECT_EQ(picture(187, 61, 18, 9, ink_key), field_picture("0", 18));
  EXPECT_EQ(Arrows[3][4][4], 99) << "an unchosen marker's buffer is left alone";
  for (int x = 34; x < 300; ++x) {
    for (int y = 133; y <= 141; ++y) ASSERT_EQ(pixel(x, y), panel(x, y)) << x << "," << y;
  }
}

}  // namespace
