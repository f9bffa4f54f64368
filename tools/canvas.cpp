#include "tools/canvas.h"

#include <algorithm>
#include <stdexcept>

#include "font/font8x8.h"

namespace tools {

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height), pixels_(std::size_t(width * height), fill) {}

std::uint8_t Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("Canvas::at");
  return pixels_[std::size_t(y * width_ + x)];
}

void Canvas::plot(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[std::size_t(y * width_ + x)] = colour;
}

void Canvas::fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
    for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
      pixels_[std::size_t(y * width_ + x)] = colour;
    }
  }
}

void Canvas::frame_rect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  hline(x0, x1, y0, colour);
  hline(x0, x1, y1, colour);
  vline(x0, y0, y1, colour);
  vline(x1, y0, y1, colour);
}

bool Mask::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return bits_[std::size_t(y * width_ + x)];
}

void Mask::set(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[std::size_t(y * width_ + x)] = true;
}

Mask Mask::scaled(int factor) const {
  Mask out(width_ * factor, height_ * factor);
  for (int y = 0; y < out.height_; ++y) {
    for (int x = 0; x < out.width_; ++x) {
      if (at(x / factor, y / factor)) out.set(x, y);
    }
  }
  return out;
}

namespace {

bool touches_ink(const Mask& mask, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (mask.at(x + dx, y + dy)) return true;
    }
  }
  return false;
}

}  // namespace

void stamp(Canvas& canvas, const Mask& mask, int x, int y, std::uint8_t ink, int outline) {
  for (int my = -1; my <= mask.height(); ++my) {
    for (int mx = -1; mx <= mask.width(); ++mx) {
      if (mask.at(mx, my)) {
        canvas.plot(x + mx, y + my, ink);
      } else if (outline >= 0 && touches_ink(mask, mx, my)) {
        canvas.plot(x + mx, y + my, std::uint8_t(outline));
      }
    }
  }
}

void stamp_centred(Canvas& canvas, const Mask& mask, int x0, int y0, int x1, int y1,
                   std::uint8_t ink, int outline) {
  const int x = x0 + (x1 - x0 + 1 - mask.width()) / 2;
  const int y = y0 + (y1 - y0 + 1 - mask.height()) / 2;
  stamp(canvas, mask, x, y, ink, outline);
}

Mask text8(std::string_view text, int scale) {
  Mask full(int(text.size()) * 8, 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    if (code < vga::kFontFirst || code > vga::kFontLast) {
      throw std::invalid_argument("no glyph for a character");
    }
    const auto& glyph = vga::kFont8x8[std::size_t(code - vga::kFontFirst)];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (glyph[std::size_t(row)] & (0x80 >> col)) full.set(int(i) * 8 + col, row);
      }
    }
  }
  // Crop the sides to the ink but keep the rows of the cap height, so that lines of lowercase
  // and of capitals share one baseline.
  int left = full.width(), right = -1, bottom = 6;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < full.width(); ++x) {
      if (!full.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Mask(0, 0);
  Mask cropped(right - left + 1, bottom + 1);
  for (int y = 0; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (full.at(x, y)) cropped.set(x - left, y);
    }
  }
  return scale == 1 ? cropped : cropped.scaled(scale);
}

}  // namespace tools
