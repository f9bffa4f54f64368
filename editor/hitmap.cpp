// The panel hit map: which of the 30 panel buttons lies under a screen point.
#include "editor/tintbench.h"

namespace tintbench {

namespace {

constexpr bool In(std::int16_t v, std::int16_t low, std::int16_t high) {
  return v >= low && v <= high;
}

}  // namespace

std::int16_t CheckButtons(std::int16_t x, std::int16_t y) {
  std::int16_t pressed = 0;
  if (In(y, 34, 42)) {
    if (In(x, 50, 90)) pressed = 1;
    if (In(x, 95, 150)) pressed = 2;
    if (In(x, 170, 210)) pressed = 12;
    if (In(x, 215, 270)) pressed = 13;
  }
  if (In(y, 47, 55)) {
    if (In(x, 50, 90)) pressed = 3;
    if (In(x, 95, 150)) pressed = 4;
    if (In(x, 170, 210)) pressed = 14;
    if (In(x, 215, 270)) pressed = 15;
  }
  if (In(y, 73, 83)) {
    if (In(x, 95, 110)) pressed = 5;
    if (In(x, 115, 130)) pressed = 6;
    if (In(x, 135, 150)) pressed = 7;
    if (In(x, 215, 230)) pressed = 16;
    if (In(x, 235, 250)) pressed = 17;
    if (In(x, 255, 270)) pressed = 18;
  }
  if (In(x, 98, 117)) {
    if (In(y, 88, 98)) pressed = 8;
    if (In(y, 103, 113)) pressed = 10;
  }
  if (In(x, 128, 148)) {
    if (In(y, 88, 98)) pressed = 9;
    if (In(y, 103, 113)) pressed = 11;
  }
  if (In(x, 218, 237)) {
    if (In(y, 88, 98)) pressed = 19;
    if (In(y, 103, 113)) pressed = 21;
  }
  if (In(x, 248, 268)) {
    if (In(y, 88, 98)) pressed = 20;
    if (In(y, 103, 113)) pressed = 22;
  }
  if (In(y, 120, 130)) {
    if (In(x, 59, 148)) pressed = 23;
    if (In(x, 158, 260)) pressed = 24;
  }
  if (In(x, 32, 285) && In(y, 143, 173)) pressed = 25;
  if (In(y, 180, 190)) {
    if (In(x, 47, 84)) pressed = 26;
    if (In(x, 95, 131)) pressed = 27;
    if (In(x, 142, 183)) pressed = 28;
    if (In(x, 194, 227)) pressed = 29;
    if (In(x, 238, 270)) pressed = 30;
  }
  return pressed;
}

}  // namespace tintbench
