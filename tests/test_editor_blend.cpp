#include <array>
#include <vector>

#include "machine/palette.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::color_of;
using editor_test::rgb;
using editor_test::Rgb;
using namespace tintbench;

class EditorBlend : public editor_test::EditorBench {
 protected:
  void SetUp() override {
    EditorBench::SetUp();
    for (int i = 0; i < 256; ++i) set_entry(i, {33, 44, 55});
  }
  // Colours A and B in the DAC and in their working copies, as after a command's refresh.
  void colours(int a, Rgb ca, int b, Rgb cb) {
    set_entry(a, color_of(ca));
    set_entry(b, color_of(cb));
    index_A = std::int16_t(a);
    index_B = std::int16_t(b);
    Update_Nums();
  }
  void expect_untouched_except(int first, int last) const {
    for (int i = 0; i < 256; ++i) {
      if (i < first || i > last) {
        EXPECT_EQ(rgb(entry(i)), (Rgb{33, 44, 55})) << "entry " << i;
      }
    }
  }
};

struct Written {
  int entry_no;
  Rgb color;
};

TEST_F(EditorBlend, WorkedExamples) {
  struct Example {
    int a;
    Rgb ca;
    int b;
    Rgb cb;
    std::vector<Written> want;
  };
  const Example kExamples[] = {
      {10,
       {0, 0, 0},
       14,
       {63, 32, 10},
       {{11, {15, 8, 2}}, {12, {31, 16, 5}}, {13, {47, 24, 7}}, {14, {63, 32, 10}}}},
      {100, {1, 2, 3}, 103, {6, 1, 63}, {{101, {2, 1, 23}}, {102, {4, 1, 43}}, {103, {5, 0, 63}}}},
      {20, {63, 0, 0}, 17, {0, 0, 63}, {{19, {42, 0, 21}}, {18, {21, 0, 42}}, {17, {0, 0, 63}}}},
  };
  each_case(kExamples, [&](const Example& ex) {
    colours(ex.a, ex.ca, ex.b, ex.cb);
    Blend_Em();
    for (const Written& w : ex.want) {
      EXPECT_EQ(rgb(entry(w.entry_no)), w.color) << "blend " << ex.a << " to " << ex.b;
    }
    EXPECT_EQ(rgb(entry(ex.a)), ex.ca) << "colour A's own entry is not written";
    expect_untouched_except(std::min(ex.a, ex.b), std::max(ex.a, ex.b));
    // The working copies are left for the refresh.
    EXPECT_EQ(rgb(color_A), ex.ca);
    EXPECT_EQ(rgb(color_B), ex.cb);
    EXPECT_EQ(rgb(color_temp), ex.want.back().color);
  });
}

TEST_F(EditorBlend, SameIndexWritesNothing) {
  each_case(std::array{0, 1, 77, 254}, [&](int i) {
    colours(i, {1, 2, 3}, i, {1, 2, 3});
    const auto serial = m.dac_serial;
    Blend_Em();
    EXPECT_EQ(m.dac_serial, serial) << i;
  });
}

TEST_F(EditorBlend, NeighboursWriteColourBExactly) {
  colours(60, {7, 50, 63}, 61, {0, 13, 1});
  Blend_Em();
  EXPECT_EQ(rgb(entry(61)), (Rgb{0, 13, 1}));
  EXPECT_EQ(rgb(entry(60)), (Rgb{7, 50, 63}));
  expect_untouched_except(60, 61);
}

TEST_F(EditorBlend, BlackToWhiteOverTenEntriesEndsOneLow) {
  colours(30, {0, 0, 0}, 40, {63, 63, 63});
  Blend_Em();
  const int kWant[] = {6, 12, 18, 25, 31, 37, 44, 50, 56, 62};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(rgb(entry(31 + k)), (Rgb{kWant[k], kWant[k], kWant[k]})) << 31 + k;
  }
  Update_Nums();
  EXPECT_EQ(rgb(color_B), (Rgb{62, 62, 62}));
}

TEST_F(EditorBlend, RunningValueJustBelowZeroTruncatesToZero) {
  colours(50, {1, 0, 0}, 53, {0, 0, 0});
  Blend_Em();
  for (int i = 51; i <= 53; ++i) EXPECT_EQ(rgb(entry(i)), (Rgb{0, 0, 0})) << i;
}

TEST_F(EditorBlend, NoColourAStartsFromEntryZero) {
  colours(0, {10, 0, 63}, 200, {10, 50, 0});
  Blend_Em();
  EXPECT_EQ(rgb(entry(0)), (Rgb{10, 0, 63}));
  EXPECT_EQ(rgb(entry(100)), (Rgb{10, 25, 31}));  // green in exact quarters
  EXPECT_EQ(rgb(entry(200)), (Rgb{10, 50, 0}));
  EXPECT_EQ(entry(1).red, 10);
  expect_untouched_except(0, 200);
}

TEST_F(EditorBlend, NoColourBRunsDownThroughEntryZero) {
  colours(120, {60, 60, 60}, 0, {0, 0, 0});
  Blend_Em();
  for (int i = 0; i < 120; ++i) EXPECT_NE(rgb(entry(i)), (Rgb{33, 44, 55})) << i;
  EXPECT_EQ(rgb(entry(0)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(entry(119)), (Rgb{59, 59, 59}));  // 60 - 0.5
  expect_untouched_except(0, 120);
}

TEST_F(EditorBlend, LongestBlendMatchesSinglePrecisionRunningSum) {
  // An independent reckoning: volatile floats force a rounding to single precision at every
  // step, whatever the compiler would otherwise keep in a register.
  colours(0, {63, 0, 17}, 254, {0, 63, 40});
  Blend_Em();
  const int start[3] = {63, 0, 17};
  const int end[3] = {0, 63, 40};
  for (int ch = 0; ch < 3; ++ch) {
    volatile float step = float(end[ch] - start[ch]);
    step = step / 254.0f;
    volatile float value = float(start[ch]);
    for (int i = 1; i <= 254; ++i) {
      value = value + step;
      const int want = int(value);
      ASSERT_EQ(rgb(entry(i))[std::size_t(ch)], want) << "entry " << i << " channel " << ch;
    }
  }
  EXPECT_EQ(rgb(entry(255)), (Rgb{33, 44, 55}));
}

}  // namespace
