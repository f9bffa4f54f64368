#include "machine/machine.h"

namespace vga {

std::uint8_t KeyBuffer::read() {
  if (pending_scan_ >= 0) {
    const auto scan = std::uint8_t(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  if (head_ == tail_) return 0;
  const std::uint16_t key = ring_[head_];
  head_ = (head_ + 1) % kSlots;
  const auto ascii = std::uint8_t(key & 0xFF);
  if (ascii == 0) pending_scan_ = key >> 8;
  return ascii;
}

void KeyBuffer::clear() {
  head_ = tail_ = 0;
  pending_scan_ = -1;
}

void Machine::reset() {
  vram.fill(0);
  dac.fill({0, 0, 0});
  ++dac_serial;
  mode = kModeText;
  mouse = {};
  keys.clear();
  cursor_col = cursor_row = 0;
  caption.fill('\0');
  status.fill('\0');
  ++caption_serial;
  notice.fill('\0');
  ++notice_serial;
  panel = PanelColours{.serial = panel.serial + 1};
  strip = {};
  cycling = {};
  picture_moves = {};
  ++cycling_serial;
  keep_work = nullptr;
  time_ns = 0;
}

constinit Machine the_machine;

void BareHost::delay(std::int64_t duration_ns) {
  Machine& m = machine();
  m.pass_time_to(m.time_ns + duration_ns);
}

std::int64_t BareHost::clock_seconds() {
  return machine().time_ns / 1'000'000'000;
}

namespace {

// One ring of 24 hues from blue through magenta, red, yellow, green and cyan, with the channel
// levels low..high given.
void hue_ring(std::array<RGB_color, 256>& pal, int first, const std::array<std::uint8_t, 5>& lv) {
  struct Step {
    int r, g, b;
  };
  // Level numbers 0..4 of red, green, blue for each of the 24 steps.
  static constexpr Step kRing[24] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int i = 0; i < 24; ++i) pal[first + i] = {lv[kRing[i].r], lv[kRing[i].g], lv[kRing[i].b]};
}

}  // namespace

std::array<RGB_color, 256> default_palette() {
  std::array<RGB_color, 256> pal{};
  static constexpr std::uint8_t kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) pal[i] = {kEga[i][0], kEga[i][1], kEga[i][2]};
  static constexpr std::uint8_t kGreys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                              28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) pal[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  static constexpr std::array<std::uint8_t, 5> kLevels[9] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int ring = 0; ring < 9; ++ring) hue_ring(pal, 32 + 24 * ring, kLevels[ring]);
  return pal;  // 248..255 stay black
}

}  // namespace vga
