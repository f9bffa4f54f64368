#pragma once
// An 8-bit indexed picture to draw screen images on, and one-bit masks for text and icons.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tools {

class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }
  std::uint8_t at(int x, int y) const;

  // Everything off the canvas is clipped; rectangles include both corners.
  void plot(int x, int y, std::uint8_t colour);
  void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t colour);
  void frame_rect(int x0, int y0, int x1, int y1, std::uint8_t colour);
  void hline(int x0, int x1, int y, std::uint8_t colour) { fill_rect(x0, y, x1, y, colour); }
  void vline(int x, int y0, int y1, std::uint8_t colour) { fill_rect(x, y0, x, y1, colour); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

class Mask {
 public:
  Mask(int width, int height)
      : width_(width), height_(height), bits_(std::size_t(width * height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool at(int x, int y) const;
  void set(int x, int y);
  Mask scaled(int factor) const;

 private:
  int width_;
  int height_;
  std::vector<bool> bits_;
};

// Set pixels in `ink`; with `outline` >= 0 also every clear pixel that touches a set one, even
// diagonally, in that colour, so the shape stays readable on a face of any colour.
void stamp(Canvas& canvas, const Mask& mask, int x, int y, std::uint8_t ink, int outline = -1);
// Centres the mask's box in the rectangle (x0, y0)-(x1, y1).
void stamp_centred(Canvas& canvas, const Mask& mask, int x0, int y0, int x1, int y1,
                   std::uint8_t ink, int outline = -1);

// Text in the console font, cropped to its ink: monospaced, 8 columns a character.
Mask text8(std::string_view text, int scale = 1);

}  // namespace tools
