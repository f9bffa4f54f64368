#pragma once
// The host's own scaler: the shown frame into a 32-bit pixel buffer at a layout's place, whole
// multiples by nearest neighbour and the last fraction linear, the same picture as a GPU's two
// steps (nearest into a whole-number target, then linear onto the window).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/core/frame.h"
#include "hosts/core/layout.h"
#include "hosts/core/shown_frame.h"

namespace vga {

// Mixes two pixels of four 8-bit channels, `weight_q` 256ths of q, whatever their order.
std::uint32_t mix_pixels(std::uint32_t p, std::uint32_t q, std::uint32_t weight_q);
// The same for whole rows: `pixels` of `upper` and `lower` mixed into `out`.
void mix_rows(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
              std::size_t pixels, std::uint32_t weight_lower);
// As mix_rows, by `lanes`, which the processor must have.
void mix_rows_with(ConversionLanes lanes, std::uint32_t* out, const std::uint32_t* upper,
                   const std::uint32_t* lower, std::size_t pixels, std::uint32_t weight_lower);

// Row `row` of 32-bit pixels sampled by `taps` into `out`, one pixel a tap: tap x mixes pixels
// a and b of the row as mix_pixels does. Pixels past those the taps name make it quicker (the
// widest lanes read 32 at a time); they count for nothing.
void mix_taps(std::span<const std::uint32_t> row, std::span<const Tap> taps, std::uint32_t* out);
// As mix_taps, by `lanes`, which the processor must have.
void mix_taps_with(ConversionLanes lanes, std::span<const std::uint32_t> row,
                   std::span<const Tap> taps, std::uint32_t* out);

// Makes the `w` x `h` buffer of 32-bit pixels at `pixels`, rows `pitch` bytes apart, `margin`
// everywhere outside `inside`, which is left as it is.
void fill_margin(std::uint8_t* pixels, std::ptrdiff_t pitch, int w, int h, const Rect& inside,
                 std::uint32_t margin);
// The `width` indexes at `row` through `lut` into `out`, each `times` over side by side.
void convert_row_times(const std::uint8_t* row, std::size_t width, const ColourLut& lut, int times,
                       std::uint32_t* out);
// Whether `taps` across `width` source pixels are each pixel `times` over, nothing mixed.
bool whole_taps(const std::vector<Tap>& taps, int width, int times);

class Scaler {
 public:
  // Draws `frame` into the buffer whose top-left pixel is at `pixels`, rows `pitch` bytes
  // apart, `w` x `h` pixels, at the place `layout` gives; with `frame.whole` or a new layout the
  // margins are made black too. Returns whether the margins were drawn (the whole buffer).
  bool draw(const ShownFrame& frame, const Layout& layout, std::uint8_t* pixels,
            std::ptrdiff_t pitch, int w, int h);
  void forget() { layout_ = Layout{{0, 0, 0, 0}, 0, 0}; }

 private:
  const std::uint32_t* stretched(const ShownFrame& frame, int row, int keep);

  Layout layout_{{0, 0, 0, 0}, 0, 0};
  std::vector<Tap> column_taps_;
  std::vector<Tap> row_taps_;
  std::array<std::vector<std::uint32_t>, 2> stretched_;
  std::array<int, 2> stretched_row_{-1, -1};
  std::array<std::uint32_t, kScreenWidth> row_pixels_{};
};

}  // namespace vga
