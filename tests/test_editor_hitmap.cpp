#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "editor/tintbench.h"

namespace {

struct Rect {
  int code, x1, x2, y1, y2;
};

// The panel buttons, inclusive bounds, measured by hand on the drawn panel. Kept apart from
// editor/panel.h on purpose: the hit map and the picture both read that table, so a wrong entry
// there would agree with itself everywhere but here.
constexpr Rect kButtons[] = {
    {1, 50, 90, 34, 42},      {2, 95, 150, 34, 42},     {3, 50, 90, 47, 55},
    {4, 95, 150, 47, 55},     {5, 95, 110, 73, 83},     {6, 115, 130, 73, 83},
    {7, 135, 150, 73, 83},    {8, 98, 117, 88, 98},     {9, 128, 148, 88, 98},
    {10, 98, 117, 103, 113},  {11, 128, 148, 103, 113}, {12, 170, 210, 34, 42},
    {13, 215, 270, 34, 42},   {14, 170, 210, 47, 55},   {15, 215, 270, 47, 55},
    {16, 215, 230, 73, 83},   {17, 235, 250, 73, 83},   {18, 255, 270, 73, 83},
    {19, 218, 237, 88, 98},   {20, 248, 268, 88, 98},   {21, 218, 237, 103, 113},
    {22, 248, 268, 103, 113}, {23, 59, 148, 120, 130},  {24, 158, 260, 120, 130},
    {25, 32, 285, 143, 173},  {26, 47, 84, 180, 190},   {27, 95, 131, 180, 190},
    {28, 142, 183, 180, 190}, {29, 194, 227, 180, 190}, {30, 238, 270, 180, 190}};

int reference_code(int x, int y) {
  int found = 0;
  for (const Rect& r : kButtons) {
    if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) {
      EXPECT_EQ(found, 0) << "reference rectangles overlap at " << x << "," << y;
      found = r.code;
    }
  }
  return found;
}

TEST(EditorHitMap, ReferenceTableHasTheLayoutOfThePanel) {
  // Guards the transcription: colour B's buttons are colour A's moved 120 columns right.
  for (int n = 1; n <= 11; ++n) {
    const Rect& a = kButtons[n - 1];
    const Rect& b = kButtons[n + 10];
    ASSERT_EQ(a.code, n);
    ASSERT_EQ(b.code, n + 11);
    EXPECT_EQ(b.x1, a.x1 + 120) << n;
    EXPECT_EQ(b.x2, a.x2 + 120) << n;
    EXPECT_EQ(b.y1, a.y1) << n;
    EXPECT_EQ(b.y2, a.y2) << n;
  }
}

TEST(EditorHitMap, NamedEdges) {
  struct Case {
    int x, y, code;
  };
  constexpr Case kCases[] = {{50, 34, 1},   {90, 42, 1},   {49, 34, 0},         {91, 34, 0},
                             {50, 43, 0},   {32, 143, 25}, {285, 173, 25},      {31, 143, 0},
                             {286, 173, 0}, {100, 174, 0}, {270, 190, 30},      {271, 190, 0},
                             {95, 73, 5},   {111, 73, 0},  {115, 83, 6},        {117, 98, 8},
                             {118, 98, 0},  {117, 99, 0},  {-1, 34, 0},         {50, -1, 0},
                             {320, 100, 0}, {100, 200, 0}, {-32768, -32768, 0}, {32767, 32767, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(tintbench::CheckButtons(std::int16_t(c.x), std::int16_t(c.y)), c.code)
        << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(EditorHitMap, EveryPointAgreesWithTheRectangleTable) {
  // The whole screen and a margin around it: every corner, every pixel just outside a side,
  // every gap between buttons.
  int mismatches = 0;
  for (int y = -20; y < 220; ++y) {
    for (int x = -20; x < 340; ++x) {
      const int want = reference_code(x, y);
      const int got = tintbench::CheckButtons(std::int16_t(x), std::int16_t(y));
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << "(" << x << ", " << y << "): got " << got << ", want " << want;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(EditorHitMap, FarOffScreenIsNoButton) {
  for (int v : {SHRT_MIN, SHRT_MIN + 1, -1000, 1000, SHRT_MAX}) {
    for (int w : {0, 40, 150, 185}) {
      EXPECT_EQ(tintbench::CheckButtons(std::int16_t(v), std::int16_t(w)), 0) << v << "," << w;
      EXPECT_EQ(tintbench::CheckButtons(std::int16_t(w), std::int16_t(v)), 0) << w << "," << v;
    }
  }
}

}  // namespace
