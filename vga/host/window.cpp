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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "vga/host/frame.h"
#include "vga/host/screenshot.h"
#include "vga/machine.h"

namespace vga {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int kDriverWidth = 2 * kScreenWidth;  // the mouse driver's x runs over 0..639
constexpr int kShownHeightAspect = 240;         // 200 rows 1.2 times as tall as wide: 4:3
constexpr int kFallbackRefresh_hz = 60;
constexpr milliseconds kMouseYield_ms{1};         // what a poll of the mouse may wait for input
constexpr milliseconds kIdleAfter_ms{250};        // then a poll may wait until the next frame
constexpr milliseconds kKeyPoll_ms{4};            // how stale events may get under key tests
constexpr milliseconds kIdleWait_ms{250};         // upper bound of one blocking wait
constexpr unsigned kKeyCallsPerClockCheck = 256;  // a key test must cost next to nothing
constexpr const char* kFrameLogVariable = "TINTBENCH_FRAME_LOG";  // a line per frame shown

// ---- Keyboard: SDL scancodes (USB usages) to the PC's scan codes, as the BIOS reports them.

struct ScanPair {
  SDL_Scancode sdl;
  std::uint8_t pc;
};

constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x85},
    {SDL_SCANCODE_F12, 0x86},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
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

// ---- The pointer: an arrow in screen pixels, tip at the top left; '#' outline, 'o' fill.

constexpr std::array<std::string_view, 16> kArrowRows = {
    "#..........", "##.........", "#o#........", "#oo#.......", "#ooo#......", "#oooo#.....",
    "#ooooo#....", "#oooooo#...", "#ooooooo#..", "#oooooooo#.", "#ooooo#####", "#oo#oo#....",
    "#o#.#oo#...", "##..#oo#...", "#....#oo#..", ".....###...",
};
constexpr int kArrowHeight = static_cast<int>(kArrowRows.size());

// ---- SDL objects.

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using FormatPtr = std::unique_ptr<SDL_PixelFormat, SdlDeleter>;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Holds the video subsystem for the life of the host.
class VideoSubsystem {
 public:
  // A display that refuses a connection for a moment (an X server busy with a client that is
  // just leaving) gets a few more tries before the program gives up on it.
  VideoSubsystem() {
    for (int attempt = 0; attempt < 5 && !ok_; ++attempt) {
      if (attempt > 0) SDL_Delay(100);
      ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
  }
  ~VideoSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// ---- Scaling: whole-number enlargement with nearest neighbour, then linear across the rest.

// Where the picture sits in the output, and the whole-number part of its enlargement.
struct Layout {
  SDL_Rect picture{0, 0, kScreenWidth, kScreenHeight};
  int sharp_x = 1;
  int sharp_y = 1;
  bool operator==(const Layout& o) const {
    return picture.x == o.picture.x && picture.y == o.picture.y && picture.w == o.picture.w &&
           picture.h == o.picture.h && sharp_x == o.sharp_x && sharp_y == o.sharp_y;
  }
};

constexpr Layout kNoLayout{{0, 0, 0, 0}, 0, 0};

Layout layout_for(int output_w, int output_h, int shown_h) {
  Layout l;
  if (static_cast<long>(output_w) * shown_h <= static_cast<long>(output_h) * kScreenWidth) {
    l.picture.w = output_w;
    l.picture.h =
        static_cast<int>((static_cast<long>(output_w) * shown_h + kScreenWidth / 2) / kScreenWidth);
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

// One output column or row of the software scaler: screen pixels a and b, and b's share in
// 256ths, as a linear sample of the whole-number enlargement gives them.
struct Tap {
  std::uint16_t a;
  std::uint16_t b;
  std::uint32_t weight_b;
};

std::vector<Tap> taps_for(int output, int screen, int sharp) {
  const int enlarged = screen * sharp;
  std::vector<Tap> taps(static_cast<std::size_t>(output));
  for (int i = 0; i < output; ++i) {
    const double u = std::clamp((i + 0.5) * enlarged / output - 0.5, 0.0, enlarged - 1.0);
    const int t0 = static_cast<int>(u);
    const int t1 = std::min(t0 + 1, enlarged - 1);
    const auto weight = static_cast<std::uint32_t>(std::lround((u - t0) * 256));
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.a = static_cast<std::uint16_t>(t0 / sharp);
    tap.b = static_cast<std::uint16_t>(t1 / sharp);
    tap.weight_b = tap.a == tap.b ? 0 : weight;
    if (tap.weight_b >= 256) tap = {tap.b, tap.b, 0};
  }
  return taps;
}

// Mixes two pixels of four 8-bit channels, whatever their order.
constexpr std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t weight_q) {
  const std::uint32_t weight_p = 256 - weight_q;
  const std::uint32_t even =
      (((p & 0x00FF00FFu) * weight_p + (q & 0x00FF00FFu) * weight_q + 0x00800080u) >> 8) &
      0x00FF00FFu;
  const std::uint32_t odd =
      (((p >> 8) & 0x00FF00FFu) * weight_p + ((q >> 8) & 0x00FF00FFu) * weight_q + 0x00800080u) &
      0xFF00FF00u;
  return even | odd;
}

// The same for whole rows, byte by byte in blocks held in locals, which the compiler turns
// into vector code.
void mix_rows(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower,
              std::size_t pixels, std::uint32_t weight_lower) {
  constexpr std::size_t kBlock = 16;
  const auto wq = static_cast<std::uint16_t>(weight_lower);
  const auto wp = static_cast<std::uint16_t>(256 - weight_lower);
  const std::size_t bytes = pixels * 4;
  auto* o = reinterpret_cast<unsigned char*>(out);
  const auto* p = reinterpret_cast<const unsigned char*>(upper);
  const auto* q = reinterpret_cast<const unsigned char*>(lower);
  std::size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) {
    std::array<unsigned char, kBlock> a, b, r;
    std::memcpy(a.data(), p + i, kBlock);
    std::memcpy(b.data(), q + i, kBlock);
    for (std::size_t k = 0; k < kBlock; ++k) {
      r[k] =
          static_cast<unsigned char>(static_cast<std::uint16_t>(a[k] * wp + b[k] * wq + 128) >> 8);
    }
    std::memcpy(o + i, r.data(), kBlock);
  }
  for (; i < bytes; ++i) {
    o[i] = static_cast<unsigned char>(static_cast<std::uint16_t>(p[i] * wp + q[i] * wq + 128) >> 8);
  }
}

// Each pixel of a screen row `kTimes` over.
template <int kTimes>
void replicate_by(const std::uint32_t* in, std::uint32_t* out) {
  for (int x = 0; x < kScreenWidth; ++x, out += kTimes) {
    for (int k = 0; k < kTimes; ++k) out[k] = in[x];
  }
}

// The same for any factor, the usual ones with their inner loop unrolled.
void replicate(const std::uint32_t* in, std::uint32_t* out, int times) {
  switch (times) {
    case 1:
      std::memcpy(out, in, kScreenWidth * sizeof *in);
      break;
    case 2:
      replicate_by<2>(in, out);
      break;
    case 3:
      replicate_by<3>(in, out);
      break;
    case 4:
      replicate_by<4>(in, out);
      break;
    case 5:
      replicate_by<5>(in, out);
      break;
    case 6:
      replicate_by<6>(in, out);
      break;
    default:
      for (int x = 0; x < kScreenWidth; ++x) out = std::fill_n(out, times, in[x]);
      break;
  }
}

// A software rasterizer behind OpenGL costs several cores for what the host's own scaler does
// in a few per cent of one.
bool renderer_is_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string_view name = info.name;
  if (name == "software") return true;
  if (!name.starts_with("opengl")) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get_string ? get_string(kGlRenderer) : nullptr;
  if (!text) return false;
  const std::string_view gl = reinterpret_cast<const char*>(text);
  for (const std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

class WindowHost final : public Host {
 public:
  explicit WindowHost(const WindowOptions& options)
      : options_(options), last_sync_(Clock::now()), next_frame_(last_sync_) {
    const char* log = std::getenv(kFrameLogVariable);
    if (log == nullptr || *log == '\0') return;
    frame_log_.reset(std::fopen(log, "a"));
    if (!frame_log_) {
      std::fprintf(stderr, "%s: cannot open the frame log '%s': %s\n", options_.title.c_str(), log,
                   std::strerror(errno));
      return;
    }
    std::setvbuf(frame_log_.get(), nullptr, _IOLBF, 0);  // whole lines, even if the run is killed
  }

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
      wait_until(m, wake_for_frame(m, end));
    }
    sync_time(m, Clock::now());
  }

  // A program that only polls the mouse must not burn a core: with nothing new it yields for
  // a moment, and once neither input nor a change of the screen has come for a while, until
  // the next frame time. Input wakes it at once either way.
  void mouse_called(Machine& m) override {
    throw_if_closed();
    Clock::time_point now = Clock::now();
    const bool news = pump(m);
    if (news) last_activity_ = now;
    throw_if_closed();
    const bool shown = show_if_due(m, now);
    if (!news && !shown) {
      const bool idle = now - last_activity_ > kIdleAfter_ms;
      const Clock::time_point until = now + kMouseYield_ms;
      wait_until(m, window_ ? (idle ? next_frame_ : std::min(until, next_frame_)) : until);
      throw_if_closed();
      now = Clock::now();
      show_if_due(m, now);
    }
    sync_time(m, now);
    // A click shorter than the time between two reads is still seen by one read: the state the
    // program samples is what is held now or was pressed since the last read.
    m.mouse.buttons = static_cast<std::uint16_t>(held_buttons_ | pressed_since_read_);
    pressed_since_read_ = 0;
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
      wait_until(m, wake_for_frame(m, now + kIdleWait_ms));
    }
    sync_time(m, Clock::now());
  }

  void mode_set(Machine& m) override {
    sync_time(m, Clock::now());
    if (m.mode == kModeGraphics) {
      throw_if_closed();
      if (!window_ && !open_window()) throw ProgramExit{1};
      exposed_ = true;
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

  // ---- The window and how it is drawn.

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
    const bool driver_chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;  // by the user
    if (!renderer_ || (!driver_chosen && renderer_is_software(renderer_.get()))) {
      renderer_.reset();
      if (!use_window_surface()) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
        if (!renderer_) return fail("cannot draw into the window");
      }
    }
    if (renderer_ && !make_textures()) return fail("cannot make the window's textures");
    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
    const int refresh_hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    frame_period_ = nanoseconds(1'000'000'000 / std::max(refresh_hz, kFallbackRefresh_hz));
    SDL_StartTextInput();
    hidden_ = false;
    cursor_hidden_ = false;
    SDL_ShowCursor(SDL_ENABLE);
    return true;
  }

  // The host's own scaler writes straight into the window's frame buffer.
  bool use_window_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    return use_format(surface->format->format);
  }

  // The composed pixels' format; channels of 8 bits only.
  bool use_format(Uint32 pixel_format) {
    const FormatPtr format(SDL_AllocFormat(pixel_format));
    if (!format || format->BytesPerPixel != 4 || format->Rloss != 0 || format->Gloss != 0 ||
        format->Bloss != 0) {
      return false;
    }
    pixel_layout_ = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
    lut_valid_ = false;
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
    if (!use_format(SDL_PIXELFORMAT_ARGB8888) || !frame_) return false;
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    sharp_.reset();
    return true;
  }

  void close_window() {
    if (!window_) return;
    sharp_.reset();
    frame_.reset();
    renderer_.reset();
    window_.reset();
    layout_ = kNoLayout;
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    cursor_hidden_ = false;
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    exposed_ = true;
  }

  // The drawing size in pixels, which a HiDPI window has more of than window coordinates.
  bool output_size(int& w, int& h) {
    w = h = 0;
    if (renderer_) {
      SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) {
      w = surface->w;
      h = surface->h;
    }
    return w > 0 && h > 0;
  }

  void throw_if_closed() const {
    if (closed_) throw ProgramExit{0};
  }

  std::int64_t program_time_ns(const Machine& m, Clock::time_point now) const {
    return m.time_ns + std::chrono::duration_cast<nanoseconds>(now - last_sync_).count();
  }

  // Program time follows real time. A recording takes the screen as it is for what the
  // program drew up to here, and as still shown for the time since.
  void sync_time(Machine& m, Clock::time_point now) {
    if (recorder_) record(m, m.time_ns);
    m.time_ns += std::chrono::duration_cast<nanoseconds>(now - last_sync_).count();
    last_sync_ = now;
    if (recorder_) record(m, m.time_ns - 1);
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
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
        hidden_ = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        hidden_ = false;
        exposed_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        exposed_ = true;
        break;
      default:
        break;
    }
  }

  // Alt+Enter and F12 are the host's own: the program never sees them.
  void key_down(Machine& m, const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    if (key.scancode == SDL_SCANCODE_F12) {
      if (event.repeat == 0) take_screenshot(m);
      return;
    }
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

  // The screen and its colours as they are now, which the window shows by the next frame.
  void take_screenshot(const Machine& m) {
    std::string path;
    std::string error;
    const std::span<const std::uint8_t, kScreenBytes> pixels(m.vram.data(), kScreenBytes);
    if (save_screenshot(options_.title, pixels, m.dac, options_.aspect, path, error)) return;
    std::fprintf(stderr, "%s: cannot save the screenshot%s%s: %s\n", options_.title.c_str(),
                 path.empty() ? "" : " ", path.c_str(), error.c_str());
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
    held_buttons_ =
        static_cast<std::uint16_t>(down ? (held_buttons_ | bit) : (held_buttons_ & ~bit));
    if (down) pressed_since_read_ = static_cast<std::uint16_t>(pressed_since_read_ | bit);
    m.mouse.buttons = static_cast<std::uint16_t>(held_buttons_ | pressed_since_read_);
  }

  // Window coordinates onto the driver's 640 x 200, clamped at the picture's edges.
  void place_mouse(Machine& m, int window_x, int window_y) {
    if (!window_) return;
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window_.get(), &window_w, &window_h);
    if (window_w <= 0 || window_h <= 0 || !output_size(output_w, output_h)) return;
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
      // Sleep in short slices rather than in SDL_WaitEventTimeout: SDL 2.26 wakes a waiting
      // thread by sending an X event to a window, which can be one just destroyed, and Xlib
      // ends the process over that.
      const Clock::time_point slice_end = std::min(until, now + kWaitSlice_ms);
      std::this_thread::sleep_until(slice_end);
      SDL_Event e;
      if (SDL_PollEvent(&e) != 0) handle(m, e);
    } else {
      std::this_thread::sleep_until(until);
    }
  }

  // ---- Frames.

  // Every colour-table write moves the serial, so the serial alone tells new colours.
  bool changed(const Machine& m) const {
    return exposed_ || m.dac_serial != shown_dac_serial_ || m.mouse.shown != shown_pointer_ ||
           (m.mouse.shown &&
            (m.mouse.x / 2 != shown_pointer_x_ || m.mouse.y != shown_pointer_y_)) ||
           std::memcmp(m.vram.data(), shown_vram_.data(), kScreenBytes) != 0;
  }

  // When to wake at the latest: `otherwise`, or the next frame time if a change waits to be
  // shown. Nothing changes while the host waits but what events bring.
  Clock::time_point wake_for_frame(const Machine& m, Clock::time_point otherwise) const {
    return window_ && !hidden_ && changed(m) ? std::min(next_frame_, otherwise) : otherwise;
  }

  // Looks for changes once a frame, so that an idle program costs one comparison a frame. A
  // hidden window is not drawn at all; it is drawn afresh when it shows again.
  bool show_if_due(Machine& m, Clock::time_point now) {
    if (!window_ || now < next_frame_) return false;
    if (hidden_ || !changed(m)) {
      next_frame_ = now + frame_period_;
      return false;
    }
    // Keep the display's cadence; after an idle spell start it afresh.
    if (now - next_frame_ > frame_period_) next_frame_ = now;
    next_frame_ += frame_period_;
    present(m);
    last_activity_ = now;
    return true;
  }

  void follow_pointer_visibility(const Machine& m) {
    if (m.mouse.shown == cursor_hidden_) return;
    cursor_hidden_ = m.mouse.shown;
    SDL_ShowCursor(cursor_hidden_ ? SDL_DISABLE : SDL_ENABLE);
  }

  void present(Machine& m) {
    if (!window_ || hidden_) return;
    const std::uint32_t newest_serial = m.dac_serial;
    const std::int64_t time_ns = program_time_ns(m, Clock::now());
    follow_pointer_visibility(m);
    refresh_lut(m);
    pointer_shown_ = m.mouse.shown;
    pointer_left_ = std::clamp(m.mouse.x / 2, 0, kScreenWidth - 1);
    pointer_top_ = std::clamp(static_cast<int>(m.mouse.y), 0, kScreenHeight - 1);
    const bool drawn = renderer_ ? render(m) : draw_on_surface(m);
    if (drawn) log_frame(time_ns, newest_serial);
    std::memcpy(shown_vram_.data(), m.vram.data(), kScreenBytes);
    shown_dac_serial_ = m.dac_serial;
    shown_pointer_ = m.mouse.shown;
    shown_pointer_x_ = m.mouse.x / 2;
    shown_pointer_y_ = m.mouse.y;
    exposed_ = false;
  }

  void refresh_lut(const Machine& m) {
    if (lut_valid_ && lut_serial_ == m.dac_serial) return;
    lut_ = colour_lut(m.dac, pixel_layout_);
    lut_serial_ = m.dac_serial;
    lut_valid_ = true;
  }

  void log_frame(std::int64_t time_ns, std::uint32_t newest_serial) {
    if (!frame_log_) return;
    std::fprintf(frame_log_.get(), "%llu %lld %lu %lu\n",
                 static_cast<unsigned long long>(++frames_shown_), static_cast<long long>(time_ns),
                 static_cast<unsigned long>(lut_serial_),
                 static_cast<unsigned long>(newest_serial));
  }

  // The host draws the pointer into its own copy of the screen, so the frame buffer never
  // holds it: here the arrow's pixels on screen row `y`, over that row's colours.
  void draw_pointer_row(std::uint32_t* row, int y) const {
    const int shape_y = y - pointer_top_;
    if (!pointer_shown_ || shape_y < 0 || shape_y >= kArrowHeight) return;
    const std::string_view shape = kArrowRows[static_cast<std::size_t>(shape_y)];
    const std::uint32_t outline = pixel_layout_.opaque;
    const std::uint32_t fill = outline | 0xFFu << pixel_layout_.red_shift |
                               0xFFu << pixel_layout_.green_shift |
                               0xFFu << pixel_layout_.blue_shift;
    for (int x = 0; x < static_cast<int>(shape.size()) && pointer_left_ + x < kScreenWidth; ++x) {
      const char c = shape[static_cast<std::size_t>(x)];
      if (c != '.') row[pointer_left_ + x] = c == '#' ? outline : fill;
    }
  }

  // The whole screen through the colour table, for the renderer.
  void compose(const Machine& m) {
    convert_frame(std::span<const std::uint8_t, kScreenBytes>(m.vram.data(), kScreenBytes), lut_,
                  screen_.data());
    const int bottom = std::min(pointer_top_ + kArrowHeight, kScreenHeight);
    for (int y = pointer_top_; y < bottom; ++y) {
      draw_pointer_row(screen_.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth, y);
    }
  }

  // Through the renderer: nearest into a whole-number render target, linear onto the window.
  bool render(const Machine& m) {
    SDL_Renderer* r = renderer_.get();
    int output_w = 0, output_h = 0;
    if (!output_size(output_w, output_h)) return false;
    compose(m);
    SDL_UpdateTexture(frame_.get(), nullptr, screen_.data(), kScreenWidth * 4);
    const Layout l = layout_for(output_w, output_h, shown_height());
    const bool sharp = ensure_sharp_target(l) && SDL_SetRenderTarget(r, sharp_.get()) == 0;
    if (sharp) {
      SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(r, nullptr);
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, sharp ? sharp_.get() : frame_.get(), nullptr, &l.picture);
    SDL_RenderPresent(r);
    return true;
  }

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

  // The host's own scaler, the same picture as the renderer's two steps.
  bool draw_on_surface(const Machine& m) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    const Layout l = layout_for(surface->w, surface->h, shown_height());
    const bool whole = exposed_ || !(l == layout_) || surface != surface_;
    if (!(l == layout_)) {
      column_taps_ = taps_for(l.picture.w, kScreenWidth, l.sharp_x);
      row_taps_ = taps_for(l.picture.h, kScreenHeight, l.sharp_y);
      for (auto& row : stretched_) row.assign(static_cast<std::size_t>(l.picture.w), 0);
      layout_ = l;
    }
    surface_ = surface;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (whole) SDL_FillRect(surface, nullptr, pixel_layout_.opaque);
    scale_into(m, surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_.get());
    } else {
      SDL_UpdateWindowSurfaceRects(window_.get(), &l.picture, 1);
    }
    return true;
  }

  void scale_into(const Machine& m, SDL_Surface* surface) {
    const SDL_Rect& p = layout_.picture;
    const auto width = static_cast<std::size_t>(p.w);
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(p.y) * surface->pitch + p.x * 4;
    stretched_row_[0] = stretched_row_[1] = -1;
    const std::uint32_t* previous = nullptr;
    for (int y = 0; y < p.h; ++y) {
      auto* out = reinterpret_cast<std::uint32_t*>(origin +
                                                   static_cast<std::ptrdiff_t>(y) * surface->pitch);
      const Tap& t = row_taps_[static_cast<std::size_t>(y)];
      if (previous && y > 0 && same_tap(t, row_taps_[static_cast<std::size_t>(y - 1)])) {
        std::memcpy(out, previous, width * 4);
      } else if (t.weight_b == 0) {
        std::memcpy(out, stretched(m, t.a, -1), width * 4);
      } else {
        const std::uint32_t* upper = stretched(m, t.a, -1);
        mix_rows(out, upper, stretched(m, t.b, t.a), width, t.weight_b);
      }
      previous = out;
    }
  }

  static bool same_tap(const Tap& s, const Tap& t) {
    return s.a == t.a && s.b == t.b && s.weight_b == t.weight_b;
  }

  // Screen row `row` through the colour table, stretched across the picture's width; keeps
  // the last two, and never drops the one that `keep` names.
  const std::uint32_t* stretched(const Machine& m, int row, int keep) {
    for (int slot = 0; slot < 2; ++slot) {
      if (stretched_row_[slot] == row) return stretched_[slot].data();
    }
    int slot = stretched_row_[0] == keep ? 1 : 0;
    if (stretched_row_[0] != keep && stretched_row_[1] != keep &&
        stretched_row_[1] < stretched_row_[0]) {
      slot = 1;
    }
    std::uint32_t* out = stretched_[slot].data();
    std::uint32_t* source = row_pixels_.data();
    convert_pixels(
        std::span<const std::uint8_t>(
            m.vram.data() + static_cast<std::ptrdiff_t>(row) * kScreenWidth, kScreenWidth),
        lut_, source);
    draw_pointer_row(source, row);
    if (column_taps_.size() == static_cast<std::size_t>(kScreenWidth * layout_.sharp_x)) {
      replicate(source, out, layout_.sharp_x);
    } else {
      for (std::size_t x = 0; x < column_taps_.size(); ++x) {
        const Tap& t = column_taps_[x];
        out[x] = t.weight_b == 0 ? source[t.a] : mix(source[t.a], source[t.b], t.weight_b);
      }
    }
    stretched_row_[slot] = row;
    return stretched_[slot].data();
  }

  WindowOptions options_;
  VideoSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;  // none when the host scales into the window surface itself
  TexturePtr frame_;      // 320 x 200
  TexturePtr sharp_;      // the frame enlarged by whole numbers, nearest neighbour
  int sharp_x_ = 0;
  int sharp_y_ = 0;

  // The software scaler's state.
  Layout layout_ = kNoLayout;
  const SDL_Surface* surface_ = nullptr;
  std::vector<Tap> column_taps_;
  std::vector<Tap> row_taps_;
  std::array<std::vector<std::uint32_t>, 2> stretched_;
  std::array<int, 2> stretched_row_{-1, -1};

  Clock::time_point last_sync_;
  Clock::time_point next_frame_;
  Clock::time_point next_key_poll_{};
  Clock::time_point last_activity_{};  // of input or of a frame shown
  nanoseconds frame_period_{1'000'000'000 / kFallbackRefresh_hz};
  unsigned key_calls_ = 0;
  std::uint8_t last_scan_ = 0;
  bool closed_ = false;
  static constexpr milliseconds kWaitSlice_ms{4};
  std::uint16_t held_buttons_ = 0;
  std::uint16_t pressed_since_read_ = 0;  // latched until the program reads the mouse
  bool exposed_ = true;
  bool cursor_hidden_ = false;

  bool hidden_ = false;  // minimised or unmapped: nothing to draw
  FilePtr frame_log_;
  std::uint64_t frames_shown_ = 0;

  PixelLayout pixel_layout_{};
  ColourLut lut_{};
  std::uint32_t lut_serial_ = 0;
  bool lut_valid_ = false;
  bool pointer_shown_ = false;
  int pointer_left_ = 0;
  int pointer_top_ = 0;
  std::array<std::uint32_t, kScreenWidth> row_pixels_{};  // one row for the host's own scaler
  std::array<std::uint32_t, kScreenBytes> screen_{};      // the whole screen for the renderer
  std::array<std::uint8_t, kScreenBytes> shown_vram_{};
  std::uint32_t shown_dac_serial_ = 0;
  bool shown_pointer_ = false;
  int shown_pointer_x_ = -1;
  int shown_pointer_y_ = -1;
};

// Keeps SDL from settling for a video driver that shows nothing when there is no display.
bool choose_video_driver(std::string& error) {
#if defined(__linux__)
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "wayland");
#endif
  return true;
}

}  // namespace

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
  const bool driver_chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;  // by the user
  if (!driver_chosen && !choose_video_driver(error)) return nullptr;
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window surface is for the host's own scaler; it must not be a texture in disguise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto host = std::make_unique<WindowHost>(options);
  if (!host->start(driver_chosen, error)) return nullptr;
  return host;
}

}  // namespace vga
