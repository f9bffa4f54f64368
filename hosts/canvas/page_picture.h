#pragma once
// The user's picture on the page's second canvas, beside the screen or below it, through the
// live colour table as the desktop's picture window shows it: its colour cycling turned by real
// time, stopped and started from the page, and a click on it the same eyedropper, which picks
// the entry under the pointer as the program's strip would.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats/picture.h"
#include "hosts/core/frame.h"
#include "hosts/core/frame_keeper.h"
#include "hosts/core/layout.h"
#include "hosts/core/picture_view.h"
#include "machine/machine.h"
#include "pictures/picture_show.h"

namespace vga {

class PagePicture {
 public:
  PagePicture(std::shared_ptr<const Picture> picture, bool aspect, PixelLayout pixel_layout,
              HostClock::time_point now);

  // Its canvas is `css_w` x `css_h` on the page and `px_w` x `px_h` in pixels.
  void resize(int css_w, int css_h, int px_w, int px_h);
  void set_aspect(bool aspect);

  // Draws the picture again when what it shows has changed: the colour table, the vision the
  // screen is shown for, its cycling's next step, its canvas; true when it did, and pixels()
  // holds it.
  bool follow(const Machine& m, Vision vision, HostClock::time_point now);

  // The cycling stopped where it was, or started again from there, and the picture drawn;
  // whether it turns now.
  bool toggle_cycling(const Machine& m, Vision vision, HostClock::time_point now);
  bool cycling() const { return show_.cycling(); }
  int moving_ranges() const { return show_.moving_ranges(); }

  // The index of the picture's pixel under the page point (css_x, css_y); none off the picture.
  std::optional<int> index_at(int css_x, int css_y) const;

  // The picture drawn last, `size` pixels of four bytes, red first, row after row.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  Size size() const { return {px_w_, px_h_}; }

 private:
  Layout layout() const;
  std::int64_t show_time_ns(HostClock::time_point now) const;
  void present(const Machine& m, Vision vision, HostClock::time_point now);

  PictureShow show_;
  PixelLayout pixel_layout_;
  bool aspect_;
  HostClock::time_point opened_at_;  // the picture's own motion starts
  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0;
  PictureScaler scaler_;
  std::vector<std::uint8_t> pixels_;
  bool stale_ = true;                    // drawn for another canvas, or never
  Vision shown_vision_ = Vision::normal;  // the vision it was last drawn for
};

}  // namespace vga
