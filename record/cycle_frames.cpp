#include "record/cycle_frames.h"

#include <algorithm>

namespace vga {
namespace {

// Where each index stands in the picture: a frame redraws the boxes of the indexes whose
// colour changed, found without going over the pixels again.
std::array<Box, 256> boxes_of(const Picture& picture) {
  std::array<Box, 256> boxes{};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) boxes[picture.at(x, y)].add({x, y, x, y});
  }
  return boxes;
}

bool shown_alike(const CycleFrame& x, const CycleFrame& y, const std::array<Box, 256>& boxes) {
  for (std::size_t i = 0; i < 256; ++i) {
    if (!boxes[i].empty() && x.shown[i] != y.shown[i]) return false;
  }
  return true;
}

// Frames that show the picture alike (in the colours of the indexes it has) made one.
void join_alike(std::vector<CycleFrame>& frames, const std::array<Box, 256>& boxes) {
  std::vector<CycleFrame> joined;
  for (const CycleFrame& f : frames) {
    if (!joined.empty() && shown_alike(joined.back(), f, boxes)) {
      joined.back().duration_cs += f.duration_cs;
    } else {
      joined.push_back(f);
    }
  }
  frames = std::move(joined);
}

// A frame too short to show gives its time to the frame after it, which then starts where it
// started; the last gives its time to the one before it.
int merge_short(std::vector<CycleFrame>& frames) {
  int merged = 0;
  for (std::size_t i = 0; i < frames.size();) {
    if (frames[i].duration_cs >= kShortestFrame_cs || frames.size() == 1) {
      ++i;
      continue;
    }
    ++merged;
    if (i + 1 < frames.size()) {
      frames[i + 1].duration_cs += frames[i].duration_cs;
    } else {
      frames[i - 1].duration_cs += frames[i].duration_cs;
    }
    frames.erase(frames.begin() + std::ptrdiff_t(i));
  }
  return merged;
}

}  // namespace

void Box::add(const Box& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

CycleFrames cycle_frames(const Picture& picture, std::span<const PictureGifFrame> frames) {
  CycleFrames out;
  for (const PictureGifFrame& f : frames) {
    if (f.duration_cs > 0) out.frames.push_back({shown_palette(f.colours), f.duration_cs, {}});
  }
  const std::array<Box, 256> boxes = boxes_of(picture);
  join_alike(out.frames, boxes);
  out.merged_steps = merge_short(out.frames);
  join_alike(out.frames, boxes);
  for (std::size_t f = 0; f < out.frames.size(); ++f) {
    CycleFrame& frame = out.frames[f];
    if (f == 0) {
      frame.box = {0, 0, picture.width - 1, picture.height - 1};
      continue;
    }
    for (std::size_t i = 0; i < 256; ++i) {
      if (frame.shown[i] != out.frames[f - 1].shown[i]) frame.box.add(boxes[i]);
    }
  }
  return out;
}

}  // namespace vga
