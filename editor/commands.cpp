// The colour commands of the panel: black, invert, white, copy, channel choice, steps, clear,
// and the hand-over of blend, file, help and quit.
#include "editor/tintbench.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {

namespace {

std::uint8_t* Channel_Of(RGB_color& work, std::int16_t channel) {
  switch (channel) {
    case 1:
      return &work.red;
    case 2:
      return &work.green;
    case 3:
      return &work.blue;
    default:
      return nullptr;
  }
}

// `step` is the command's place in its 2 x 2 block: 0 +1, 1 +5, 2 -1, 3 -5.
void Step_Channel(RGB_color& work, std::int16_t channel, int step) {
  std::uint8_t* value = Channel_Of(work, channel);
  if (!value) return;
  switch (step) {
    case 0:
      if (*value <= 62) *value = std::uint8_t(*value + 1);
      break;
    case 1:
      *value = *value <= 58 ? std::uint8_t(*value + 5) : std::uint8_t(63);
      break;
    case 2:
      if (*value >= 1) *value = std::uint8_t(*value - 1);
      break;
    default:
      *value = *value >= 5 ? std::uint8_t(*value - 5) : std::uint8_t(0);
      break;
  }
}

// One of codes 1..11 on one colour; colour B's codes arrive here less 11.
void Color_Command(std::int16_t code, std::int16_t index, std::int16_t& channel, RGB_color& work,
                   std::int16_t other_index, const RGB_color& other) {
  switch (code) {
    case 1:
      if (index != 0) Set_Palette_Register(index, &color_black);
      break;
    case 2:
      if (index == 0) break;
      work = {std::uint8_t(63 - work.red), std::uint8_t(63 - work.green),
              std::uint8_t(63 - work.blue)};
      Set_Palette_Register(index, &work);
      break;
    case 3:
      if (index != 0) Set_Palette_Register(index, &color_white);
      break;
    case 4:
      if (other_index == 0) break;
      work = other;
      Set_Palette_Register(index, &work);
      break;
    case 5:
    case 6:
    case 7:
      channel = std::int16_t(code - 4);
      break;
    default:  // 8..11, the steps: no condition, the entry is rewritten even when unchanged
      Step_Channel(work, channel, code - 8);
      Set_Palette_Register(index, &work);
      break;
  }
}

}  // namespace

void Clear_Palette() {
  for (std::int16_t index = 1; index <= 254; ++index) Set_Palette_Register(index, &color_black);
}

void DoButton(std::int16_t button_pressed) {
  vga::delay_ms(200);
  if (button_pressed >= 1 && button_pressed <= 11) {
    Color_Command(button_pressed, index_A, channel_A, color_A, index_B, color_B);
    return;
  }
  if (button_pressed >= 12 && button_pressed <= 22) {
    Color_Command(std::int16_t(button_pressed - 11), index_B, channel_B, color_B, index_A, color_A);
    return;
  }
  switch (button_pressed) {
    case 23:
      Blend_Em();
      break;
    case 26:
      Load_From_File();
      break;
    case 27:
      Save_To_File();
      break;
    case 28:
      Clear_Palette();
      break;
    case 29:
      Help_Me();
      break;
    case 30:
      Quit_Now();
      break;
    default:
      break;
  }
}

}  // namespace tintbench
