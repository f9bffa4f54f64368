#pragma once
// When a frame is shown: at most one a display refresh, only when the frame buffer, the colour
// table or the pointer changed (or the window needs drawing afresh).
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/core/presenter.h"
#include "machine/machine.h"

namespace vga {

using HostClock = std::chrono::steady_clock;

// A line for each frame shown: its number, the program time when it was shown (ns) and the
// colour-table serial it shows. For the frame-pacing tests and for measuring.
class FrameLog {
 public:
  // The log TINTBENCH_FRAME_LOG names, if it does; a file that cannot be opened is told on
  // standard error and the run goes on without it.
  static std::unique_ptr<FrameLog> from_environment(const std::string& program);
  explicit FrameLog(std::FILE* file) : file_(file) {}

  void frame_shown(std::int64_t time_ns, std::uint32_t serial);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t frames_ = 0;
};

class FrameKeeper {
 public:
  FrameKeeper() = default;
  explicit FrameKeeper(std::unique_ptr<FrameLog> log) : log_(std::move(log)) {}

  void set_refresh(std::chrono::nanoseconds period) { frame_period_ = period; }
  void expose() { exposed_ = true; }
  // How the screen is shown (shown_frame.h): the one place the host's view is held, which the
  // next frame shows.
  void set_view(const ShownView& view) { view_ = view; }
  const ShownView& view() const { return view_; }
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
  HostClock::time_point next_frame_{};  // the first frame is due at once
  std::chrono::nanoseconds frame_period_{kFramePeriod_ns};
  bool exposed_ = true;

  // What the screen shows now.
  std::array<std::uint8_t, kScreenBytes> shown_vram_{};
  std::uint32_t shown_dac_serial_ = 0;
  std::uint32_t shown_panel_serial_ = 0;
  ShownView shown_view_{};
  PointerSpot shown_pointer_{false, -1, -1};
  ShownView view_{};

  // The colour tables in the presenter's pixels.
  FrameColours colours_;

  std::unique_ptr<FrameLog> log_;
};

}  // namespace vga
