#include "hosts/core/frame_keeper.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/report.h"

namespace vga {
namespace {

constexpr const char* kFrameLogVariable = "TINTBENCH_FRAME_LOG";

}  // namespace

std::unique_ptr<FrameLog> FrameLog::from_environment(const std::string& program) {
  const char* name = std::getenv(kFrameLogVariable);
  if (name == nullptr || *name == '\0') return nullptr;
  std::FILE* file = std::fopen(name, "a");
  if (file == nullptr) {
    report(program, Failure{.action = "cannot open the frame log",
                            .file = name,
                            .reason = std::strerror(errno)});
    return nullptr;
  }
  std::setvbuf(file, nullptr, _IOLBF, 0);  // whole lines, even if the run is killed
  return std::make_unique<FrameLog>(file);
}

void FrameLog::frame_shown(std::int64_t time_ns, std::uint32_t serial) {
  std::fprintf(file_.get(), "%llu %lld %lu\n", static_cast<unsigned long long>(++frames_),
               static_cast<long long>(time_ns), static_cast<unsigned long>(serial));
}

// Every colour-table write moves the serial, so the serial alone tells new colours; the panel's
// colours and areas have a serial of their own.
bool FrameKeeper::changed(const Machine& m) const {
  return exposed_ || m.dac_serial != shown_dac_serial_ || m.panel.serial != shown_panel_serial_ ||
         view_ != shown_view_ || pointer_spot(m.mouse) != shown_pointer_ ||
         std::memcmp(m.vram.data(), shown_vram_.data(), kScreenBytes) != 0;
}

HostClock::time_point FrameKeeper::wake_for_frame(const Machine& m, bool can_show,
                                                  HostClock::time_point otherwise) const {
  return can_show && changed(m) ? std::min(next_frame_, otherwise) : otherwise;
}

bool FrameKeeper::show_if_due(const Machine& m, bool can_show, HostClock::time_point now,
                              std::int64_t program_time_ns, Presenter& presenter) {
  if (now < next_frame_) return false;
  if (!can_show || !changed(m)) {
    next_frame_ = now + frame_period_;
    return false;
  }
  // Keep the display's cadence; after an idle spell start it afresh.
  if (now - next_frame_ > frame_period_) next_frame_ = now;
  next_frame_ += frame_period_;
  show(m, program_time_ns, presenter);
  return true;
}

void FrameKeeper::show(const Machine& m, std::int64_t program_time_ns, Presenter& presenter) {
  const ShownFrame frame = colours_.frame(m, presenter.pixel_layout(), view_, exposed_);
  if (presenter.present(frame) && log_) log_->frame_shown(program_time_ns, m.dac_serial);
  std::memcpy(shown_vram_.data(), m.vram.data(), kScreenBytes);
  shown_dac_serial_ = m.dac_serial;
  shown_panel_serial_ = m.panel.serial;
  shown_view_ = view_;
  shown_pointer_ = frame.pointer;
  exposed_ = false;
}

}  // namespace vga
