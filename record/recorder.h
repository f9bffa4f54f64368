#pragma once
// An animated GIF of what the screen shows, one frame per 20 ms, written as the run goes under
// a temporary name that the GIF takes the place of when it is closed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "files/failure.h"
#include "machine/machine.h"

namespace vga {

class Recorder final : public ScreenWatcher {
 public:
  static constexpr std::int64_t kFrame_ns = 20'000'000;

  // The recorder, or why the file cannot be made ("cannot record to" it).
  static Result<std::unique_ptr<Recorder>> open(const std::string& path);
  ~Recorder();  // a recording never closed is dropped: no file is made or replaced
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The screen as it is now was shown at every frame moment up to `time_ns`.
  void shown_until(const Machine& m, std::int64_t time_ns) override;
  // Writes what is pending, closes and puts the GIF in place; when anything failed ("cannot
  // finish the recording" of it), leaves no file and an old one as it was.
  Result<void> close();

 private:
  struct Gif;
  explicit Recorder(std::unique_ptr<Gif> gif);
  void write_pending();

  struct Frame {
    std::array<std::uint8_t, kScreenBytes> pixels{};
    std::array<RGB_color, 256> colours{};
  };
  std::unique_ptr<Gif> gif_;
  std::unique_ptr<Frame> pending_;  // the frame not yet written, its length still growing
  std::unique_ptr<Frame> written_;  // the last frame in the file
  bool have_pending_ = false;
  bool have_written_ = false;
  std::int64_t pending_frames_ = 0;
  std::int64_t next_frame_ = 0;  // number of the next frame moment
};

}  // namespace vga
