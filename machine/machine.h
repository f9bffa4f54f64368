#pragma once
// The machine every program sees: display memory, colour table, video mode, mouse, keyboard,
// console cursor and program time. Hosts feed it input and show it; programs reach it only
// through the screen layer and the services.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "machine/cycle_range.h"
#include "machine/host.h"
#include "machine/rgb.h"

namespace vga {

struct Machine;

// Sees the screen over program time: told, whenever time passes, that the screen as it is now
// was shown at every moment up to `time_ns`. A recording is one.
class ScreenWatcher {
 public:
  virtual void shown_until(const Machine& m, std::int64_t time_ns) = 0;

 protected:
  ~ScreenWatcher() = default;
};

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
// The rows that `rows` rows of pixels are shown as: 1.2 times as many where pixels are as tall
// as a 4:3 monitor showed the 320 x 200 screen (`aspect`), else as many.
constexpr int shown_rows(int rows, bool aspect) {
  return aspect ? (rows * 6 + 2) / 5 : rows;
}
inline constexpr std::size_t kScreenBytes = 64000;
inline constexpr std::size_t kWindowBytes = 65536;  // the whole A000h segment
inline constexpr int kModeText = 0x03;
inline constexpr int kModeGraphics = 0x13;
inline constexpr int kMouseButtons = 3;
inline constexpr std::int64_t kServiceCost_ns = 10'000;  // what a driver or key call costs headless
inline constexpr std::size_t kStatusBytes = 96;   // the state it shows beside it, with its NUL
inline constexpr std::size_t kCaptionBytes = 64;  // the title a program gives, with its NUL
// A frame at a display's usual pace, 60 a second: how often a display shows what changed where
// it tells no faster refresh of its own, and how often colours that blend move.
inline constexpr std::int64_t kFramePeriod_ns = 1'000'000'000 / 60;

// Keystrokes as the BIOS keeps them: ASCII code and scan code, a small ring that drops what
// does not fit.
class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Defined here in full, like everything else a host uses of the machine: the window host
  // module sees only these headers, never machine.cpp.
  bool push(std::uint8_t ascii, std::uint8_t scan) {  // false when full (the key is dropped)
    const int next = (tail_ + 1) % kSlots;
    if (next == head_) return false;
    ring_[tail_] = std::uint16_t(ascii | scan << 8);
    tail_ = next;
    return true;
  }
  bool waiting() const { return pending_scan_ >= 0 || head_ != tail_; }
  std::uint8_t read();  // a key without ASCII code reads as 0, then its scan code
  void clear();

 private:
  static constexpr int kSlots = kCapacity + 1;
  std::array<std::uint16_t, kSlots> ring_{};
  int head_ = 0;
  int tail_ = 0;
  int pending_scan_ = -1;
};

struct MouseState {
  std::int16_t x = 0;         // 0..639, twice the pixel column
  std::int16_t y = 0;         // 0..199
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  bool shown = false;
};

// A rectangle of the screen, its edges inclusive.
struct ScreenArea {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

inline constexpr std::size_t kLiveAreas = 8;  // the most a panel may name

// A panel a program draws over the user's colours, as it tells a display of it: the colours the
// panel's own picture was drawn in, and the areas that show the live colour table itself. An
// interactive display may show the rest of the screen through the panel's colours, so that a
// palette the user loads cannot hide the panel; nothing the program reads or a run records
// depends on it.
struct PanelColours {
  bool shown = false;  // the panel is on the screen now
  std::array<RGB_color, 256> colours{};
  std::array<ScreenArea, kLiveAreas> live{};
  std::size_t live_count = 0;
  std::uint32_t serial = 0;  // moves with every change of the above
};

// The row of entries a program offers one a column, as it tells a display of it: a click at
// column `area.left + k` of the area picks entry `first_entry + k`. A display that shows the
// user's picture beside the screen turns a click on the picture into a click here on the entry
// under the pointer; none told, a click on the picture picks nothing.
struct EntryStrip {
  bool told = false;
  ScreenArea area{};
  int first_entry = 0;
  friend bool operator==(const EntryStrip&, const EntryStrip&) = default;
};

// What the program's calls change: the whole of a machine's state but who drives and watches it.
struct MachineState {
  // Page-aligned: row copies run up to twice as fast as from a window that starts mid-page.
  alignas(4096) std::array<std::uint8_t, kWindowBytes> vram{};
  std::array<RGB_color, 256> dac{};
  std::uint32_t dac_serial = 0;  // changes with every colour-table write
  int mode = kModeText;
  MouseState mouse;
  KeyBuffer keys;
  int cursor_col = 0;
  int cursor_row = 0;
  // The title the program gives its window (empty: its name); the serial moves with each one.
  std::array<char, kCaptionBytes> caption{};
  // What the program shows of its state after the title; the caption's serial moves with it.
  std::array<char, kStatusBytes> status{};
  std::uint32_t caption_serial = 0;
  // What a display tells after the title for a moment, once; its serial moves with each one.
  std::array<char, kStatusBytes> notice{};
  std::uint32_t notice_serial = 0;
  PanelColours panel;  // none shown until a program tells one
  EntryStrip strip;    // none until a program tells one
  // The colour cycling of the user's picture as the program keeps it; the serial moves with
  // each change.
  CyclingRanges cycling;
  // Where the program has moved the picture's entries (a reordered table); the serial moves with
  // each change, and with each of the cycling's.
  EntryMoves picture_moves;
  std::uint32_t cycling_serial = 0;
  // What the program does to keep its unsaved work now, should the run end without its end
  // (a page closed or reloaded); null where it keeps none. A host calls it between two of the
  // program's verbs, where the program's state is whole.
  void (*keep_work)() = nullptr;
  std::int64_t time_ns = 0;  // program time; hosts move it only by pass_time_to
};

struct Machine : MachineState {
  Machine() = default;
  // Its host and its bare host point at it: a machine is never copied (its state may be).
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  BareHost bare_host{*this};  // the host while no one drives the machine
  Host* host = &bare_host;    // never null
  ScreenWatcher* watcher = nullptr;
  // The signal that asked the run to end (INT, TERM, HUP), 0 while none has; set only by the
  // entry's handler. Here, so that a host can wake from a wait for it without a race.
  volatile std::sig_atomic_t interrupted_by = 0;

  void reset();  // power-on state; keeps the host, the watcher and a signal taken
  // The run ends at the service call after a signal, whatever the host: one test of a flag,
  // in line, so that a key test stays a single call of the host.
  void end_if_interrupted() const {
    if (const int signal_number = interrupted_by; signal_number != 0) end_run(128 + signal_number);
  }
  // Program time moves on to `until_ns`; the screen as it is stood for all of it.
  void pass_time_to(std::int64_t until_ns) {
    if (watcher) watcher->shown_until(*this, std::max(time_ns, until_ns - 1));
    time_ns = until_ns;
  }
  void set_dac(int index, RGB_color c) {
    dac[index & 0xFF] = {std::uint8_t(c.red & 63), std::uint8_t(c.green & 63),
                         std::uint8_t(c.blue & 63)};
    ++dac_serial;
  }
  // Entries from, from + 1, ... written to entries to, to + 1, ... in ascending order, `count`
  // of them (to < from): one block move, as many writes as entries.
  void move_dac(int to, int from, int count) {
    std::copy(dac.begin() + from, dac.begin() + from + count, dac.begin() + to);
    dac_serial += std::uint32_t(count);
  }
};

void Host::key_test() {
  if (--key_tests_left_ != 0) [[likely]]
    return;
  key_tests_left_ = key_test_period_;
  machine_.end_if_interrupted();
  key_called();
}

// The one machine of the process; constant-initialised, so usable from any static initialiser.
extern constinit Machine the_machine;
inline Machine& machine() {
  return the_machine;
}

// The 256 colours the video BIOS loads when it sets the graphics mode.
std::array<RGB_color, 256> default_palette();

}  // namespace vga
