#pragma once
// The scripted host: no display, program time virtual, input and pictures from a script.
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "colour/palette_map.h"
#include "formats/picture.h"
#include "hosts/core/picture_pane.h"
#include "hosts/headless/node_signals.h"
#include "hosts/headless/script.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace vga {

class HeadlessHost final : public Host {
 public:
  // Drives `m` by `script`. `program` and `script_name` only label messages; `picture` is what
  // the script's picture command writes as shown.
  HeadlessHost(Machine& m, Script script, std::string program, std::string script_name,
               std::shared_ptr<const Picture> picture = nullptr, PaletteMapping mapping = {},
               bool cycle_blend = false);

  void delay(std::int64_t duration_ns) override;
  void mouse_called() override { service(); }
  void key_called() override { service(); }
  void wait_for_key() override;
  void mode_set() override {}
  std::int64_t clock_seconds() override;

  // A fixed start of the clock, so that a run is repeatable to the byte.
  static constexpr std::int64_t kClockStart_s = 1'000'000'000;

 private:
  // The picture's clock is program time: its motion starts with the program, at time 0.
  static HostClock::time_point moment(std::int64_t time_ns) {
    return HostClock::time_point{} + std::chrono::nanoseconds(time_ns);
  }
  void service() {
    Machine& m = machine();
    signals_.look(m);
    if (next_ < script_.commands.size() && script_.commands[next_].due_ns <= m.time_ns) run_due();
    m.pass_time_to(later_ns(m.time_ns, kServiceCost_ns));
  }
  // Program time `duration_ns` after `time_ns`, held at the largest there is: the script ends
  // the program by then (its waits may add up to that much, never more).
  static constexpr std::int64_t later_ns(std::int64_t time_ns, std::int64_t duration_ns) {
    return duration_ns > std::numeric_limits<std::int64_t>::max() - time_ns
               ? std::numeric_limits<std::int64_t>::max()
               : time_ns + duration_ns;
  }
  void run_due();
  void run(const ScriptCommand& cmd);
  Result<void> write_shown_picture(const std::string& path);
  Result<void> save_picture(const std::string& path);
  Result<void> write_cycling_gif(const std::string& path, std::int64_t length_ns,
                                 bool four_by_three);

  Script script_;
  std::size_t next_ = 0;
  std::string program_;
  std::string script_name_;
  // The picture is written at its own size, never laid out on a surface: no aspect applies.
  static constexpr bool kNoAspect = false;
  std::optional<PicturePane> picture_;
  bool gif_ranges_told_ = false;
  NodeSignals signals_;  // what a GIF makes of the ranges is told at the first one
};

// The 64,769-byte dump: frame buffer, colour table, video mode.
Result<void> write_dump(const Machine& m, const std::string& path);

}  // namespace vga
