#pragma once
// What every interactive host shares, whatever its window system: is a frame due, did anything
// change, the frame as shown (the frame buffer through the colour table, the pointer drawn over
// it, never into the frame buffer), the presenter that puts it on the screen, and the latch that
// keeps a quick press for the next read of the mouse.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hosts/core/frame.h"
#include "hosts/core/layout.h"
#include "machine/machine.h"

namespace vga {

using HostClock = std::chrono::steady_clock;

// Where the host draws the pointer: its tip at screen pixel (left, top).
struct PointerSpot {
  bool shown = false;
  int left = 0;
  int top = 0;
  friend bool operator==(const PointerSpot&, const PointerSpot&) = default;
};

PointerSpot pointer_spot(const MouseState& mouse);

// One frame as a display shows it.
struct ShownFrame {
  std::span<const std::uint8_t, kScreenBytes> pixels;
  const ColourLut& lut;  // in the presenter's pixel layout
  PixelLayout layout;
  PointerSpot pointer;
  bool whole = false;  // the window was exposed or resized: draw all of it, margins too

  // Screen row `y` as shown, 320 pixels into `out`.
  void row(int y, std::uint32_t* out) const;
  // The whole screen as shown, 64,000 pixels into `out`.
  void compose(std::uint32_t* out) const;
};

// Puts frames on the screen, and maps window coordinates back to the screen it drew, so that
// however the picture is shaped the pointer lands where it is drawn.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Where the channels go in the pixels the presenter takes.
  virtual PixelLayout pixel_layout() const = 0;
  // False when nothing could be drawn (no surface yet, a window of no size).
  virtual bool present(const ShownFrame& frame) = 0;
  // The mouse driver's position for a point in window coordinates; none while the window has
  // no size.
  virtual std::optional<DriverPoint> to_driver(int window_x, int window_y) const = 0;
};

// Decides when a frame is shown and shows it: at most one a display refresh, only when the
// frame buffer, the colour table or the pointer changed (or the window needs drawing afresh).
// With TINTBENCH_FRAME_LOG=FILE in the environment each frame shown appends a line to FILE: its
// number, the program time when it began (ns), the colour-table serial it shows, and the newest
// serial written before it began.
class FrameKeeper {
 public:
  explicit FrameKeeper(const std::string& program);

  void set_refresh(std::chrono::nanoseconds period) { frame_period_ = period; }
  void expose() { exposed_ = true; }
  bool changed(const Machine& m) const;
  HostClock::time_point next_frame() const { return next_frame_; }

  // When to wake at the latest: `otherwise`, or the next frame time if a change waits to be
  // shown where it can be.
  HostClock::time_point wake_for_frame(const Machine& m, bool can_show,
                                       HostClock::time_point otherwise) const;

  // Looks for changes once a frame, so that an idle program costs one comparison a frame; a
  // window that cannot show (hidden) is drawn afresh when it shows again. True when a frame was
  // shown.
  bool show_if_due(const Machine& m, bool can_show, HostClock::time_point now,
                   std::int64_t program_time_ns, Presenter& presenter);
  // Shows the frame now, whatever the pacing.
  void show(const Machine& m, std::int64_t program_time_ns, Presenter& presenter);

 private:
  void log_frame(std::int64_t time_ns, std::uint32_t newest_serial);

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  HostClock::time_point next_frame_ = HostClock::now();
  std::chrono::nanoseconds frame_period_{1'000'000'000 / 60};
  bool exposed_ = true;

  // What the screen shows now.
  std::array<std::uint8_t, kScreenBytes> shown_vram_{};
  std::uint32_t shown_dac_serial_ = 0;
  PointerSpot shown_pointer_{false, -1, -1};

  // The colour table in the presenter's pixels, rebuilt when the table or the layout changes.
  ColourLut lut_{};
  std::uint32_t lut_serial_ = 0;
  PixelLayout lut_layout_{};
  bool lut_valid_ = false;

  std::unique_ptr<std::FILE, FileCloser> frame_log_;
  std::uint64_t frames_shown_ = 0;
};

// The mouse buttons as the program reads them: what is held now, or was pressed since the last
// read, so that a click shorter than the time between two reads is still seen once.
class ButtonLatch {
 public:
  void set(std::uint16_t bit, bool down) {
    held_ = static_cast<std::uint16_t>(down ? (held_ | bit) : (held_ & ~bit));
    if (down) pressed_ = static_cast<std::uint16_t>(pressed_ | bit);
  }
  std::uint16_t state() const { return static_cast<std::uint16_t>(held_ | pressed_); }
  // The state for one read; the presses it shows are then forgotten.
  std::uint16_t read() {
    const std::uint16_t s = state();
    pressed_ = 0;
    return s;
  }

 private:
  std::uint16_t held_ = 0;
  std::uint16_t pressed_ = 0;
};

}  // namespace vga
