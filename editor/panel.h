#pragma once
// The panel's 30 buttons: where each lies on the screen, what it says and how it looks. The
// hit map reads it, mkscreens draws the panel picture from it, and the tests click on it.
// Only the standard library, so that the generators can include it without the editor.
#include <cstdint>
#include <string_view>

namespace tintbench {

enum class ButtonFace {
  plain,  // white outline and label on black
  white,  // black label on a white face
  none,   // nothing in the picture: the editor paints it (the strip)
};

// The buttons' codes, as CheckButtons gives them for a point; 0 is no button. Colour A's
// eleven come first, then colour B's in the same order.
enum ButtonCode : std::int16_t {
  kNoButton = 0,
  kBlackA,
  kInvertA,
  kWhiteA,
  kCopyBToA,
  kRedA,
  kGreenA,
  kBlueA,
  kUpOneA,
  kUpFiveA,
  kDownOneA,
  kDownFiveA,
  kBlackB,
  kInvertB,
  kWhiteB,
  kCopyAToB,
  kRedB,
  kGreenB,
  kBlueB,
  kUpOneB,
  kUpFiveB,
  kDownOneB,
  kDownFiveB,
  kBlend,
  kRotate,
  kStrip,
  kLoad,
  kSave,
  kClear,
  kHelp,
  kQuit,
};
// A button of colour B less this is the same button of colour A.
inline constexpr std::int16_t kColourBOffset = kBlackB - kBlackA;

struct PanelButton {
  std::int16_t code;            // what CheckButtons gives for a point on it
  std::int16_t x0, x1, y0, y1;  // inclusive, in screen pixels
  std::string_view label;
  ButtonFace face = ButtonFace::plain;
};

// In code order. Colour B's buttons are colour A's 120 columns to the right.
inline constexpr PanelButton kPanelButtons[] = {
    {kBlackA, 50, 90, 34, 42, "BLACK"},
    {kInvertA, 95, 150, 34, 42, "INVERT"},
    {kWhiteA, 50, 90, 47, 55, "WHITE", ButtonFace::white},
    {kCopyBToA, 95, 150, 47, 55, "COPY B>A"},
    {kRedA, 95, 110, 73, 83, "R"},
    {kGreenA, 115, 130, 73, 83, "G"},
    {kBlueA, 135, 150, 73, 83, "B"},
    {kUpOneA, 98, 117, 88, 98, "+1"},
    {kUpFiveA, 128, 148, 88, 98, "+5"},
    {kDownOneA, 98, 117, 103, 113, "-1"},
    {kDownFiveA, 128, 148, 103, 113, "-5"},
    {kBlackB, 170, 210, 34, 42, "BLACK"},
    {kInvertB, 215, 270, 34, 42, "INVERT"},
    {kWhiteB, 170, 210, 47, 55, "WHITE", ButtonFace::white},
    {kCopyAToB, 215, 270, 47, 55, "COPY A>B"},
    {kRedB, 215, 230, 73, 83, "R"},
    {kGreenB, 235, 250, 73, 83, "G"},
    {kBlueB, 255, 270, 73, 83, "B"},
    {kUpOneB, 218, 237, 88, 98, "+1"},
    {kUpFiveB, 248, 268, 88, 98, "+5"},
    {kDownOneB, 218, 237, 103, 113, "-1"},
    {kDownFiveB, 248, 268, 103, 113, "-5"},
    {kBlend, 59, 148, 120, 130, "BLEND A TO B"},
    {kRotate, 158, 260, 120, 130, "<< ROTATE <<"},
    {kStrip, 32, 285, 143, 173, "", ButtonFace::none},
    {kLoad, 47, 84, 180, 190, "LOAD"},
    {kSave, 95, 131, 180, 190, "SAVE"},
    {kClear, 142, 183, 180, 190, "CLEAR"},
    {kHelp, 194, 227, 180, 190, "HELP"},
    {kQuit, 238, 270, 180, 190, "QUIT"},
};

constexpr const PanelButton& panel_button(int code) {
  return kPanelButtons[code - 1];
}

// A rectangle of the screen the editor paints in the entries it shows, edges inclusive.
struct PanelArea {
  std::int16_t x0, x1, y0, y1;
};

// The colour boxes of A and B, each painted in its entry; the frame round them is the picture's.
inline constexpr PanelArea kColourBoxA = {50, 90, 73, 113};
inline constexpr PanelArea kColourBoxB = {170, 210, 73, 113};

struct PanelPoint {
  int x, y;
};

// The middle pixel of button `code`: where the tests click it.
constexpr PanelPoint button_middle(int code) {
  const PanelButton& b = panel_button(code);
  return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

namespace panel_checks {

constexpr bool in_code_order() {
  int code = kBlackA;
  for (const PanelButton& b : kPanelButtons) {
    if (b.code != code++) return false;
  }
  return code == kQuit + 1;
}

// No point lies on two buttons, so the order the hit map tries them in does not matter.
constexpr bool disjoint() {
  for (const PanelButton& a : kPanelButtons) {
    for (const PanelButton& b : kPanelButtons) {
      if (&a != &b && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1) return false;
    }
  }
  return true;
}

constexpr bool b_is_a_moved_right() {
  for (int code = kBlackA; code <= kDownFiveA; ++code) {
    const PanelButton& a = panel_button(code);
    const PanelButton& b = panel_button(code + kColourBOffset);
    if (b.x0 != a.x0 + 120 || b.x1 != a.x1 + 120 || b.y0 != a.y0 || b.y1 != a.y1) return false;
  }
  return true;
}

static_assert(in_code_order());
static_assert(disjoint());
static_assert(b_is_a_moved_right());

}  // namespace panel_checks

}  // namespace tintbench
