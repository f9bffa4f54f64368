// The colour commands of the panel: black, invert, white, copy, channel choice, steps, clear,
// and the hand-over of blend, file, help and quit.
#include "editor/panel.h"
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

// `step` is one of colour A's step buttons: +1, +5, -1, -5.
void Step_Channel(RGB_color& work, std::int16_t channel, std::int16_t step) {
  std::uint8_t* value = Channel_Of(work, channel);
  if (!value) return;
  switch (step) {
    case kUpOneA:
      if (*value <= 62) *value = std::uint8_t(*value + 1);
      break;
    case kUpFiveA:
      *value = *value <= 58 ? std::uint8_t(*value + 5) : std::uint8_t(63);
      break;
    case kDownOneA:
      if (*value >= 1) *value = std::uint8_t(*value - 1);
      break;
    default:
      *value = *value >= 5 ? std::uint8_t(*value - 5) : std::uint8_t(0);
      break;
  }
}

// One of colour A's buttons on one colour; colour B's codes arrive here less kColourBOffset.
void Color_Command(std::int16_t code, std::int16_t index, std::int16_t& channel, RGB_color& work,
                   std::int16_t other_index, const RGB_color& other) {
  switch (code) {
    case kBlackA:
      if (index != 0) Set_Palette_Register(index, &color_black);
      break;
    case kInvertA:
      if (index == 0) break;
      work = {std::uint8_t(63 - work.red), std::uint8_t(63 - work.green),
              std::uint8_t(63 - work.blue)};
      Set_Palette_Register(index, &work);
      break;
    case kWhiteA:
      if (index != 0) Set_Palette_Register(index, &color_white);
      break;
    case kCopyBToA:
      if (other_index == 0) break;
      work = other;
      Set_Palette_Register(index, &work);
      break;
    case kRedA:
    case kGreenA:
    case kBlueA:
      channel = std::int16_t(code - kRedA + 1);  // 1 red, 2 green, 3 blue
      break;
    default:  // the steps: no condition, the entry is rewritten even when unchanged
      Step_Channel(work, channel, code);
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
  if (button_pressed >= kBlackA && button_pressed <= kDownFiveA) {
    Color_Command(button_pressed, index_A, channel_A, color_A, index_B, color_B);
    return;
  }
  if (button_pressed >= kBlackB && button_pressed <= kDownFiveB) {
    Color_Command(std::int16_t(button_pressed - kColourBOffset), index_B, channel_B, color_B,
                  index_A, color_A);
    return;
  }
  switch (button_pressed) {
    case kBlend:
      Blend_Em();
      break;
    case kLoad:
      Load_From_File();
      break;
    case kSave:
      Save_To_File();
      break;
    case kClear:
      Clear_Palette();
      break;
    case kHelp:
      Help_Me();
      break;
    case kQuit:
      Quit_Now();
      break;
    default:
      break;
  }
}

}  // namespace tintbench
