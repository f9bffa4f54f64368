#include "hosts/canvas/page_picture.h"

#include <chrono>
#include <limits>
#include <utility>

namespace vga {

PagePicture::PagePicture(std::shared_ptr<const Picture> picture, bool aspect,
                         PixelLayout pixel_layout, HostClock::time_point now)
    : show_(std::move(picture)), pixel_layout_(pixel_layout), aspect_(aspect), opened_at_(now) {}

void PagePicture::resize(int css_w, int css_h, int px_w, int px_h) {
  css_w_ = css_w;
  css_h_ = css_h;
  px_w_ = px_w;
  px_h_ = px_h;
  stale_ = true;
}

void PagePicture::set_aspect(bool aspect) {
  aspect_ = aspect;
  stale_ = true;
}

Layout PagePicture::layout() const {
  const Picture& p = show_.source();
  return layout_for(px_w_, px_h_, p.width, p.height, shown_rows(p.height, aspect_));
}

std::int64_t PagePicture::show_time_ns(HostClock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now - opened_at_).count();
}

bool PagePicture::follow(const Machine& m, Vision vision, HostClock::time_point now) {
  if (px_w_ <= 0 || px_h_ <= 0) return false;
  const std::int64_t change_ns = show_.next_change_ns();
  const bool moved =
      change_ns != std::numeric_limits<std::int64_t>::max() && show_time_ns(now) >= change_ns;
  if (!stale_ && show_.shows_table(m.dac_serial) && vision == shown_vision_ && !moved) return false;
  present(m, vision, now);
  return true;
}

bool PagePicture::toggle_cycling(const Machine& m, Vision vision, HostClock::time_point now) {
  show_.set_cycling(!show_.cycling(), show_time_ns(now));
  if (px_w_ > 0 && px_h_ > 0) present(m, vision, now);
  return show_.cycling();
}

void PagePicture::present(const Machine& m, Vision vision, HostClock::time_point now) {
  show_.update(m.dac, m.dac_serial, show_time_ns(now));
  stale_ = false;
  pixels_.resize(static_cast<std::size_t>(px_w_) * static_cast<std::size_t>(px_h_) * 4);
  const ColourLut lut = colour_lut(show_.colours(), pixel_layout_, vision);
  shown_vision_ = vision;
  scaler_.draw(show_.shown(), lut, pixel_layout_.opaque, layout(), pixels_.data(),
               std::ptrdiff_t{px_w_} * 4, px_w_, px_h_);
}

std::optional<int> PagePicture::index_at(int css_x, int css_y) const {
  if (css_w_ <= 0 || css_h_ <= 0 || px_w_ <= 0 || px_h_ <= 0) return std::nullopt;
  // The page's point onto the canvas's pixels, as the screen's canvas takes it.
  const int x = static_cast<int>(static_cast<long long>(css_x) * px_w_ / css_w_);
  const int y = static_cast<int>(static_cast<long long>(css_y) * px_h_ / css_h_);
  const Picture& shown = show_.shown();
  const auto point = picture_point(layout(), shown.width, shown.height, x, y);
  if (!point) return std::nullopt;
  return shown.at(point->x, point->y);
}

}  // namespace vga
