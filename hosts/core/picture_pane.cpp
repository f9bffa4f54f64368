/*
 * Decides when a picture is redrawn onto a surface and draws it, keeping the title in step.
 * `follow` is the polled path: it weighs the surface, table, ranges, vision and cycling, then
 * `present` picks the layout, updates `show_`, builds the colours, scales into `pixels_` and hands
 * them over. `next_due` tells a caller when polling is worthwhile again. Pointer calls go through
 * `pointed`, which uses the same layout as drawing, so what is named is what lies under the
 * pointer.
 */
#include "hosts/core/picture_pane.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>

#include "hosts/core/vision_view.h"

namespace vga {

// Entries run one a column from `first_entry` at the left edge, and `right` is itself a column.
// With left 10, right 25 and first_entry 16, index 20 falls in column 14 and gives x 28; index 32
// would be column 26 and gives none.
std::optional<DriverPoint> strip_point(const EntryStrip& strip, int index) {
  const int column = strip.area.left + index - strip.first_entry;
  if (!strip.told || column < strip.area.left || column > strip.area.right) return std::nullopt;
  return DriverPoint{2 * column, (strip.area.top + strip.area.bottom) / 2};
}

// `aspect` is kept by reference, so the bool must outlive the pane; a temporary would dangle.
PicturePane::PicturePane(std::shared_ptr<const Picture> picture, PaletteMapping mapping,
                         bool cycle_blend, const bool& aspect, std::string title,
                         HostClock::time_point opened_at)
    : show_(std::move(picture), mapping),
      aspect_(aspect),
      title_(std::move(title)),
      opened_at_(opened_at) {
  show_.set_cycle_blend(cycle_blend);
}

// Laid out from the source's size, not the mapped one, since `present` derives the mapped size
// from this layout. `aspect_` is read afresh on each call.
Layout PicturePane::layout(Size size) const {
  const Picture& p = show_.source();
  return layout_for(size.w, size.h, p.width, p.height, shown_rows(p.height, aspect_));
}

std::int64_t PicturePane::show_time_ns(HostClock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now - opened_at_).count();
}

HostClock::time_point PicturePane::next_due(const Machine& m) const {
  // A changed table or range waits only for the frame limit; `next_frame_` may already be past,
  // which means due now.
  if (!show_.shows_table(m.dac_serial) || !show_.shows_program(m)) return next_frame_;
  const std::int64_t change_ns = show_.next_change_ns();
  // The maximum stands for no further change and must be caught before it is added to
  // `opened_at_`, where it could overflow.
  if (change_ns == std::numeric_limits<std::int64_t>::max()) return HostClock::time_point::max();
  return std::max(next_frame_, opened_at_ + std::chrono::nanoseconds(change_ns));
}

bool PicturePane::follow(const Machine& m, Vision vision, HostClock::time_point now,
                         bool frame_shown, PictureSurface& surface) {
  if (!stale_ && !frame_shown && now < next_frame_) return false;
  const std::int64_t change_ns = show_.next_change_ns();
  const bool moved =
      change_ns != std::numeric_limits<std::int64_t>::max() && show_time_ns(now) >= change_ns;
  const bool same_ranges = show_.shows_program(m);
  if (!stale_ && show_.shows_table(m.dac_serial) && same_ranges && vision == shown_vision_ &&
      !moved) {
    // `next_frame_` stays put, so a change found by a later poll needn't wait another period.
    return false;
  }
  show_.follow_program(m);
  const Size size = surface.size();
  // With no area to draw on, `stale_` and `next_frame_` are left alone and a later call tries
  // again.
  if (size.w <= 0 || size.h <= 0) return false;
  present(m, vision, now, surface);
  // Counted from now, so late frames are not made up in a burst.
  next_frame_ = now + std::chrono::nanoseconds(kFramePeriod_ns);
  return true;
}

const PictureShow& PicturePane::at(const Machine& m, HostClock::time_point now) {
  show_.follow_program(m);
  show_.update(m.dac, m.dac_serial, show_time_ns(now));
  return show_;
}

bool PicturePane::toggle_cycling(const Machine& m, HostClock::time_point now,
                                 PictureSurface* surface) {
  show_.set_cycling(!show_.cycling(), show_time_ns(now));
  if (surface) {
    const Size size = surface->size();
    if (size.w > 0 && size.h > 0) present(m, shown_vision_, now, *surface);
    // `present` has already set the title if it ran; this covers a surface of no size, and
    // otherwise finds the title unchanged.
    show_title(*surface);  // the cycling's word
  }
  return show_.cycling();
}

void PicturePane::map_again(const Machine& m, HostClock::time_point now, PictureSurface* surface) {
  show_.map_again();
  // Table, ranges and vision may all be unchanged, so only this gets `follow` to redraw; without a
  // surface it holds until the next `follow`.
  stale_ = true;
  if (surface) follow(m, shown_vision_, now, true, *surface);
}

void PicturePane::present(const Machine& m, Vision vision, HostClock::time_point now,
                          PictureSurface& surface) {
  const Size size = surface.size();
  const Layout shown_layout = layout(size);
  // A picture larger than it is shown is mapped at the size it is shown.
  show_.show_at_most(shown_layout.picture.w, shown_layout.picture.h);
  show_.update(m.dac, m.dac_serial, show_time_ns(now));
  stale_ = false;
  pixels_.resize(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h));
  const PixelLayout pixel_layout = surface.pixel_layout();
  const ColourLut lut = colour_lut(show_.colours(), pixel_layout, vision);
  // Set before `show_title`, which names this vision.
  shown_vision_ = vision;
  scaler_.draw(show_.shown(), lut, pixel_layout.opaque, shown_layout,
               reinterpret_cast<std::uint8_t*>(pixels_.data()), std::ptrdiff_t{size.w} * 4, size.w,
               size.h);
  surface.show(pixels_, size);
  // The colour under the pointer may be another now; the title says the view as the screen's.
  show_title(surface);
}

// One surface point looked up at two resolutions: 10 pixels into a picture shown 320 wide, a
// 640-wide source gives x 21 and a 320-wide mapped one x 10.
std::optional<PicturePane::Pointed> PicturePane::pointed(PicturePoint at, Size size) const {
  const Layout l = layout(size);
  const Picture& source = show_.source();
  const Picture& shown = show_.shown();
  const auto in_source = picture_point(l, source.width, source.height, at.x, at.y);
  const auto in_shown = picture_point(l, shown.width, shown.height, at.x, at.y);
  if (!in_source || !in_shown) return std::nullopt;
  return Pointed{*in_source, *in_shown};
}

void PicturePane::hover(int x, int y, PictureSurface& surface) {
  const auto point = pointed({x, y}, surface.size());
  const auto source = point ? std::optional(point->source) : std::nullopt;
  if (source != hovered_) note_.clear();
  hovered_ = source;
  pointer_ = point ? std::optional(PicturePoint{x, y}) : std::nullopt;
  show_title(surface);
}

// `note_` may stay: with `hovered_` empty, the next pixel hovered differs and clears it.
void PicturePane::leave(PictureSurface& surface) {
  hovered_.reset();
  pointer_.reset();
  show_title(surface);
}

std::optional<int> PicturePane::entry_at(int x, int y, const PictureSurface& surface) const {
  const auto point = pointed({x, y}, surface.size());
  if (!point) return std::nullopt;
  return show_.shown().at(point->shown.x, point->shown.y);
}

void PicturePane::note(std::string text, PictureSurface& surface) {
  note_ = std::move(text);
  show_title(surface);
}

void PicturePane::show_title(PictureSurface& surface) {
  if (!surface.has_title()) return;
  std::string title = title_;
  if (const std::string mode = show_.mode(); !mode.empty()) title += " - " + mode;
  title += vision_in_title(shown_vision_);
  // Looked up again from the surface point, as the layout may have changed since the pointer last
  // moved.
  const auto point = pointer_ ? pointed(*pointer_, surface.size()) : std::nullopt;
  if (point) {
    const int index = show_.shown().at(point->shown.x, point->shown.y);
    // The colour shown there, which the cycling may have turned from the table's.
    const RGB_color c = show_.colours()[static_cast<std::size_t>(index)];
    char where[96];
    std::snprintf(where, sizeof where, " - at %d, %d: index %d, red %d green %d blue %d",
                  point->source.x, point->source.y, index, c.red, c.green, c.blue);
    title += where;
    title += note_;
  }
  if (title == shown_title_) return;
  surface.show_title(title);
  shown_title_ = title;
}

}  // namespace vga
