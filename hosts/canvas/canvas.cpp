// The canvas host: shows the machine on a web page's canvas and feeds it the page's mouse,
// keyboard and clock. The program's blocking waits become yields to the browser (Asyncify
// unwinds the program at kit_wait and rewinds it when the wait is over); frames are put on
// the canvas from the page's requestAnimationFrame, between two verbs. The page's side is
// web/canvas_library.js and web/page/.
#include <emscripten/emscripten.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry.h"
#include "entry/host_kind.h"
#include "entry/picture_option.h"
#include "hosts/core/browser_keys.h"
#include "hosts/core/interactive.h"
#include "hosts/core/layout.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/scaler.h"
#include "machine/machine.h"
#include "record/screenshot.h"

// web/canvas_library.js
extern "C" {
// Returns after `timeout_ms`, or as soon as the page has news for the host (input, a stop);
// 0 only lets the browser run what waits.
void kit_wait(int timeout_ms);
// Puts the `w` x `h` part at (x, y) of a `width` x `height` picture of RGBA bytes on the canvas.
void kit_put_frame(const std::uint8_t* pixels, int width, int height, int x, int y, int w, int h);
void kit_screen_mode(int graphics);
void kit_pointer_shown(int shown);
// A file of the folder was made for the user to take (a screenshot): the page offers it.
void kit_file_made(const char* name);
}

namespace vga {
namespace {

using Clock = HostClock;
using std::chrono::milliseconds;

// A canvas's ImageData holds R, G, B, A bytes: little-endian words with red lowest.
constexpr PixelLayout kCanvasRgba{0, 8, 16, 0xFF000000u};

constexpr milliseconds kMouseYield_ms{1};         // what a poll of the mouse may wait for input
constexpr milliseconds kIdleAfter_ms{250};        // then a poll may wait longer
constexpr int kIdleWait_ms = 100;                 // one wait of an idle poll or a key read
constexpr milliseconds kRunSlice_ms{10};          // work between two yields of a busy program
constexpr unsigned kKeyCallsPerClockCheck = 256;  // a key test must cost next to nothing

// Flags of kit_key's answer to the page.
constexpr int kKeyTaken = 1;       // the program or the host took it: no browser default
constexpr int kKeyFullScreen = 2;  // Alt+Enter: the page toggles full screen
constexpr int kModifierCtrl = 1;   // kit_key's modifier bits, as the page sends them
constexpr int kModifierAlt = 2;
constexpr int kModifierMeta = 4;
constexpr int kModifierNumLock = 8;
constexpr int kModifierAltGraph = 16;

class CanvasPresenter final : public Presenter {
 public:
  PixelLayout pixel_layout() const override { return kCanvasRgba; }

  // The canvas is `css_w` x `css_h` on the page and `px_w` x `px_h` in pixels.
  void resize(int css_w, int css_h, int px_w, int px_h, int shown_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    px_w_ = px_w;
    px_h_ = px_h;
    if (px_w > 0 && px_h > 0) {
      layout_ = layout_for(px_w, px_h, shown_h);
      pixels_.assign(static_cast<std::size_t>(px_w) * static_cast<std::size_t>(px_h) * 4, 0);
    }
    scaler_.forget();
  }

  bool present(const ShownFrame& frame) override {
    if (px_w_ <= 0 || px_h_ <= 0 || pixels_.empty()) return false;
    const bool whole =
        scaler_.draw(frame, layout_, pixels_.data(), std::ptrdiff_t{px_w_} * 4, px_w_, px_h_);
    const Rect part = whole ? Rect{0, 0, px_w_, px_h_} : layout_.picture;
    kit_put_frame(pixels_.data(), px_w_, px_h_, part.x, part.y, part.w, part.h);
    return true;
  }

  std::optional<DriverPoint> to_driver(int css_x, int css_y) const override {
    if (css_w_ <= 0 || css_h_ <= 0 || px_w_ <= 0 || px_h_ <= 0) return std::nullopt;
    return driver_point(layout_, css_x, css_y, css_w_, css_h_, px_w_, px_h_);
  }

 private:
  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0;
  Layout layout_{};
  Scaler scaler_;
  std::vector<std::uint8_t> pixels_;
};

std::uint16_t button_bit(int button) {
  switch (button) {  // MouseEvent.button
    case 0:
      return 1;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 0;
  }
}

class CanvasHost;
CanvasHost* the_canvas_host = nullptr;  // the page's callbacks reach the host through it

class CanvasHost final : public Host {
 public:
  CanvasHost(std::string program, bool aspect)
      : program_(std::move(program)), aspect_(aspect), frames_(program_) {
    the_canvas_host = this;
  }
  ~CanvasHost() override {
    the_canvas_host = nullptr;
    kit_pointer_shown(0);
  }
  CanvasHost(const CanvasHost&) = delete;
  CanvasHost& operator=(const CanvasHost&) = delete;

  // ---- The verbs.

  void delay(Machine& m, std::int64_t duration_ns) override {
    attend();
    const Clock::time_point end = Clock::now() + std::chrono::nanoseconds(duration_ns);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      wait(static_cast<int>(std::chrono::ceil<milliseconds>(end - now).count()));
      attend();
    }
    sync_time(m, Clock::now());
  }

  // A program that only polls the mouse yields for a moment each time, and once nothing has
  // come for a while, until something does; input wakes it at once either way.
  void mouse_called(Machine& m) override {
    attend();
    Clock::time_point now = Clock::now();
    if (!take_news(now)) {
      const bool idle = now - last_activity_ > kIdleAfter_ms;
      wait(idle ? kIdleWait_ms : static_cast<int>(kMouseYield_ms.count()));
      attend();
      now = Clock::now();
      take_news(now);
    }
    sync_time(m, now);
    m.mouse.buttons = buttons_.read();
  }

  // A program that runs flat out gives the browser its turn every slice.
  void key_called(Machine& m) override {
    if (++key_calls_ % kKeyCallsPerClockCheck != 0) return;
    attend();
    const Clock::time_point now = Clock::now();
    sync_time(m, now);
    if (now - last_yield_ < kRunSlice_ms) return;
    wait(0);
    attend();
  }

  void wait_for_key(Machine& m) override {
    attend();
    if (!m.keys.waiting()) {
      wait(kIdleWait_ms);
      attend();
    }
    sync_time(m, Clock::now());
  }

  void mode_set(Machine& m) override {
    sync_time(m, Clock::now());
    graphics_ = m.mode == kModeGraphics;
    kit_screen_mode(graphics_ ? 1 : 0);
    frames_.expose();
  }

  std::int64_t clock_seconds(const Machine&) override {
    return static_cast<std::int64_t>(std::time(nullptr));
  }

  // ---- What the page tells.

  // Once a display refresh: the frame, if anything changed since the last.
  void frame() {
    Machine& m = machine();
    if (m.mouse.shown != pointer_shown_) {
      pointer_shown_ = m.mouse.shown;
      kit_pointer_shown(pointer_shown_ ? 1 : 0);
    }
    if (!graphics_ || !visible_ || !frames_.changed(m)) return;
    const Clock::time_point now = Clock::now();
    frames_.show(m, program_time_ns(m, now), presenter_);
    last_activity_ = now;
  }

  void resized(int css_w, int css_h, int px_w, int px_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    px_w_ = px_w;
    px_h_ = px_h;
    presenter_.resize(css_w, css_h, px_w, px_h, shown_height(aspect_));
    frames_.expose();
  }

  void set_aspect(bool aspect) {
    aspect_ = aspect;
    resized(css_w_, css_h_, px_w_, px_h_);
  }

  void set_visible(bool visible) {
    visible_ = visible;
    if (visible) frames_.expose();
  }

  void pointer_at(int css_x, int css_y) {
    if (const auto point = presenter_.to_driver(css_x, css_y)) {
      Machine& m = machine();
      m.mouse.x = static_cast<std::int16_t>(point->x);
      m.mouse.y = static_cast<std::int16_t>(point->y);
    }
    news_ = true;
  }

  void button(int which, bool down, int css_x, int css_y) {
    pointer_at(css_x, css_y);
    buttons_.set(button_bit(which), down);
    machine().mouse.buttons = buttons_.state();
  }

  // As the window host: F12 and Alt+Enter are the host's own, control keys and keys without
  // ASCII code go in with their scan codes, printable keys as their character.
  int key_down(std::string_view code, std::string_view key, int modifiers, bool repeat) {
    news_ = true;
    const std::uint16_t usage = usage_of_key_code(code).value_or(0);
    if (usage == usage::kF12) {
      if (!repeat) screenshot_wanted_ = true;
      return kKeyTaken;
    }
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    if ((usage == usage::kEnter || usage == usage::kKeypadEnter) && alt) return kKeyFullScreen;
    Machine& m = machine();
    const std::uint8_t scan = pc_scan_code(usage);
    const char letter = key.size() == 1 && key[0] >= 'a' && key[0] <= 'z'   ? key[0]
                        : key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] + 32)
                                                                            : 0;
    const KeyModifiers held{ctrl, alt, (modifiers & kModifierNumLock) != 0};
    if (const auto bios = bios_key(usage, held, letter)) {
      m.keys.push(bios->ascii, bios->scan);
      return kKeyTaken;
    }
    // Text: one printable character, not a shortcut (AltGr, which some layouts report as
    // Ctrl+Alt, still types).
    const bool shortcut =
        ((ctrl || alt) && (modifiers & kModifierAltGraph) == 0) || (modifiers & kModifierMeta) != 0;
    if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F && !shortcut) {
      m.keys.push(static_cast<std::uint8_t>(key[0]), scan);
      return kKeyTaken;
    }
    return scan != 0 && !shortcut ? kKeyTaken : 0;
  }

  void stop() {
    stopped_ = true;
    news_ = true;
  }

  // Taken at the next verb: saving it may wait for the browser's storage.
  void want_screenshot() {
    screenshot_wanted_ = true;
    news_ = true;
  }

 private:
  // Between two verbs: a stop ends the program, a screenshot wanted is taken.
  void attend() {
    if (stopped_) throw ProgramExit{0};
    if (screenshot_wanted_) {
      screenshot_wanted_ = false;
      take_screenshot();
    }
  }

  // The screen and its colours as they are now, into the folder, and offered to the user.
  void take_screenshot() {
    const Machine& m = machine();
    std::string path;
    std::string error;
    const std::span<const std::uint8_t, kScreenBytes> pixels(m.vram.data(), kScreenBytes);
    if (save_screenshot(program_, pixels, m.dac, aspect_, path, error)) {
      kit_file_made(path.c_str());
      return;
    }
    std::fprintf(stderr, "%s: cannot save the screenshot%s%s: %s\n", program_.c_str(),
                 path.empty() ? "" : " ", path.c_str(), error.c_str());
  }

  void wait(int timeout_ms) {
    kit_wait(timeout_ms);
    last_yield_ = Clock::now();
  }

  bool take_news(Clock::time_point now) {
    if (!news_) return false;
    news_ = false;
    last_activity_ = now;
    return true;
  }

  std::int64_t program_time_ns(const Machine& m, Clock::time_point now) const {
    return m.time_ns +
           std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_sync_).count();
  }

  // Program time follows real time.
  void sync_time(Machine& m, Clock::time_point now) {
    m.pass_time_to(program_time_ns(m, now));
    last_sync_ = now;
  }

  std::string program_;
  bool aspect_;
  FrameKeeper frames_;
  CanvasPresenter presenter_;
  ButtonLatch buttons_;
  Clock::time_point last_sync_ = Clock::now();
  Clock::time_point last_yield_ = Clock::now();
  Clock::time_point last_activity_{};
  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0;
  unsigned key_calls_ = 0;
  bool news_ = false;
  bool stopped_ = false;
  bool screenshot_wanted_ = false;
  bool graphics_ = false;
  bool visible_ = true;
  bool pointer_shown_ = false;
};

// The canvas host as a kind of host: the page's, when no script is asked for.
class CanvasKind final : public HostKind {
 public:
  CanvasKind() : HostKind(100) {}

  void add_options(CLI::App& app) override { add_aspect_option(app); }
  bool wanted() const override { return true; }

  MadeHost make(const ProgramInfo& info) override {
    return std::make_unique<CanvasHost>(info.name, wanted_aspect());
  }
};

CanvasKind kind;

}  // namespace
}  // namespace vga

// ---- What the page calls (web/page/page.js), between two verbs of the program.

extern "C" {

// Room for the strings the page passes (a key's code and name, file names).
EMSCRIPTEN_KEEPALIVE char* kit_strings() {
  static char strings[1024];
  return strings;
}

EMSCRIPTEN_KEEPALIVE void kit_frame() {
  if (vga::the_canvas_host) vga::the_canvas_host->frame();
}

EMSCRIPTEN_KEEPALIVE void kit_resize(int css_w, int css_h, int px_w, int px_h) {
  if (vga::the_canvas_host) vga::the_canvas_host->resized(css_w, css_h, px_w, px_h);
}

EMSCRIPTEN_KEEPALIVE void kit_aspect(int on) {
  if (vga::the_canvas_host) vga::the_canvas_host->set_aspect(on != 0);
}

EMSCRIPTEN_KEEPALIVE void kit_visible(int visible) {
  if (vga::the_canvas_host) vga::the_canvas_host->set_visible(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void kit_pointer(int css_x, int css_y) {
  if (vga::the_canvas_host) vga::the_canvas_host->pointer_at(css_x, css_y);
}

EMSCRIPTEN_KEEPALIVE void kit_button(int which, int down, int css_x, int css_y) {
  if (vga::the_canvas_host) vga::the_canvas_host->button(which, down != 0, css_x, css_y);
}

EMSCRIPTEN_KEEPALIVE int kit_key(const char* code, const char* key, int modifiers, int repeat) {
  return vga::the_canvas_host ? vga::the_canvas_host->key_down(code, key, modifiers, repeat != 0)
                              : 0;
}

EMSCRIPTEN_KEEPALIVE void kit_screenshot() {
  if (vga::the_canvas_host) vga::the_canvas_host->want_screenshot();
}

EMSCRIPTEN_KEEPALIVE void kit_stop() {
  if (vga::the_canvas_host) vga::the_canvas_host->stop();
}

}  // extern "C"
