// The window host: shows the machine in an SDL2 window, feeds it the real mouse, keyboard and
// clock, and keeps the program's own pace untouched. What is not SDL lives in the host-neutral
// pieces it drives (interactive.h, layout.h, pc_keys.h, the presenters).
#include "hosts/window_kind/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string_view>
#include <thread>

#include "hosts/core/frame.h"
#include "hosts/core/interactive.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/window_picture.h"
#include "hosts/window/sdl_display.h"
#include "hosts/window/sdl_picture.h"
#include "hosts/window/sdl_present.h"
#include "hosts/window/sdl_video.h"
#include "machine/machine.h"
#include "record/screenshot.h"

namespace vga {
namespace {

using Clock = HostClock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_F12 == usage::kF12 &&
                  SDL_SCANCODE_KP_ENTER == usage::kKeypadEnter,
              "SDL's scancodes are USB usages");

constexpr int kFallbackRefresh_hz = 60;
constexpr milliseconds kMouseYield_ms{1};         // what a poll of the mouse may wait for input
constexpr milliseconds kIdleAfter_ms{250};        // then a poll may sleep until there is news
constexpr milliseconds kKeyPoll_ms{4};            // how stale events may get under key tests
constexpr milliseconds kIdleWait_ms{250};         // upper bound of one blocking wait
constexpr milliseconds kWaitSlice_ms{4};          // one sleep of a wait
constexpr unsigned kKeyCallsPerClockCheck = 256;  // a key test must cost next to nothing

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

std::uint16_t button_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

class WindowHost final : public Host {
 public:
  explicit WindowHost(const WindowOptions& options)
      : options_(options), frames_(options.title), last_sync_(Clock::now()), crt_(options.crt) {}

  bool start(bool driver_chosen, std::string& error) {
    if (!video_.ok()) {
      error = SDL_GetError();
      return false;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
      error = "SDL's video driver '" + std::string(driver) + "' shows nothing";
      return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
      error = "SDL finds no display";
      return false;
    }
    return true;
  }

  void delay(Machine& m, std::int64_t duration_ns) override {
    throw_if_closed();
    const Clock::time_point end =
        Clock::now() + nanoseconds(std::max<std::int64_t>(duration_ns, 0));
    for (;;) {
      pump(m);
      throw_if_closed();
      const Clock::time_point now = Clock::now();
      show_if_due(m, now);
      if (now >= end) break;
      wait_until(m, frames_.wake_for_frame(m, can_show(), end));
    }
    sync_time(m, Clock::now());
  }

  // A program that only polls the mouse must not burn a core: with nothing new it yields for
  // a moment, and once neither input nor a change of the screen has come for a while, it
  // sleeps until the next frame if there is something to show, else for a long while. Input
  // wakes it at once either way.
  void mouse_called(Machine& m) override {
    throw_if_closed();
    Clock::time_point now = Clock::now();
    const bool news = pump(m);
    if (news) last_activity_ = now;
    throw_if_closed();
    const bool shown = show_if_due(m, now);
    if (!news && !shown) {
      const bool idle = now - last_activity_ > kIdleAfter_ms;
      const Clock::time_point yield = now + kMouseYield_ms;
      wait_until(m, !window_ ? yield
                    : idle   ? frames_.wake_for_frame(m, can_show(), now + kIdleWait_ms)
                             : std::min(yield, frames_.next_frame()));
      throw_if_closed();
      now = Clock::now();
      show_if_due(m, now);
    }
    sync_time(m, now);
    m.mouse.buttons = buttons_.read();
  }

  void key_called(Machine& m) override {
    if (++key_calls_ % kKeyCallsPerClockCheck != 0) return;
    throw_if_closed();
    const Clock::time_point now = Clock::now();
    sync_time(m, now);
    if (now < next_key_poll_) return;
    next_key_poll_ = now + kKeyPoll_ms;
    pump(m);
    throw_if_closed();
    show_if_due(m, now);
  }

  void wait_for_key(Machine& m) override {
    throw_if_closed();
    pump(m);
    throw_if_closed();
    const Clock::time_point now = Clock::now();
    show_if_due(m, now);
    if (!m.keys.waiting()) {
      wait_until(m, frames_.wake_for_frame(m, can_show(), now + kIdleWait_ms));
      throw_if_closed();
    }
    sync_time(m, Clock::now());
  }

  void mode_set(Machine& m) override {
    sync_time(m, Clock::now());
    if (m.mode == kModeGraphics) {
      throw_if_closed();
      if (!window_ && !open_window(m)) throw ProgramExit{1};
      frames_.expose();
      frames_.show(m, m.time_ns, *presenter_);
      beside_frame(m, Clock::now(), true);
    } else {
      close_window();
    }
  }

  std::int64_t clock_seconds(const Machine&) override {
    return static_cast<std::int64_t>(std::time(nullptr));
  }

 private:
  int shown_h() const { return shown_height(options_.aspect); }
  bool can_show() const { return window_ && !hidden_; }

  bool show_if_due(Machine& m, Clock::time_point now) {
    if (!window_) return false;
    const bool shown = frames_.show_if_due(m, !hidden_, now, program_time_ns(m, now), *presenter_);
    if (shown) last_activity_ = now;
    beside_frame(m, now, shown);
    return shown;
  }

  // What follows the frames: the program's title, the picture in its own window.
  void beside_frame(const Machine& m, Clock::time_point now, bool frame_shown) {
    if (m.caption_serial != caption_serial_) {
      caption_serial_ = m.caption_serial;
      SDL_SetWindowTitle(window_.get(),
                         m.caption[0] != '\0' ? m.caption.data() : options_.title.c_str());
    }
    if (picture_) picture_->follow(m, now, frame_shown);
  }

  // ---- The window.

  bool open_window(const Machine& m) {
    int scale = options_.scale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // With a picture beside it, the window leaves half the desktop's width to the picture.
      const int shares = options_.picture ? 2 : 1;
      const int fitting = fitting_scale(usable.w / shares, usable.h, shown_h());
      if (scale > fitting) {
        std::fprintf(stderr, "%s: --scale %d does not fit the desktop (%d x %d); using %d\n",
                     options_.title.c_str(), scale, usable.w, usable.h, fitting);
      }
      scale = scale <= 0 ? fitting : std::min(scale, fitting);
    } else if (scale <= 0) {
      scale = 2;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kScreenWidth * scale, shown_h() * scale,
                                   flags));
    if (!window_) return fail("cannot open the window");
    presenter_ = make_sdl_presenter(window_.get(), shown_h(), crt_);
    if (!presenter_) return fail("cannot draw into the window");
    // Smaller, the scaler would have to drop screen rows. After the presenter: a renderer may
    // make the window anew, without its hints.
    SDL_SetWindowMinimumSize(window_.get(), kScreenWidth, shown_h());
    display_fd_ = display_connection_fd(window_.get());
    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
    const int refresh_hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    frames_.set_refresh(nanoseconds(1'000'000'000 / std::max(refresh_hz, kFallbackRefresh_hz)));
    SDL_StartTextInput();
    hidden_ = false;
    SDL_ShowCursor(SDL_ENABLE);
    if (options_.picture) {
      picture_ =
          PictureWindow::open(options_.picture, window_.get(), options_.aspect, options_.title, m);
    }
    return true;
  }

  bool fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    close_window();
    return false;
  }

  void close_window() {
    if (!window_) return;
    picture_.reset();
    display_fd_.reset();
    presenter_.reset();
    window_.reset();
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    frames_.expose();
  }

  void throw_if_closed() const {
    if (closed_) throw ProgramExit{0};
  }

  // ---- Time.

  std::int64_t program_time_ns(const Machine& m, Clock::time_point now) const {
    return m.time_ns + std::chrono::duration_cast<nanoseconds>(now - last_sync_).count();
  }

  // Program time follows real time.
  void sync_time(Machine& m, Clock::time_point now) {
    m.pass_time_to(program_time_ns(m, now));
    last_sync_ = now;
  }

  // Waits for input until `until`, handling what arrives.
  void wait_until(Machine& m, Clock::time_point until) {
    if (pump(m)) {
      last_activity_ = Clock::now();
      return;
    }
    const Clock::time_point now = Clock::now();
    if (until <= now) return;
    if (display_fd_) {
      // Asleep on the display connection until it sends something: the pump above left nothing
      // unread in SDL's queue or Xlib's. Not SDL_WaitEventTimeout: SDL 2.26 wakes a waiting
      // thread by sending an X event to a window, which can be one just destroyed, and Xlib
      // ends the process over that.
      wait_readable(*display_fd_, until - now);
    } else {
      // No connection to wait on: short sleeps, looking for input after each.
      std::this_thread::sleep_until(std::min(until, now + kWaitSlice_ms));
    }
    if (pump(m)) last_activity_ = Clock::now();
  }

  // ---- Events.

  // Handles every waiting event; true when there was any.
  bool pump(Machine& m) {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      handle(m, e);
      any = true;
    }
    return any;
  }

  void handle(Machine& m, const SDL_Event& e) {
    if (picture_ && picture_->handle(m, e)) {
      if (picture_->closed()) picture_.reset();  // closing it closes only it
      return;
    }
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        window_event(e.window.event);
        break;
      case SDL_RENDER_TARGETS_RESET:
        frames_.expose();
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (presenter_ && !presenter_->device_reset()) closed_ = true;
        frames_.expose();
        break;
      case SDL_KEYDOWN:
        key_down(m, e.key);
        break;
      case SDL_TEXTINPUT:
        text_input(m, e.text.text);
        break;
      case SDL_MOUSEMOTION:
        place_mouse(m, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        place_mouse(m, e.button.x, e.button.y);
        buttons_.set(button_bit(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        m.mouse.buttons = buttons_.state();
        break;
      default:
        break;
    }
  }

  void window_event(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_CLOSE:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
        hidden_ = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        hidden_ = false;
        frames_.expose();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        // On the screen, whatever came before: a window manager that takes the window over as
        // it opens can leave SDL's last word on it "hidden".
        hidden_ = false;
        frames_.expose();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        frames_.expose();
        break;
      default:
        break;
    }
  }

  // Alt+Enter and F12 with any modifier are the host's own: the program never sees them.
  void key_down(Machine& m, const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const auto code = static_cast<std::uint16_t>(key.scancode);
    if (code == usage::kF12) {
      if (event.repeat != 0) return;
      if ((key.mod & KMOD_CTRL) != 0) {
        toggle_crt(m);
      } else if ((key.mod & KMOD_SHIFT) != 0) {
        save_window_picture(m);
      } else {
        take_screenshot(m);
      }
      return;
    }
    last_scan_ = pc_scan_code(code);
    const bool enter = code == usage::kEnter || code == usage::kKeypadEnter;
    if (enter && (key.mod & KMOD_ALT) != 0) {
      if (window_) toggle_fullscreen();
      return;
    }
    const KeyModifiers modifiers{(key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_ALT) != 0,
                                 (key.mod & KMOD_NUM) != 0};
    const char letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<char>(key.sym) : 0;
    if (const auto bios = bios_key(code, modifiers, letter)) m.keys.push(bios->ascii, bios->scan);
    // Everything printable arrives as text input.
  }

  void text_input(Machine& m, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c >= 0x20 && c < 0x7F) m.keys.push(c, last_scan_);
    }
  }

  void place_mouse(Machine& m, int window_x, int window_y) {
    if (!presenter_) return;
    if (const auto point = presenter_->to_driver(window_x, window_y)) {
      m.mouse.x = static_cast<std::int16_t>(point->x);
      m.mouse.y = static_cast<std::int16_t>(point->y);
    }
  }

  // The look changes under a still mouse: the driver is told the screen point now under it.
  void toggle_crt(Machine& m) {
    crt_ = !crt_;
    if (!presenter_) return;
    presenter_->set_crt(crt_);
    frames_.expose();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    place_mouse(m, x, y);
  }

  // What the window shows, as the next frame shows it, at the size it is drawn.
  void save_window_picture(const Machine& m) {
    int w = 0, h = 0;
    if (!presenter_ || !presenter_->output_size(w, h)) return;
    const WindowPicture picture = window_picture(m, w, h, shown_h(), crt_);
    std::string path;
    std::string error;
    if (vga::save_window_picture(options_.title, picture.rgb, w, h, path, error)) return;
    std::fprintf(stderr, "%s: cannot save the window's picture%s%s: %s\n", options_.title.c_str(),
                 path.empty() ? "" : " ", path.c_str(), error.c_str());
  }

  // The screen and its colours as they are now, which the window shows by the next frame.
  void take_screenshot(const Machine& m) {
    std::string path;
    std::string error;
    const std::span<const std::uint8_t, kScreenBytes> pixels(m.vram.data(), kScreenBytes);
    if (save_screenshot(options_.title, pixels, m.dac, options_.aspect, path, error)) return;
    std::fprintf(stderr, "%s: cannot save the screenshot%s%s: %s\n", options_.title.c_str(),
                 path.empty() ? "" : " ", path.c_str(), error.c_str());
  }

  WindowOptions options_;
  VideoSubsystem video_;
  WindowPtr window_;
  std::unique_ptr<SdlPresenter> presenter_;
  std::unique_ptr<PictureWindow> picture_;
  std::optional<int> display_fd_;  // the display connection, to wait on for input
  FrameKeeper frames_;
  ButtonLatch buttons_;

  Clock::time_point last_sync_;
  Clock::time_point next_key_poll_{};
  Clock::time_point last_activity_{};  // of input or of a frame shown
  unsigned key_calls_ = 0;
  std::uint32_t caption_serial_ = 0;
  std::uint8_t last_scan_ = 0;
  bool closed_ = false;
  bool hidden_ = false;  // minimised or unmapped: nothing to draw
  bool crt_ = false;     // the CRT look is on
};

}  // namespace

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
  const bool driver_chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;  // by the user
  if (!driver_chosen && !choose_video_driver(error)) return nullptr;
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Signals are the entry's: they end the program through its own end, as in any host.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface is for the host's own scaler; it must not be a texture in disguise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto host = std::make_unique<WindowHost>(options);
  if (!host->start(driver_chosen, error)) return nullptr;
  return host;
}

}  // namespace vga
