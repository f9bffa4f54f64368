#pragma once
// The frames of a picture's colours changing, as an animation file holds them: what the GIF and
// the animated PNG of a picture share. Each frame gives the colours the picture is shown in for
// a number of centiseconds and the box of pixels whose colour changed since the frame before.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/picture.h"
#include "formats/png_out.h"
#include "machine/rgb.h"

namespace vga {

struct PictureGifFrame {
  std::array<RGB_color, 256> colours{};
  std::int64_t duration_cs = 0;
};

// Browsers show a GIF frame of 0 or 1 centisecond for 10: no frame of an animation is shorter
// than this, so that it plays at the pace it was made at everywhere.
inline constexpr std::int64_t kShortestFrame_cs = 2;

// Pixels left..right of rows top..bottom, both ends included; empty when right < left.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  void add(const Box& other);
};

struct CycleFrame {
  Rgb8Palette shown{};
  std::int64_t duration_cs = 0;
  Box box;  // the first frame: the whole picture
};

struct CycleFrames {
  std::vector<CycleFrame> frames;
  // Steps the colours took that were shorter than kShortestFrame_cs, shown with the step after
  // them (the last one with the step before it).
  int merged_steps = 0;
};

// `frames` made what an animation holds: frames of no length left out, a frame that shows the
// picture as the one before it did lengthening that one, short steps merged, each frame boxed.
// The lengths add up to the same total.
CycleFrames cycle_frames(const Picture& picture, std::span<const PictureGifFrame> frames);

}  // namespace vga
