#include "hosts/core/interactive.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace vga {
namespace {

constexpr const char* kFrameLogVariable = "TINTBENCH_FRAME_LOG";

// The pointer: an arrow in screen pixels, tip at the top left; '#' outline, 'o' fill.
constexpr std::array<std::string_view, 16> kArrowRows = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....###...",
};
constexpr int kArrowHeight = static_cast<int>(kArrowRows.size());

// The arrow's pixels on screen row `y`, over that row's colours.
void draw_pointer_row(std::uint32_t* row, int y, const PointerSpot& pointer,
                      const PixelLayout& layout) {
  const int shape_y = y - pointer.top;
  if (!pointer.shown || shape_y < 0 || shape_y >= kArrowHeight) return;
  const std::string_view shape = kArrowRows[static_cast<std::size_t>(shape_y)];
  const std::uint32_t outline = layout.opaque;
  const std::uint32_t fill = outline | 0xFFu << layout.red_shift | 0xFFu << layout.green_shift |
                             0xFFu << layout.blue_shift;
  for (int x = 0; x < static_cast<int>(shape.size()) && pointer.left + x < kScreenWidth; ++x) {
    const char c = shape[static_cast<std::size_t>(x)];
    if (c != '.') row[pointer.left + x] = c == '#' ? outline : fill;
  }
}

}  // namespace

PointerSpot pointer_spot(const MouseState& mouse) {
  return {mouse.shown, std::clamp(mouse.x / 2, 0, kScreenWidth - 1),
          std::clamp(static_cast<int>(mouse.y), 0, kScreenHeight - 1)};
}

void ShownFrame::row(int y, std::uint32_t* out) const {
  convert_pixels(pixels.subspan(static_cast<std::size_t>(y) * kScreenWidth, kScreenWidth), lut,
                 out);
  draw_pointer_row(out, y, pointer, layout);
}

void ShownFrame::compose(std::uint32_t* out) const {
  convert_frame(pixels, lut, out);
  const int bottom = std::min(pointer.top + kArrowHeight, kScreenHeight);
  for (int y = pointer.top; y < bottom; ++y) {
    draw_pointer_row(out + static_cast<std::ptrdiff_t>(y) * kScreenWidth, y, pointer, layout);
  }
}

FrameKeeper::FrameKeeper(const std::string& program) {
  const char* log = std::getenv(kFrameLogVariable);
  if (log == nullptr || *log == '\0') return;
  frame_log_.reset(std::fopen(log, "a"));
  if (!frame_log_) {
    std::fprintf(stderr, "%s: cannot open the frame log '%s': %s\n", program.c_str(), log,
                 std::strerror(errno));
    return;
  }
  std::setvbuf(frame_log_.get(), nullptr, _IOLBF, 0);  // whole lines, even if the run is killed
}

// Every colour-table write moves the serial, so the serial alone tells new colours.
bool FrameKeeper::changed(const Machine& m) const {
  return exposed_ || m.dac_serial != shown_dac_serial_ || pointer_spot(m.mouse) != shown_pointer_ ||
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
  const PixelLayout layout = presenter.pixel_layout();
  if (!lut_valid_ || lut_serial_ != m.dac_serial || !(lut_layout_ == layout)) {
    lut_ = colour_lut(m.dac, layout);
    lut_serial_ = m.dac_serial;
    lut_layout_ = layout;
    lut_valid_ = true;
  }
  const ShownFrame frame{std::span<const std::uint8_t, kScreenBytes>(m.vram.data(), kScreenBytes),
                         lut_, layout, pointer_spot(m.mouse), exposed_};
  if (presenter.present(frame)) log_frame(program_time_ns, m.dac_serial);
  std::memcpy(shown_vram_.data(), m.vram.data(), kScreenBytes);
  shown_dac_serial_ = m.dac_serial;
  shown_pointer_ = frame.pointer;
  exposed_ = false;
}

void FrameKeeper::log_frame(std::int64_t time_ns, std::uint32_t newest_serial) {
  if (!frame_log_) return;
  std::fprintf(frame_log_.get(), "%llu %lld %lu %lu\n",
               static_cast<unsigned long long>(++frames_shown_), static_cast<long long>(time_ns),
               static_cast<unsigned long>(lut_serial_), static_cast<unsigned long>(newest_serial));
}

}  // namespace vga
