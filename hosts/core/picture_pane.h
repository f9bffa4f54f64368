#pragma once
// The user's picture beside the screen, as every interactive host shows it: through the live
// colour table as the screen's vision sees it, its colour cycling turned by the platform's
// clock from the moment it opened, shown again at most once a frame unless a frame of the
// screen has just been shown, scaled as the screen is, and the picture's pixel under a point of
// its surface, which picks the entry there on the strip the program told (machine/machine.h).
// A platform gives it a surface and tells what happened on it; the policy is all here.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colour/palette_map.h"
#include "colour/vision.h"
#include "formats/picture.h"
#include "hosts/core/frame.h"
#include "hosts/core/frame_keeper.h"
#include "hosts/core/layout.h"
#include "hosts/core/picture_view.h"
#include "machine/machine.h"
#include "pictures/picture_show.h"

namespace vga {

// What a platform shows the picture on: a window of its own, a page's canvas. Nothing here
// decides anything.
class PictureSurface {
 public:
  virtual ~PictureSurface() = default;
  // Where the channels go in the pixels it takes.
  virtual PixelLayout pixel_layout() const = 0;
  // Its size in pixels now; nothing is drawn while either side is 0.
  virtual Size size() const = 0;
  // Shows `pixels`, `size.w` a row, row after row.
  virtual void show(std::span<const std::uint32_t> pixels, Size size) = 0;
  // A window's title, where the surface has one: then what a click could not pick is said
  // there rather than on standard error.
  virtual bool has_title() const { return false; }
  virtual void show_title(const std::string& /*title*/) {}
};

// The driver's point at the middle of the column of `strip` that picks `index`; none where the
// strip offers no such entry (or none was told).
std::optional<DriverPoint> strip_point(const EntryStrip& strip, int index);

class PicturePane {
 public:
  // `title` leads the surface's title; the picture's motion starts at `opened_at`. Its pixels
  // are as tall as `aspect` says, which its owner keeps (4:3 or square) and may change.
  PicturePane(std::shared_ptr<const Picture> picture, PaletteMapping mapping, bool cycle_blend,
              const bool& aspect, std::string title, HostClock::time_point opened_at);

  // The surface needs drawing afresh (shown, resized), or the picture's proportions changed.
  void expose() { stale_ = true; }

  // Shows the picture again where what it shows has changed (the colour table, the vision, its
  // cycling's next step, the surface): at once when `frame_shown` (a frame of the screen has
  // just been shown, so that both show the same table as the same vision sees it) or the
  // surface needs it, else at most once a frame. True when it was shown.
  bool follow(const Machine& m, Vision vision, HostClock::time_point now, bool frame_shown,
              PictureSurface& surface);
  // When `follow` will next show the picture without a frame of the screen: its next frame
  // while the colour table has changed since it was shown or the picture moves by itself, else
  // never.
  HostClock::time_point next_due(const Machine& m) const;

  // The cycling stopped where it stands, or started again from there, and the picture shown;
  // whether it turns now.
  bool toggle_cycling(const Machine& m, HostClock::time_point now, PictureSurface* surface);
  // A true-colour picture mapped once takes its entries again from the table as it is now, and
  // is shown; nothing for any other.
  void map_again(const Machine& m, HostClock::time_point now, PictureSurface* surface);
  // The program asks for input: a picture mapped once keeps the entries of the table as it is.
  void keep_entries(const Machine& m) { show_.keep_entries(m); }
  // The picture as it stands at `now`, through the table and with the ranges `m` holds, at its
  // own size: what a host writes of it rather than shows (a script's picture commands).
  const PictureShow& at(const Machine& m, HostClock::time_point now);

  // The pointer over surface point (x, y), or off the surface: the title names the pixel under
  // it and its colour.
  void hover(int x, int y, PictureSurface& surface);
  void leave(PictureSurface& surface);
  // The entry the picture shows under surface point (x, y); none off the picture.
  std::optional<int> entry_at(int x, int y, const PictureSurface& surface) const;
  // Said after the pixel in the title until the pointer moves to another.
  void note(std::string text, PictureSurface& surface);

  const PictureShow& show() const { return show_; }

 private:
  Layout layout(Size size) const;
  std::int64_t show_time_ns(HostClock::time_point now) const;
  void present(const Machine& m, Vision vision, HostClock::time_point now, PictureSurface& surface);
  void show_title(PictureSurface& surface);
  // The source's pixel under surface point `at` and the shown pixel there (the same where the
  // picture is shown at its own size); none off the picture.
  struct Pointed {
    PicturePoint source;
    PicturePoint shown;
  };
  std::optional<Pointed> pointed(PicturePoint at, Size size) const;

  PictureShow show_;
  const bool& aspect_;  // the owner's
  std::string title_;   // without the mode and the pointer's pixel
  std::string shown_title_;
  std::optional<PicturePoint> pointer_;  // on the surface, while over the picture
  std::optional<PicturePoint> hovered_;  // the source's pixel under it
  std::string note_;
  PictureScaler scaler_;
  std::vector<std::uint32_t> pixels_;
  HostClock::time_point opened_at_;  // the picture's own motion starts
  HostClock::time_point next_frame_{};
  bool stale_ = true;                     // drawn for another surface, or never
  Vision shown_vision_ = Vision::normal;  // the vision it was last drawn for
};

}  // namespace vga
