// The panel hit map: which of the 30 panel buttons lies under a screen point.
#include "editor/panel.h"
#include "editor/tintbench.h"

namespace tintbench {

namespace {

constexpr bool In(std::int16_t v, std::int16_t low, std::int16_t high) {
  return v >= low && v <= high;
}

}  // namespace

std::int16_t CheckButtons(std::int16_t x, std::int16_t y) {
  std::int16_t pressed = kNoButton;
  for (const PanelButton& button : kPanelButtons) {
    if (In(x, button.x0, button.x1) && In(y, button.y0, button.y1)) pressed = button.code;
  }
  return pressed;
}

}  // namespace tintbench
