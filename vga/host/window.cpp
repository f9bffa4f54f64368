// The window host: shows the machine in an SDL2 window, feeds it the real mouse, keyboard and
// clock, and keeps the program's own pace untouched.
#include "vga/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include "vga/machine.h"

namespace vga {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int kDriverWidth = 2 * kScreenWidth;  // the mouse driver's x runs over 0..639
constexpr int kShownHeightAspect = 240;         // 200 rows 1.2 times as tall as wide: 4:3
constexpr int kFallbackRefresh_hz = 60;
constexpr milliseconds kMouseYield_ms{1};      // what a poll of the mouse may wait for input
constexpr milliseconds kKeyPoll_ms{4};         // how stale events may get under key tests
constexpr milliseconds kIdleWait_ms{250};      // upper bound of one blocking wait
constexpr unsigned kKeyCallsPerClockCheck = 256;  // a key test must cost next to nothing

// ---- Keyboard: SDL scancodes (USB usages) to the PC's scan codes, as the BIOS reports them.

struct ScanPair {
  SDL_Scancode sdl;
  std::uint8_t pc;
};

constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},            {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},            {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},            {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},            {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},            {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},            {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},            {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},            {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},            {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},            {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},            {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},   {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},            {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},            {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},            {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},        {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},           {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},           {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},           {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},           {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},          {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_UP, 0x48},           {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},     {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D},        {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_END, 0x4F},          {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_PAGEDOWN, 0x51},     {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},       {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x85},          {SDL_SCANCODE_F12, 0x86},
    {SDL_SCANCODE_KP_ENTER, 0x1C},     {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},         {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_1, 0x4F},         {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> kPcScan = [] {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
  for (const ScanPair& p : kScanPairs) table[p.sdl] = p.pc;
  return table;
}();

// Keys the BIOS delivers with ASCII code 0 and only their scan code.
constexpr bool has_no_ascii(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) ||
         (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP);  // Ins Home PgUp Del End PgDn arrows
}

// The keypad's digits and point act as the navigation keys while Num Lock is off.
constexpr bool is_keypad_navigation(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD) && sc != SDL_SCANCODE_KP_5;
}

constexpr std::uint8_t control_ascii(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_TAB:
      return 9;
    default:
      return 0;
  }
}

// ---- The pointer: an arrow in screen pixels, tip at the top left. '#' outline, 'o' fill.

constexpr std::array<std::string_view, 16> kArrowRows = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....###...",
};
constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = static_cast<int>(kArrowRows.size());

// ---- SDL objects.

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

// Holds the video subsystem for the life of the host.
class VideoSubsystem {
 public:
  VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~VideoSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Where the picture sits in the renderer's output, and the whole-number enlargement that is
// done sharply before the last fraction is smoothed.
struct Layout {
  SDL_Rect picture{0, 0, kScreenWidth, kScreenHeight};
  int sharp_x = 1;
  int sharp_y = 1;
};

Layout layout_for(int output_w, int output_h, int shown_h) {
  Layout l;
  if (static_cast<long>(output_w) * shown_h <= static_cast<long>(output_h) * kScreenWidth) {
    l.picture.w = output_w;
    l.picture.h = static_cast<int>((static_cast<long>(output_w) * shown_h + kScreenWidth / 2) /
                                   kScreenWidth);
  } else {
    l.picture.h = output_h;
    l.picture.w =
        static_cast<int>((static_cast<long>(output_h) * kScreenWidth + shown_h / 2) / shown_h);
  }
  l.picture.w = std::max(l.picture.w, 1);
  l.picture.h = std::max(l.picture.h, 1);
  l.picture.x = (output_w - l.picture.w) / 2;
  l.picture.y = (output_h - l.picture.h) / 2;
  l.sharp_x = std::max(1, l.picture.w / kScreenWidth);
  l.sharp_y = std::max(1, l.picture.h / kScreenHeight);
  return l;
}

class WindowHost final : public Host {
 public:
  explicit WindowHost(const WindowOptions& options)
      : options_(options), last_sync_(Clock::now()), next_frame_(last_sync_) {}

  bool start(std::string& error) {
    if (!video_.ok()) {
      error = SDL_GetError();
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
    const Clock::time_point end = Clock::now() + nanoseconds(std::max<std::int64_t>(duration_ns, 0));
    for (;;) {
      pump(m);
      throw_if_closed();
      const Clock::time_point now = Clock::now();
      show_if_due(m, now);
      if (now >= end) break;
      wait_until(m, std::min(end, wake_for_frame(m, end)));
    }
    sync_time(m, Clock::now());
  }

  void mouse_called(Machine& m) override {
    throw_if_closed();
    const bool news = pump(m);
    throw_if_closed();
    Clock::time_point now = Clock::now();
    const bool shown = show_if_due(m, now);
    if (!news && !shown) {
      // A program that only polls the mouse must not burn a core; input still wakes it.
      const Clock::time_point until = now + kMouseYield_ms;
      wait_until(m, std::min(until, wake_for_frame(m, until)));
      throw_if_closed();
      now = Clock::now();
      show_if_due(m, now);
    }
    sync_time(m, now);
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
    for (;;) {
      pump(m);
      throw_if_closed();
      const Clock::time_point now = Clock::now();
      show_if_due(m, now);
      if (m.keys.waiting()) break;
      const Clock::time_point idle = now + kIdleWait_ms;
      wait_until(m, std::min(idle, wake_for_frame(m, idle)));
    }
    sync_time(m, Clock::now());
  }

  void mode_set(Machine& m) override {
    sync_time(m, Clock::now());
    if (m.mode == kModeGraphics) {
      throw_if_closed();
      if (!window_ && !open_window()) throw ProgramExit{1};
      present(m);
    } else {
      close_window();
    }
  }

  std::int64_t clock_seconds(const Machine&) override {
    return static_cast<std::int64_t>(std::time(nullptr));
  }

 private:
  int shown_height() const { return options_.aspect ? kShownHeightAspect : kScreenHeight; }

  int fitting_scale() const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    return std::max(1, std::min(usable.w / kScreenWidth, usable.h / shown_height()));
  }

  bool open_window() {
    const int scale = options_.scale > 0 ? options_.scale : fitting_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                   shown_height() * scale, flags));
    if (!window_) return fail("cannot open the window");
    // No vsync: presents are paced here, so a present never holds the program up.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
      renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                         SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!renderer_) return fail("cannot draw into the window");
    if (!make_textures()) return fail("cannot make the window's textures");
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    const int refresh_hz =
        SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 ? mode.refresh_rate : 0;
    frame_period_ = nanoseconds(1'000'000'000 / std::max(refresh_hz, kFallbackRefresh_hz));
    SDL_StartTextInput();
    cursor_hidden_ = false;
    SDL_ShowCursor(SDL_ENABLE);
    return true;
  }

  bool fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    close_window();
    return false;
  }

  bool make_textures() {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    arrow_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STATIC, kArrowWidth, kArrowHeight));
    if (!arrow_) return false;
    std::array<std::uint32_t, kArrowWidth * kArrowHeight> pixels{};
    for (int y = 0; y < kArrowHeight; ++y) {
      for (int x = 0; x < kArrowWidth; ++x) {
        const char c = kArrowRows[y][x];
        pixels[y * kArrowWidth + x] = c == '#' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0u;
      }
    }
    SDL_UpdateTexture(arrow_.get(), nullptr, pixels.data(), kArrowWidth * 4);
    SDL_SetTextureBlendMode(arrow_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(arrow_.get(), SDL_ScaleModeNearest);
    sharp_.reset();
    return true;
  }

  void close_window() {
    if (!window_) return;
    sharp_.reset();
    arrow_.reset();
    frame_.reset();
    renderer_.reset();
    window_.reset();
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    cursor_hidden_ = false;
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    exposed_ = true;
  }

  void throw_if_closed() const {
    if (closed_) throw ProgramExit{0};
  }

  void sync_time(Machine& m, Clock::time_point now) {
    m.time_ns += std::chrono::duration_cast<nanoseconds>(now - last_sync_).count();
    last_sync_ = now;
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
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        window_event(e.window.event);
        break;
      case SDL_RENDER_TARGETS_RESET:
        exposed_ = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (renderer_ && !make_textures()) closed_ = true;
        exposed_ = true;
        break;
      case SDL_KEYDOWN:
        key_down(m, e.key.keysym);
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
        set_button(m, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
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
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        exposed_ = true;
        break;
      default:
        break;
    }
  }

  void key_down(Machine& m, const SDL_Keysym& key) {
    const std::uint8_t scan = kPcScan[key.scancode];
    last_scan_ = scan;
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (enter && (key.mod & KMOD_ALT) != 0) {
      if (window_) toggle_fullscreen();
      return;
    }
    if (const std::uint8_t ascii = control_ascii(key.scancode); ascii != 0) {
      m.keys.push(ascii, scan);
    } else if (has_no_ascii(key.scancode) ||
               (is_keypad_navigation(key.scancode) && (key.mod & KMOD_NUM) == 0)) {
      m.keys.push(0, scan);
    } else if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
      m.keys.push(static_cast<std::uint8_t>(key.sym - SDLK_a + 1), scan);  // Ctrl+A is 1
    }
    // Everything printable arrives as text input.
  }

  void text_input(Machine& m, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c >= 0x20 && c < 0x7F) m.keys.push(c, last_scan_);
    }
  }

  void set_button(Machine& m, Uint8 button, bool down) {
    std::uint16_t bit = 0;
    if (button == SDL_BUTTON_LEFT) bit = 1;
    if (button == SDL_BUTTON_RIGHT) bit = 2;
    if (button == SDL_BUTTON_MIDDLE) bit = 4;
    m.mouse.buttons = static_cast<std::uint16_t>(down ? (m.mouse.buttons | bit)
                                                      : (m.mouse.buttons & ~bit));
  }

  // Window coordinates onto the driver's 640 x 200, clamped at the picture's edges.
  void place_mouse(Machine& m, int window_x, int window_y) {
    if (!window_) return;
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window_.get(), &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer_.get(), &output_w, &output_h);
    if (window_w <= 0 || window_h <= 0 || output_w <= 0 || output_h <= 0) return;
    const Layout l = layout_for(output_w, output_h, shown_height());
    const double px = (window_x + 0.5) * output_w / window_w - l.picture.x;
    const double py = (window_y + 0.5) * output_h / window_h - l.picture.y;
    const int x = static_cast<int>(std::floor(px * kDriverWidth / l.picture.w));
    const int y = static_cast<int>(std::floor(py * kScreenHeight / l.picture.h));
    m.mouse.x = static_cast<std::int16_t>(std::clamp(x, 0, kDriverWidth - 1));
    m.mouse.y = static_cast<std::int16_t>(std::clamp(y, 0, kScreenHeight - 1));
  }

  // Waits for input until `until`, handling what arrives.
  void wait_until(Machine& m, Clock::time_point until) {
    const Clock::time_point now = Clock::now();
    if (until <= now) return;
    const auto whole_ms = std::chrono::duration_cast<milliseconds>(until - now).count();
    if (whole_ms >= 1) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(whole_ms)) != 0) handle(m, e);
    } else {
      std::this_thread::sleep_until(until);
    }
  }

  // ---- Frames.

  bool changed(const Machine& m) const {
    return exposed_ || m.dac_serial != shown_dac_serial_ ||
           std::memcmp(m.dac.data(), shown_dac_.data(), sizeof shown_dac_) != 0 ||
           std::memcmp(m.vram.data(), shown_vram_.data(), kScreenBytes) != 0 ||
           m.mouse.shown != shown_pointer_ ||
           (m.mouse.shown && (m.mouse.x / 2 != shown_pointer_x_ || m.mouse.y != shown_pointer_y_));
  }

  // When to wake for a frame: the next frame time if something waits to be shown, else `otherwise`.
  Clock::time_point wake_for_frame(const Machine& m, Clock::time_point otherwise) const {
    return window_ && changed(m) ? next_frame_ : otherwise;
  }

  bool show_if_due(Machine& m, Clock::time_point now) {
    if (!window_ || now < next_frame_ || !changed(m)) return false;
    // Keep the display's cadence; after an idle spell start it afresh.
    if (now - next_frame_ > frame_period_) next_frame_ = now;
    next_frame_ += frame_period_;
    present(m);
    return true;
  }

  void follow_pointer_visibility(const Machine& m) {
    if (m.mouse.shown == cursor_hidden_) return;
    cursor_hidden_ = m.mouse.shown;
    SDL_ShowCursor(cursor_hidden_ ? SDL_DISABLE : SDL_ENABLE);
  }

  void upload_frame(const Machine& m) {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const RGB_color c = m.dac[i];
      colours[i] = 0xFF000000u | std::uint32_t{dac_to_8bit(c.red)} << 16 |
                   std::uint32_t{dac_to_8bit(c.green)} << 8 | dac_to_8bit(c.blue);
    }
    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(frame_.get(), nullptr, &pixels, &pitch_bytes) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pitch_bytes);
      const std::uint8_t* source = m.vram.data() + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(frame_.get());
  }

  // The sharp stage's render target, remade when the whole-number scale changes.
  bool ensure_sharp_target(const Layout& l) {
    if (sharp_ && sharp_x_ == l.sharp_x && sharp_y_ == l.sharp_y) return true;
    sharp_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_TARGET, kScreenWidth * l.sharp_x,
                                   kScreenHeight * l.sharp_y));
    if (!sharp_) return false;
    SDL_SetTextureScaleMode(sharp_.get(), SDL_ScaleModeLinear);
    sharp_x_ = l.sharp_x;
    sharp_y_ = l.sharp_y;
    return true;
  }

  void present(Machine& m) {
    if (!window_) return;
    follow_pointer_visibility(m);
    upload_frame(m);
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &output_w, &output_h);
    SDL_Renderer* r = renderer_.get();
    if (output_w > 0 && output_h > 0) {
      const Layout l = layout_for(output_w, output_h, shown_height());
      const bool sharp = ensure_sharp_target(l) && SDL_SetRenderTarget(r, sharp_.get()) == 0;
      if (sharp) {
        SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
        draw_pointer(m, l.sharp_x, l.sharp_y);
        SDL_SetRenderTarget(r, nullptr);
      }
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      // Without a render target the picture is only scaled nearest, still with its pointer.
      SDL_RenderCopy(r, sharp ? sharp_.get() : frame_.get(), nullptr, &l.picture);
      if (!sharp) {
        SDL_RenderSetViewport(r, &l.picture);
        SDL_RenderSetScale(r, static_cast<float>(l.picture.w) / kScreenWidth,
                           static_cast<float>(l.picture.h) / kScreenHeight);
        draw_pointer(m, 1, 1);
        SDL_RenderSetScale(r, 1.0f, 1.0f);
        SDL_RenderSetViewport(r, nullptr);
      }
      SDL_RenderPresent(r);
      static int dbg_n = 0; static auto dbg_t = Clock::now();
      if (++dbg_n % 120 == 0) { auto dt = std::chrono::duration<double>(Clock::now() - dbg_t).count(); std::fprintf(stderr, "DBG %d presents %.2f s %.1f fps\n", dbg_n, dt, dbg_n / dt); }
    }
    std::memcpy(shown_vram_.data(), m.vram.data(), kScreenBytes);
    shown_dac_ = m.dac;
    shown_dac_serial_ = m.dac_serial;
    shown_pointer_ = m.mouse.shown;
    shown_pointer_x_ = m.mouse.x / 2;
    shown_pointer_y_ = m.mouse.y;
    exposed_ = false;
  }

  void draw_pointer(const Machine& m, int scale_x, int scale_y) {
    if (!m.mouse.shown) return;
    const SDL_Rect where{m.mouse.x / 2 * scale_x, m.mouse.y * scale_y, kArrowWidth * scale_x,
                         kArrowHeight * scale_y};
    SDL_RenderCopy(renderer_.get(), arrow_.get(), nullptr, &where);
  }

  WindowOptions options_;
  VideoSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr frame_;  // 320 x 200, the colour table applied
  TexturePtr arrow_;
  TexturePtr sharp_;  // the frame enlarged by whole numbers, nearest-neighbour
  int sharp_x_ = 0;
  int sharp_y_ = 0;

  Clock::time_point last_sync_;
  Clock::time_point next_frame_;
  Clock::time_point next_key_poll_{};
  nanoseconds frame_period_{1'000'000'000 / kFallbackRefresh_hz};
  unsigned key_calls_ = 0;
  std::uint8_t last_scan_ = 0;
  bool closed_ = false;
  bool exposed_ = true;
  bool cursor_hidden_ = false;

  std::array<std::uint8_t, kScreenBytes> shown_vram_{};
  std::array<RGB_color, 256> shown_dac_{};
  std::uint32_t shown_dac_serial_ = 0;
  bool shown_pointer_ = false;
  int shown_pointer_x_ = -1;
  int shown_pointer_y_ = -1;
};

}  // namespace

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  auto host = std::make_unique<WindowHost>(options);
  if (!host->start(error)) return nullptr;
  return host;
}

}  // namespace vga
