// The window host's platform: an SDL2 window, its events and the waits on its display
// connection. The policy (time, pacing, frames, the host's keys) is the interactive core's.
#include "hosts/window_kind/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "files/report.h"
#include "hosts/core/core.h"
#include "hosts/core/layout.h"
#include "hosts/core/pc_keys.h"
#include "hosts/window/sdl_display.h"
#include "hosts/window/sdl_picture.h"
#include "hosts/window/sdl_present.h"
#include "hosts/window/sdl_video.h"
#include "machine/machine.h"

namespace vga {
namespace {

using Clock = HostClock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_F12 == usage::kF12 &&
                  SDL_SCANCODE_KP_ENTER == usage::kKeypadEnter,
              "SDL's scancodes are USB usages");

constexpr milliseconds kWaitSlice_ms{
    4};  // one sleep of a wait where no connection can be waited on

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

std::optional<MouseButton> button_of(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::middle;
    default:
      return std::nullopt;
  }
}

class WindowPlatform final : public Platform {
 public:
  explicit WindowPlatform(const WindowOptions& options) : options_(options) {}
  ~WindowPlatform() override {
    if (display_lost() || (window_ && display_hung_up(window_.get()))) {
      abandon_display();
      return;
    }
    const ClosingWatch watch;
    picture_.reset();
    presenter_.reset();
    window_.reset();
  }
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  // Whether SDL has a display to show the window on; a failure gives the reason alone.
  Result<void> start(bool driver_chosen) {
    if (!video_.ok()) return Failure{.reason = SDL_GetError()};
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
      return Failure{.reason = "SDL's video driver '" + std::string(driver) + "' shows nothing"};
    }
    if (SDL_GetNumVideoDisplays() < 1) return Failure{.reason = "SDL finds no display"};
    return {};
  }

  void attach(InteractiveCore& core) { core_ = &core; }

  // ---- Events and waits.

  bool pump(InteractiveCore& core) override {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      handle(core, e);
      any = true;
    }
    // The window manager tells its frame after the window is shown, among the events above.
    if (any && frame_unfitted_ && window_) fit_with_frame();
    if (display_trouble(core)) any = true;
    return any;
  }

  void wait_until(Clock::time_point deadline) override {
    const Clock::time_point now = Clock::now();
    if (deadline <= now) return;
    if (display_fd_) {
      // Asleep on the display connection until it sends something: the core's pump before
      // this left nothing unread in SDL's queue or Xlib's. Not SDL_WaitEventTimeout: SDL 2.26
      // wakes a waiting thread by sending an X event to a window, which can be one just
      // destroyed, and Xlib ends the process over that.
      const bool unbounded = deadline == Clock::time_point::max();
      wait_readable(*display_fd_,
                    unbounded ? std::nullopt : std::optional<nanoseconds>(deadline - now),
                    core_->machine().interrupted_by);
    } else {
      // No connection to wait on: short sleeps, looking for input after each.
      std::this_thread::sleep_until(std::min(deadline, now + kWaitSlice_ms));
    }
  }

  // Input, an expose and a signal all end a wait on the display connection; without one the
  // waits are slices, and the core keeps its idle waits short.
  bool waits_for_input() const override { return display_fd_.has_value(); }

  // ---- The window.

  bool open_screen() override {
    int scale = options_.scale;
    SDL_Rect usable{};
    const bool bounded = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    // With a picture beside it, the window leaves half the desktop's width to the picture.
    const int shares = options_.picture ? 2 : 1;
    if (bounded) {
      const int fitting = fitting_scale(usable.w / shares, usable.h, shown_h());
      if (scale > fitting) tell_scale_refit(scale, usable, "", fitting);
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
    presenter_ = make_sdl_presenter(window_.get(), shown_h());
    if (!presenter_) return fail("cannot draw into the window");
    // Smaller, the scaler would have to drop screen rows. After the presenter: a renderer may
    // make the window anew, without its hints.
    SDL_SetWindowMinimumSize(window_.get(), kScreenWidth, shown_h());
    frame_unfitted_ = bounded && !options_.fullscreen;
    fit_bounds_ = usable;
    fit_shares_ = shares;
    fit_scale_ = scale;
    if (frame_unfitted_) fit_with_frame();
    display_fd_ = display_connection_fd(window_.get());
    keep_display_errors(window_.get());
    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
    const int refresh_hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // No slower than the usual pace, where the display tells a slower refresh or none.
    core_->set_refresh(std::min(nanoseconds(kFramePeriod_ns),
                                nanoseconds(1'000'000'000 / std::max(refresh_hz, 1))));
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    if (const std::shared_ptr<const Picture>& picture = options_.picture) {
      const std::string title =
          options_.title + ": " + std::filesystem::path(picture->name).filename().string();
      picture_ = PictureWindow::open(picture->width, shown_rows(picture->height, core_->aspect()),
                                     window_.get(), title, options_.title);
      if (picture_) {
        core_->open_picture(picture, options_.picture_mapping, options_.cycle_blend, title);
      }
    }
    return true;
  }

  // "--scale N does not fit the desktop (W x H)...; using M", where the user's scale gives way.
  void tell_scale_refit(int scale, const SDL_Rect& usable, const char* why, int fitting) const {
    report(options_.title, "--scale " + std::to_string(scale) + " does not fit the desktop (" +
                               std::to_string(usable.w) + " x " + std::to_string(usable.h) + ")" +
                               why + "; using " + std::to_string(fitting));
  }

  // The window manager's frame (a title bar, borders) is known once the window is shown, and
  // the usable bounds are for the whole frame: a scale whose frame would reach past them gives
  // way to the largest that fits, and a frame that would stand off the desktop is moved onto it.
  void fit_with_frame() {
    const SDL_Rect& usable = fit_bounds_;
    const int shares = fit_shares_;
    const int scale = fit_scale_;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) return;
    if (top + left + bottom + right == 0) return;  // no frame, or not known yet
    frame_unfitted_ = false;
    const int frame_w = left + right;
    const int frame_h = top + bottom;
    const int fitting = fitting_scale(usable.w / shares - frame_w, usable.h - frame_h, shown_h());
    if (scale > fitting) {
      if (options_.scale > 0) {
        tell_scale_refit(options_.scale, usable, " with the window's frame", fitting);
      }
      SDL_SetWindowSize(window_.get(), kScreenWidth * fitting, shown_h() * fitting);
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window_.get(), &x, &y);
    SDL_GetWindowSize(window_.get(), &w, &h);
    const bool inside = x - left >= usable.x && y - top >= usable.y &&
                        x + w + right <= usable.x + usable.w &&
                        y + h + bottom <= usable.y + usable.h;
    if (scale > fitting || !inside) {
      SDL_SetWindowPosition(window_.get(),
                            usable.x + left + std::max(0, (usable.w / shares - w - frame_w) / 2),
                            usable.y + top + std::max(0, (usable.h - h - frame_h) / 2));
    }
  }

  void close_screen() override {
    if (!window_) return;
    if (display_lost()) abandon_display();
    close_picture();
    display_fd_.reset();
    presenter_.reset();
    window_.reset();
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
  }

  Presenter* presenter() override { return presenter_.get(); }
  PictureSurface* picture_surface() override { return picture_.get(); }

  void show_title(const char* title) override { SDL_SetWindowTitle(window_.get(), title); }

  bool toggle_fullscreen() override {
    if (!window_) return true;
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    core_->expose();
    return true;
  }

  bool set_crt(bool on) override {
    if (presenter_) presenter_->set_crt(on);
    return true;
  }

  std::optional<WindowPoint> pointer_position() const override {
    WindowPoint at;
    SDL_GetMouseState(&at.x, &at.y);
    return at;
  }

 private:
  int shown_h() const { return shown_height(core_->aspect()); }

  // Closing the picture's window closes only it.
  void close_picture() {
    picture_.reset();
    if (core_) core_->close_picture();
  }

  // What SDL holds on a display that has gone is let go of without a word to it.
  void abandon_display() {
    (void)picture_.release();
    (void)presenter_.release();
    (void)window_.release();
    video_.abandon();
  }

  // The display gone, or a window of ours destroyed by another client: the picture's window
  // closes alone, anything else ends the run as a closed window does, but as a failure.
  bool display_trouble(InteractiveCore& core) {
    if (picture_ && display_refused(picture_->window())) {
      report(options_.title, "the picture's window was destroyed by another program");
      close_picture();
      return true;
    }
    if (ended_) return false;
    const char* why = display_lost() ? "lost the display"
                      : window_ && display_refused(window_.get())
                          ? "the window was destroyed by another program"
                          : nullptr;
    if (!why) return false;
    report(options_.title, why);
    ended_ = true;
    core.close(1);
    return true;
  }

  bool fail(const char* what) {
    report(options_.title, Failure{.action = what, .reason = SDL_GetError()});
    close_screen();
    return false;
  }

  void handle(InteractiveCore& core, const SDL_Event& e) {
    if (picture_ && picture_->handle(core, e)) {
      if (picture_->closed()) close_picture();
      return;
    }
    switch (e.type) {
      case SDL_QUIT:
        core.close();
        break;
      case SDL_WINDOWEVENT:
        window_event(core, e.window.event);
        break;
      case SDL_RENDER_TARGETS_RESET:
        core.expose();
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (presenter_ && !presenter_->device_reset()) core.close();
        core.expose();
        break;
      case SDL_KEYDOWN:
        key_down(core, e.key);
        break;
      case SDL_TEXTINPUT:
        core.typed(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        core.pointer_at(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        core.pointer_at(e.button.x, e.button.y);
        if (const auto which = button_of(e.button.button)) {
          core.button(*which, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      default:
        break;
    }
  }

  void window_event(InteractiveCore& core, Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_CLOSE:
        core.close();
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
        core.set_hidden(true);
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      // On the screen, whatever came before: a window manager that takes the window over as
      // it opens can leave SDL's last word on it "hidden".
      case SDL_WINDOWEVENT_EXPOSED:
        core.set_hidden(false);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        core.expose();
        break;
      default:
        break;
    }
  }

  void key_down(InteractiveCore& core, const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const KeyModifiers modifiers{(key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_ALT) != 0,
                                 (key.mod & KMOD_NUM) != 0, (key.mod & KMOD_SHIFT) != 0};
    const char letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<char>(key.sym) : 0;
    // Everything printable arrives as text input next.
    core.key_down(static_cast<std::uint16_t>(key.scancode), modifiers, letter, event.repeat != 0);
  }

  WindowOptions options_;
  VideoSubsystem video_;
  WindowPtr window_;
  std::unique_ptr<SdlPresenter> presenter_;
  std::unique_ptr<PictureWindow> picture_;
  // Until the window manager has told its frame: what the window was opened to fit.
  bool frame_unfitted_ = false;
  SDL_Rect fit_bounds_{};
  int fit_shares_ = 1;
  int fit_scale_ = 0;
  std::optional<int> display_fd_;  // the display connection, to wait on for input
  InteractiveCore* core_ = nullptr;
  bool ended_ = false;  // the display's trouble has ended the run
};

}  // namespace

Result<std::unique_ptr<Host>> make_window_host(const WindowOptions& options, Machine& m) {
  const bool driver_chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;  // by the user
  if (!driver_chosen) {
    if (Result<void> chosen = choose_video_driver(); !chosen) return chosen.failure();
  }
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Signals are the entry's: they end the program through its own end, as in any host.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface is for the host's own scaler; it must not be a texture in disguise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto platform = std::make_unique<WindowPlatform>(options);
  if (Result<void> started = platform->start(driver_chosen); !started) return started.failure();
  WindowPlatform& window = *platform;
  CoreOptions core{options.title, options.aspect, options.crt, true, Pacing{}};
  core.faithful_panel = options.faithful_panel;
  core.vision = options.vision;
  auto host = std::make_unique<InteractiveCore>(std::move(core), std::move(platform), m);
  window.attach(*host);
  return std::unique_ptr<Host>(std::move(host));
}

}  // namespace vga
