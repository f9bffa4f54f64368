// The gradient blend from colour A to colour B. The exact bytes written, colour B's own entry
// included, follow from single-precision arithmetic with a running sum and truncation, so
// this file must be built without contraction or excess precision.
#include <cfloat>
#include <cstdlib>

#include "editor/tintbench.h"
#include "machine/palette.h"
#include "machine/vga.h"

static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round to float at every step");

namespace tintbench {

namespace {

std::uint8_t Truncate(float value) {
  return std::uint8_t(static_cast<int>(value) & 0xFF);
}

}  // namespace

void Blend_Em() {
  std::int16_t t_index = index_A;
  float t_red = color_A.red;
  float t_green = color_A.green;
  float t_blue = color_A.blue;
  const auto spread = std::int16_t(std::abs(index_A - index_B));
  if (spread == 0) return;
  const float r_step = float(color_B.red - color_A.red) / float(spread);
  const float g_step = float(color_B.green - color_A.green) / float(spread);
  const float b_step = float(color_B.blue - color_A.blue) / float(spread);
  for (float count = 0.0f; float(spread - 1) >= count; count += 1.0f) {
    t_index = std::int16_t(index_A < index_B ? t_index + 1 : t_index - 1);
    t_red += r_step;
    t_green += g_step;
    t_blue += b_step;
    color_temp = {Truncate(t_red), Truncate(t_green), Truncate(t_blue)};
    Set_Palette_Register(t_index, &color_temp);
  }
}

}  // namespace tintbench
