#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/kit_test.h"
#include "tests/pcx_rows.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::make_pcx;
using editor_test::rgb;
using editor_test::Rgb;
using editor_test::runs_of_one;
using editor_test::trailer;

constexpr std::uint8_t kUntouched = 0xEE;

// Trailer colour of entry i, 8-bit: the loader keeps value / 4.
std::array<int, 3> trailer_color(int i) {
  return {i, 255 - i, (i * 37) % 256};
}

class EditorLoader : public editor_test::EditorBench {
 protected:
  void SetUp() override {
    EditorBench::SetUp();
    m.vram.fill(kUntouched);
    for (int i = 0; i < 256; ++i) set_entry(i, {5, 6, 7});
  }
  void load(const std::string& bytes, int pal_switch = 1) {
    dir_.write("picture.dat", bytes);
    tintbench::Background("picture.dat", std::int16_t(pal_switch));
  }
  // Every pixel of the 64 KiB window outside the rectangle is as it was.
  void expect_untouched_outside(int x1, int y1, int x2, int y2) const {
    int wrong = 0;
    for (std::size_t at = 0; at < m.vram.size(); ++at) {
      const int x = int(at % 320);
      const int y = int(at / 320);
      const bool inside = at < 64000 && x >= x1 && x <= x2 && y >= y1 && y <= y2;
      if (!inside && m.vram[at] != kUntouched && ++wrong <= 5) {
        ADD_FAILURE() << "byte " << at << " (" << x << ", " << y << ") was written";
      }
    }
  }
  void expect_palette_untouched_but_white() const {
    for (int i = 0; i < 255; ++i) EXPECT_EQ(rgb(entry(i)), (Rgb{5, 6, 7})) << i;
    EXPECT_EQ(rgb(entry(255)), (Rgb{63, 63, 63}));
  }
  kit_test::ScratchDir dir_;
  const std::string palette_ = trailer(trailer_color);
};

TEST_F(EditorLoader, FullScreenPictureSetsEveryPixelAndItsColours) {
  // Runs of 63, run k in colour k % 256: as 320 is no multiple of 63 they cross the row ends,
  // and the data is read as one stream, not rows. The last run is cut at the screen's end.
  std::string data;
  for (int k = 0; k * 63 < 64000; ++k) {
    data += char(0xFF);
    data += char(k % 256);
  }
  load(make_pcx(0, 0, 319, 199, data, palette_), 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(pixel(x, y), (y * 320 + x) / 63 % 256) << x << "," << y;
    }
  }
  for (int i = 0; i < 255; ++i) {
    const auto c = trailer_color(i);
    EXPECT_EQ(rgb(entry(i)), (Rgb{c[0] / 4, c[1] / 4, c[2] / 4})) << i;
  }
  EXPECT_EQ(rgb(entry(255)), (Rgb{63, 63, 63})) << "the trailer's last colour is not used";
  EXPECT_EQ(rgb(entry(0)), (Rgb{0, 63, 0})) << "0 and 255 divide to 0 and 63";
  EXPECT_EQ(rgb(entry(3)), (Rgb{0, 63, 27}));
}

TEST_F(EditorLoader, KeepingThePaletteStillMakes255White) {
  load(make_pcx(0, 0, 319, 199, std::string(64000 / 63 + 1, char(0xFF)) + "\x01", palette_), 1);
  expect_palette_untouched_but_white();
}

TEST_F(EditorLoader, SubWindowSetsExactlyItsSquare) {
  std::vector<std::uint8_t> square;
  for (int i = 0; i < 100; ++i) square.push_back(std::uint8_t(i));
  load(make_pcx(10, 20, 19, 29, runs_of_one(square), palette_));
  for (int y = 20; y <= 29; ++y) {
    for (int x = 10; x <= 19; ++x) EXPECT_EQ(pixel(x, y), (y - 20) * 10 + (x - 10));
  }
  expect_untouched_outside(10, 20, 19, 29);
}

TEST_F(EditorLoader, RowsEncodedByHand) {
  std::string data;
  for (const pcx_rows::Row& row : pcx_rows::kRows) data.append(row.bytes.begin(), row.bytes.end());
  load(make_pcx(10, 20, 10 + pcx_rows::kWidth - 1, 20 + pcx_rows::kHeight - 1, data, palette_));
  for (int y = 0; y < pcx_rows::kHeight; ++y) {
    const std::vector<std::uint8_t> want = pcx_rows::pixels(y);
    for (int x = 0; x < pcx_rows::kWidth; ++x) {
      ASSERT_EQ(pixel(10 + x, 20 + y), want[std::size_t(x)]) << "row " << y << " pixel " << x;
    }
  }
  expect_untouched_outside(10, 20, 10 + pcx_rows::kWidth - 1, 20 + pcx_rows::kHeight - 1);
}

TEST_F(EditorLoader, RunBytes) {
  // Window 0..99 on row 0 and on, so a byte sequence is read off row 0 directly.
  struct Case {
    std::string data;
    std::vector<int> want;  // row 0 from column 0; then untouched
  };
  const Case kCases[] = {
      {"\xC1\x05", {5}},
      {"\xBF", {0xBF}},
      {"\xC0\x09\x03", {3}},  // C0h paints nothing and takes 09h as its colour
      {"\xC3\xC7\x01", {0xC7, 0xC7, 0xC7, 1}},
      {std::string("\xC2\x00\x00", 3), {0, 0, 0}},
  };
  each_case(kCases, [&](const Case& c) {
    // The trailer follows at once; a full 100 x 1 window stops decoding inside it, so end the
    // data with a run that fills the rest of the window.
    const int rest = 100 - int(c.want.size());
    std::string data =
        c.data + char(0xC0 | 63) + char(0x44) + char(0xC0 | (rest - 63)) + char(0x44);
    load(make_pcx(0, 0, 99, 0, data, palette_));
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(pixel(int(i), 0), c.want[i]) << "case " << &c - kCases << " pixel " << i;
    }
    for (int x = int(c.want.size()); x < 100; ++x) EXPECT_EQ(pixel(x, 0), 0x44) << x;
    expect_untouched_outside(0, 0, 99, 0);
  });
}

TEST_F(EditorLoader, FF_PaintsSixtyThree) {
  load(make_pcx(0, 0, 319, 199, std::string("\xFF\x21\x01", 3), palette_));
  for (int x = 0; x < 63; ++x) EXPECT_EQ(pixel(x, 0), 0x21) << x;
  EXPECT_EQ(pixel(63, 0), 1);
  // Decoding goes on into the trailer: the marker byte 0Ch is the next pixel.
  EXPECT_EQ(pixel(64, 0), 0x0C);
}

TEST_F(EditorLoader, RunsWrapToTheLeftColumnOfTheNextRow) {
  // A 10-wide window; 15 pixels from the start of row 20 run on into row 21.
  load(make_pcx(10, 20, 19, 21, std::string("\xCF\x07\xC5\x08", 4), palette_));
  for (int x = 10; x <= 19; ++x) EXPECT_EQ(pixel(x, 20), 7);
  for (int x = 10; x <= 14; ++x) EXPECT_EQ(pixel(x, 21), 7);
  for (int x = 15; x <= 19; ++x) EXPECT_EQ(pixel(x, 21), 8);
  expect_untouched_outside(10, 20, 19, 21);
}

TEST_F(EditorLoader, ARunPastTheWindowIsCut) {
  // 4 x 2 window, a run of 20: eight pixels painted, nothing after the window.
  load(make_pcx(100, 100, 103, 101, std::string("\xD4\x09\xC5\x0A", 4), palette_));
  for (int y = 100; y <= 101; ++y)
    for (int x = 100; x <= 103; ++x) EXPECT_EQ(pixel(x, y), 9);
  expect_untouched_outside(100, 100, 103, 101);
}

TEST_F(EditorLoader, MarkerByteIsIgnored) {
  std::vector<std::uint8_t> square;
  for (int i = 0; i < 64; ++i) square.push_back(std::uint8_t(200 + i % 50));
  std::array<std::uint8_t, 65536> first{};
  each_case(std::array{0x0C, 0x00, 0xFF}, [&](const int marker) {
    load(make_pcx(0, 0, 7, 7, runs_of_one(square), palette_, std::uint8_t(marker)), 0);
    if (marker == 0x0C) first = m.vram;
    EXPECT_EQ(m.vram, first) << int(marker);
    EXPECT_EQ(rgb(entry(100)), (Rgb{25, 38, 29})) << int(marker);
  });
}

TEST_F(EditorLoader, WindowsOffTheScreenAreClipped) {
  struct Case {
    int left, top, right, bottom;
  };
  constexpr Case kCases[] = {{300, 190, 339, 209}, {-10, -5, 9, 4},   {0, 0, 399, 249},
                             {-400, -300, -1, -1}, {320, 0, 330, 10}, {100, 195, 109, 220}};
  each_case(kCases, [&](const Case& c) {
    // Pixel colour from its place, so a wrapped or shifted pixel shows.
    const int w = c.right - c.left + 1;
    const int h = c.bottom - c.top + 1;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(std::uint8_t((x * 5 + y * 11) % 191 + 1));
    // Every colour is below C0h, one byte a pixel: the largest window still fits in the most
    // bytes a picture may have.
    load(make_pcx(c.left, c.top, c.right, c.bottom, std::string(pixels.begin(), pixels.end()),
                  palette_));
    const int x1 = std::max(c.left, 0), x2 = std::min(c.right, 319);
    const int y1 = std::max(c.top, 0), y2 = std::min(c.bottom, 199);
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        ASSERT_EQ(pixel(x, y), ((x - c.left) * 5 + (y - c.top) * 11) % 191 + 1)
            << "window " << c.left << "," << c.top << " at " << x << "," << y;
      }
    }
    expect_untouched_outside(x1, y1, x2, y2);
  });
}

TEST_F(EditorLoader, ShortPixelDataDecodesTheTrailerAndStopsAtTheEnd) {
  // Every trailer byte below C0h, so each is one pixel: 10 data pixels, the marker, then
  // the 768 palette bytes, and the rest of the screen untouched.
  const std::string small_palette = trailer([](int i) {
    return std::array<int, 3>{i % 190, (i + 1) % 190, (i + 2) % 190};
  });
  load(make_pcx(0, 0, 319, 199, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", small_palette));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.vram[std::size_t(i)], i + 1);
  EXPECT_EQ(m.vram[10], 0x0C);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(m.vram[std::size_t(11 + i)], std::uint8_t(small_palette[std::size_t(i)])) << i;
  }
  for (std::size_t at = 779; at < m.vram.size(); ++at) ASSERT_EQ(m.vram[at], kUntouched) << at;
}

TEST_F(EditorLoader, TruncatedAndMissingFilesChangeNothingButEntry255) {
  const std::string whole = make_pcx(0, 0, 319, 199, std::string(64000 / 63 + 1, '\xFF'), palette_);
  std::vector<std::optional<std::string>> files;  // none: no file at all
  for (const std::size_t cut : {0, 10, 127, 128, 500, 896}) files.push_back(whole.substr(0, cut));
  // More than a 320 x 200 picture can take (128 + 2 x 64,000 + 769 bytes) is no picture either.
  files.push_back(make_pcx(0, 0, 319, 199, std::string(128001, '\x01'), palette_));
  files.push_back(std::nullopt);
  each_case(files, [&](const std::optional<std::string>& file) {
    if (file) {
      load(*file, 0);
    } else {
      tintbench::Background("no-such-picture.dat", 0);
    }
    expect_untouched_outside(0, 0, -1, -1);
    expect_palette_untouched_but_white();
  });
}

TEST_F(EditorLoader, SmallestWholeFileIsHeaderAndTrailer) {
  // 897 bytes: no pixel data, so decoding starts on the marker byte.
  load(make_pcx(0, 0, 319, 199, "", palette_), 0);
  EXPECT_EQ(m.vram[0], 0x0C);
  EXPECT_EQ(rgb(entry(1)), (Rgb{0, 63, 9}));
}

TEST_F(EditorLoader, LargestWholeFileIsEveryPixelARunOfOne) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 64000; ++i) pixels.push_back(std::uint8_t(i % 7 + 1));
  const std::string file = make_pcx(0, 0, 319, 199, runs_of_one(pixels), palette_);
  ASSERT_EQ(file.size(), 128u + 128000u + 769u);
  load(file, 0);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(m.vram[std::size_t(i)], i % 7 + 1) << i;
  EXPECT_EQ(rgb(entry(1)), (Rgb{0, 63, 9}));
}

TEST_F(EditorLoader, RunWithoutItsColourByteEndsDecoding) {
  // All trailer bytes are single pixels but the last, a run byte with no colour after it.
  std::string pal = trailer([](int i) { return std::array<int, 3>{i % 150, 1, 2}; });
  pal.back() = char(0xC5);
  load(make_pcx(0, 0, 319, 199, "", pal));
  EXPECT_EQ(m.vram[0], 0x0C);
  EXPECT_EQ(m.vram[767], 1);
  for (std::size_t at = 768; at < m.vram.size(); ++at) ASSERT_EQ(m.vram[at], kUntouched) << at;
}

}  // namespace
