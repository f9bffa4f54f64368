// The canvas host: shows the machine on a web page's canvas and feeds it the page's mouse,
// keyboard and clock. The program's blocking waits become yields to the browser (Asyncify
// unwinds the program at kit_wait and rewinds it when the wait is over); frames are put on
// the canvas from the page's requestAnimationFrame, between two verbs. The page's side is
// hosts/canvas/canvas_library.js and web/page/.
#include <emscripten/emscripten.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/entry.h"
#include "entry/host_kind.h"
#include "entry/picture_option.h"
#include "entry/vision_option.h"
#include "files/report.h"
#include "formats/picture.h"
#include "formats/scene.h"
#include "formats/scene_link.h"
#include "hosts/core/browser_keys.h"
#include "hosts/core/core.h"
#include "hosts/core/crt.h"
#include "hosts/core/layout.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/scaler.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "pictures/picture_scene.h"

// hosts/canvas/canvas_library.js
extern "C" {
// Returns after `timeout_ms`, or as soon as the page has news for the host (input, a stop);
// 0 only lets the browser run what waits.
void kit_wait(int timeout_ms);
// Puts the `w` x `h` part at (x, y) of a `width` x `height` picture of RGBA bytes on the canvas.
void kit_put_frame(const std::uint8_t* pixels, int width, int height, int x, int y, int w, int h);
void kit_screen_mode(int graphics);
void kit_pointer_shown(int shown);
// The program's caption (its file and the mark of unsaved changes), for the tab, and what the
// title says after it (the program's state, a notice), for the page.
void kit_title(const char* caption, const char* state);
// A file of the folder was made for the user to take (a screenshot): the page offers it.
void kit_file_made(const char* name);
// The program waits for typed keys (1) or no longer (0): the page's text field takes them. The
// console's line at the cursor, the prompt, is said to a screen reader.
void kit_keys_awaited(int awaited, const char* line);
// The user's picture as last drawn, `width` x `height` RGBA bytes, for the picture's canvas.
void kit_put_picture(const std::uint8_t* pixels, int width, int height);
// The CRT look is on (1) or off (0) now, by a key or by the page's asking: its toggle shows it.
void kit_crt_shown(int on);
// The vision the screen is shown for now ("normal", "protan", ...), by F9, by the page's asking
// or from the start: its control shows it.
void kit_vision_shown(const char* vision);
}

namespace vga {
namespace {

using Clock = HostClock;
using std::chrono::milliseconds;

// A canvas's ImageData holds R, G, B, A bytes: little-endian words with red lowest.
constexpr PixelLayout kCanvasRgba{0, 8, 16, 0xFF000000u};

// Between two yields a busy program works this long: the page's own work waits meanwhile. A
// page may be closed or reloaded at any moment and a write begun as it goes need not finish,
// so the unsaved work is kept sooner after a change than in a window.
constexpr Pacing kCanvasPacing{.mouse_yield = std::chrono::milliseconds{1},
                               .idle_after = std::chrono::milliseconds{250},
                               .idle_wait = std::chrono::milliseconds{100},
                               .key_poll = std::chrono::milliseconds{10},
                               .keep_work_every = std::chrono::milliseconds{250}};

// Flags of kit_key's answer to the page.
constexpr int kKeyTaken = 1;       // the program or the host took it: no browser default
constexpr int kKeyFullScreen = 2;  // Alt+Enter: the page toggles full screen
constexpr int kModifierCtrl = 1;   // kit_key's modifier bits, as the page sends them
constexpr int kModifierAlt = 2;
constexpr int kModifierMeta = 4;
constexpr int kModifierNumLock = 8;
constexpr int kModifierAltGraph = 16;

// The CRT look draws each screen row as a scanline kCrtScanFull output pixels tall or more: a
// canvas with fewer pixels has the look drawn larger, which the browser shrinks onto the page.
// (A phone's screen has two or three pixels for each of the page's, so there it is not shrunk.)
constexpr int kCrtLeastPictureHeight = static_cast<int>(kCrtScanFull) * kScreenHeight;

// The pixels the look is drawn in for a canvas of `px_w` x `px_h` pixels: as many, or more in
// the same proportions where the picture would have too few rows for its scanlines.
Size crt_output(int px_w, int px_h, int shown_h) {
  const int picture_h = layout_for(px_w, px_h, shown_h).picture.h;
  if (picture_h <= 0 || picture_h >= kCrtLeastPictureHeight) return {px_w, px_h};
  const double grow = double(kCrtLeastPictureHeight) / picture_h;
  return {static_cast<int>(std::ceil(px_w * grow)), static_cast<int>(std::ceil(px_h * grow))};
}

class CanvasPresenter final : public Presenter {
 public:
  PixelLayout pixel_layout() const override { return kCanvasRgba; }

  // The canvas is `css_w` x `css_h` on the page and `px_w` x `px_h` in pixels.
  void resize(int css_w, int css_h, int px_w, int px_h, int shown_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    px_w_ = px_w;
    px_h_ = px_h;
    shown_h_ = shown_h;
    lay_out();
  }

  void set_crt(bool on) {
    if (on == (crt_ != nullptr)) return;
    crt_ = on ? std::make_unique<CrtLook>() : nullptr;  // off, nothing of it is kept
    lay_out();
  }

  // Whether the program's pointer is drawn: not while a finger works the screen, which has no
  // pointer of its own to follow.
  void set_pointer_drawn(bool drawn) { pointer_drawn_ = drawn; }

  bool present(const ShownFrame& shown) override {
    if (out_.w <= 0 || out_.h <= 0 || pixels_.empty()) return false;
    ShownFrame frame = shown;
    if (!pointer_drawn_) frame.pointer.shown = false;
    const std::ptrdiff_t pitch = std::ptrdiff_t{out_.w} * 4;
    const bool whole = crt_ ? crt_->draw(frame, layout_, pixels_.data(), pitch, out_.w, out_.h)
                            : scaler_.draw(frame, layout_, pixels_.data(), pitch, out_.w, out_.h);
    const Rect part = whole ? Rect{0, 0, out_.w, out_.h} : layout_.picture;
    kit_put_frame(pixels_.data(), out_.w, out_.h, part.x, part.y, part.w, part.h);
    return true;
  }

  std::optional<DriverPoint> to_driver(int css_x, int css_y) const override {
    if (css_w_ <= 0 || css_h_ <= 0 || out_.w <= 0 || out_.h <= 0) return std::nullopt;
    const auto to_driver = crt_ ? crt_driver_point : driver_point;
    return to_driver(layout_, css_x, css_y, css_w_, css_h_, out_.w, out_.h);
  }

 private:
  // The frames' size and the picture's place in them; the next frame is drawn whole.
  void lay_out() {
    out_ = crt_ ? crt_output(px_w_, px_h_, shown_h_) : Size{px_w_, px_h_};
    if (out_.w > 0 && out_.h > 0) {
      layout_ = layout_for(out_.w, out_.h, shown_h_);
      pixels_.assign(static_cast<std::size_t>(out_.w) * static_cast<std::size_t>(out_.h) * 4, 0);
    }
    scaler_.forget();
    if (crt_) crt_->forget();
  }

  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0, shown_h_ = kShownHeightAspect;
  bool pointer_drawn_ = true;
  Size out_{};  // the frames put on the canvas
  Layout layout_{};
  Scaler scaler_;
  std::unique_ptr<CrtLook> crt_;
  std::vector<std::uint8_t> pixels_;
};

// The page's second canvas, where the user's picture is shown: `css_w` x `css_h` on the page
// and `px_w` x `px_h` in pixels.
class PictureCanvas final : public PictureSurface {
 public:
  void resize(int css_w, int css_h, int px_w, int px_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    px_w_ = px_w;
    px_h_ = px_h;
  }
  // The page's point onto the canvas's pixels, as the screen's canvas takes it; none while the
  // canvas has no size.
  std::optional<WindowPoint> to_pixels(int css_x, int css_y) const {
    if (css_w_ <= 0 || css_h_ <= 0 || px_w_ <= 0 || px_h_ <= 0) return std::nullopt;
    return WindowPoint{static_cast<int>(static_cast<long long>(css_x) * px_w_ / css_w_),
                       static_cast<int>(static_cast<long long>(css_y) * px_h_ / css_h_)};
  }

  PixelLayout pixel_layout() const override { return kCanvasRgba; }
  Size size() const override { return {px_w_, px_h_}; }
  void show(std::span<const std::uint32_t> pixels, Size size) override {
    if (pixels.empty()) return;
    kit_put_picture(reinterpret_cast<const std::uint8_t*>(pixels.data()), size.w, size.h);
  }

 private:
  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0;
};

std::optional<MouseButton> button_of(int button) {
  switch (button) {  // MouseEvent.button
    case 0:
      return MouseButton::left;
    case 1:
      return MouseButton::middle;
    case 2:
      return MouseButton::right;
    default:
      return std::nullopt;
  }
}

class CanvasPlatform;
CanvasPlatform* the_canvas_host = nullptr;  // the page's callbacks reach the host through it

// The page's side: its waits are yields to the browser, its events come through the calls at
// the end of this file, and frames go on the canvas at the page's animation frames.
class CanvasPlatform final : public Platform {
 public:
  explicit CanvasPlatform(std::string program) : program_(std::move(program)) {
    the_canvas_host = this;
  }
  ~CanvasPlatform() override {
    the_canvas_host = nullptr;
    kit_pointer_shown(0);
    kit_keys_awaited(0, "");
  }
  CanvasPlatform(const CanvasPlatform&) = delete;
  CanvasPlatform& operator=(const CanvasPlatform&) = delete;

  void attach(InteractiveCore& core) { core_ = &core; }

  // ---- For the core.

  bool pump(InteractiveCore&) override { return false; }  // the page's calls come in the waits

  void wait_until(Clock::time_point deadline) override {
    const Clock::time_point now = Clock::now();
    kit_wait(deadline <= now
                 ? 0
                 : static_cast<int>(std::chrono::ceil<milliseconds>(deadline - now).count()));
  }

  bool open_screen() override {
    kit_screen_mode(1);
    return true;
  }
  void close_screen() override { kit_screen_mode(0); }
  Presenter* presenter() override { return &presenter_; }
  void pointer_shown(bool shown) override { kit_pointer_shown(shown ? 1 : 0); }
  // The tab names the program and its file; the state the core puts after the caption (the
  // editor's colours A and B, the vision, a notice) changes with every click, and is the page's.
  void show_title(const char* title) override {
    const Machine& m = core_->machine();
    const std::string_view whole(title);
    std::string_view caption = m.caption[0] != '\0' ? std::string_view(m.caption.data()) : program_;
    std::string_view state;
    if (whole.starts_with(caption)) {
      state = whole.substr(caption.size());
      if (state.starts_with(" - ")) state.remove_prefix(3);
    } else {
      caption = whole;
    }
    kit_title(std::string(caption).c_str(), std::string(state).c_str());
  }
  bool set_crt(bool on) override {
    presenter_.set_crt(on);
    kit_crt_shown(on ? 1 : 0);
    return true;
  }
  bool toggle_fullscreen() override {
    full_screen_asked_ = true;
    return true;
  }
  void file_made(const std::string& path) override { kit_file_made(path.c_str()); }
  PictureSurface* picture_surface() override { return picture_.get(); }
  void vision_shown(Vision vision) override {
    kit_vision_shown(std::string(vision_name(vision)).c_str());
  }
  void keys_awaited(bool awaited) override {
    const std::string line = awaited ? console_text(core_->machine().cursor_row) : std::string();
    kit_keys_awaited(awaited ? 1 : 0, line.c_str());
  }

  // ---- What the page tells.

  // Once a display refresh.
  void frame() { core_->refresh(); }

  void resized(int css_w, int css_h, int px_w, int px_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    px_w_ = px_w;
    px_h_ = px_h;
    presenter_.resize(css_w, css_h, px_w, px_h, shown_height(core_->aspect()));
    core_->expose();
  }

  void set_aspect(bool aspect) {
    core_->set_aspect(aspect);
    resized(css_w_, css_h_, px_w_, px_h_);
  }

  void crt(bool on) { core_->set_crt(on); }

  // The page's input comes from a finger (true) or a mouse: the next frame is drawn whole,
  // with the pointer or without.
  void touch_input(bool touch) {
    presenter_.set_pointer_drawn(!touch);
    presenter_.resize(css_w_, css_h_, px_w_, px_h_, shown_height(core_->aspect()));
    core_->expose();
  }

  // The page's control steps the vision as F9 does.
  void step_vision() { core_->step_vision(); }

  void set_visible(bool visible) { core_->set_hidden(!visible); }

  void pointer_at(int css_x, int css_y) { core_->pointer_at(css_x, css_y); }

  void button(int which, bool down, int css_x, int css_y) {
    core_->pointer_at(css_x, css_y);
    if (const auto bit = button_of(which)) core_->button(*bit, down);
  }

  // As in a window: F12 and Alt+Enter are the host's own, control keys and keys without ASCII
  // code go in with their scan codes, printable keys as their character.
  int key_down(std::string_view code, std::string_view key, int modifiers, bool repeat) {
    const std::uint16_t usage = usage_of_key_code(code).value_or(0);
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    const char letter = key.size() == 1 && key[0] >= 'a' && key[0] <= 'z'   ? key[0]
                        : key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] + 32)
                                                                            : 0;
    const KeyModifiers held{ctrl, alt, (modifiers & kModifierNumLock) != 0, false};
    full_screen_asked_ = false;
    switch (core_->key_down(usage, held, letter, repeat)) {
      case KeyUse::host:
        return full_screen_asked_ ? kKeyFullScreen : kKeyTaken;
      case KeyUse::program:
        return kKeyTaken;
      case KeyUse::none:
        break;
    }
    // Text: one printable character, not a shortcut (AltGr, which some layouts report as
    // Ctrl+Alt, still types).
    const bool shortcut =
        ((ctrl || alt) && (modifiers & kModifierAltGraph) == 0) || (modifiers & kModifierMeta) != 0;
    if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F && !shortcut) {
      core_->typed(key);
      return kKeyTaken;
    }
    return pc_scan_code(usage) != 0 && !shortcut ? kKeyTaken : 0;
  }

  void stop() { core_->close(); }

  // ---- The user's picture on the page's second canvas.

  // Shows the picture file at `path`, the picture's canvas `css_w` x `css_h` on the page and
  // `px_w` x `px_h` pixels; false, the reason told, when it cannot be read.
  bool open_picture(const std::string& path, int css_w, int css_h, int px_w, int px_h) {
    Result<Picture> read = read_picture(path);
    if (!read) {
      report(program_,
             Failure{.action = "cannot show", .file = path, .reason = read.failure().reason});
      return false;
    }
    for (const std::string& warning : read->warnings) {
      report(program_, Failure{.file = path, .reason = "warning: " + warning});
    }
    auto shown = std::make_shared<const Picture>(std::move(*read));
    picture_shown(shown);  // the editor's separate takes the pairs that touch in it
    picture_ = std::make_unique<PictureCanvas>();
    picture_->resize(css_w, css_h, px_w, px_h);
    core_->open_picture(std::move(shown), {}, false, "");
    return true;
  }
  void close_picture() {
    picture_.reset();
    core_->close_picture();
    picture_shown(nullptr);
  }
  // How many of the shown picture's cycling ranges move.
  int picture_moving_ranges() const {
    return core_->picture() ? core_->picture()->show().moving_ranges() : 0;
  }

  void picture_resized(int css_w, int css_h, int px_w, int px_h) {
    if (!picture_) return;
    picture_->resize(css_w, css_h, px_w, px_h);
    core_->picture_exposed();
  }

  // A click on the picture: the core's eyedropper takes it.
  void picture_click(int which, int css_x, int css_y) {
    const auto button = button_of(which);
    if (!picture_ || !button) return;
    if (const auto at = picture_->to_pixels(css_x, css_y)) {
      core_->picture_click(at->x, at->y, *button);
    }
  }

  bool toggle_picture_cycling() { return picture_ && core_->toggle_picture_cycling(); }

  // M on the picture: a true-colour picture takes the table's nearest entries again.
  void map_picture_again() {
    if (picture_) core_->map_picture_again();
  }

  // The picture as it stands (its pixels, the live table, its ranges) as a scene; none while
  // no picture is shown.
  std::optional<Scene> picture_scene() const {
    if (!picture_ || !core_->picture()) return std::nullopt;
    return scene_of(core_->picture()->show(), machine().dac);
  }

  // The page is about to go (hidden, closed or reloaded): what has changed is kept at the next
  // wait, whatever the pause.
  void leaving() { core_->keep_work_soon(); }

  // Taken at the next verb: saving it may wait for the browser's storage.
  void want_screenshot() { core_->want_screenshot(); }

 private:
  std::string program_;  // names the messages
  std::unique_ptr<PictureCanvas> picture_;
  CanvasPresenter presenter_;
  InteractiveCore* core_ = nullptr;
  int css_w_ = 0, css_h_ = 0, px_w_ = 0, px_h_ = 0;
  bool full_screen_asked_ = false;
};

// The canvas host as a kind of host: the page's, when no script is asked for.
class CanvasKind final : public HostKind {
 public:
  CanvasKind() : HostKind(100) {}

  void add_options(CLI::App& app) override {
    add_aspect_option(app);
    add_faithful_panel_option(app);
    add_vision_option(app);
  }
  bool wanted() const override { return true; }

  std::unique_ptr<Host> make(const ProgramInfo& info, Machine& m) override {
    const bool aspect = wanted_aspect();
    auto platform = std::make_unique<CanvasPlatform>(info.name);
    CanvasPlatform& canvas = *platform;
    CoreOptions options{info.name, aspect, false, false, kCanvasPacing};
    options.faithful_panel = wanted_faithful_panel();
    options.vision = wanted_vision();
    auto host = std::make_unique<InteractiveCore>(std::move(options), std::move(platform), m);
    canvas.attach(*host);
    return host;
  }
};

CanvasKind kind;

}  // namespace
}  // namespace vga

namespace {

// What the scene calls below hand the page: a file's bytes, and the words of a refusal.
std::string scene_bytes;
std::string scene_said;

int scene_file(const vga::Result<vga::Scene>& scene, vga::SceneFormat format) {
  scene_bytes.clear();
  scene_said.clear();
  if (!scene) {
    scene_said = scene.failure().reason;
    return -1;
  }
  vga::Result<vga::SceneBytes> file = vga::encode_scene(*scene, format);
  if (!file) {
    scene_said = file.failure().reason;
    return -1;
  }
  scene_bytes = std::move(file->bytes);
  return static_cast<int>(scene_bytes.size());
}

vga::Result<vga::Scene> shown_scene() {
  std::optional<vga::Scene> scene =
      vga::the_canvas_host ? vga::the_canvas_host->picture_scene() : std::nullopt;
  if (!scene) return vga::Failure{.reason = "no picture is shown"};
  return std::move(*scene);
}

}  // namespace

// ---- What the page calls (web/page/*.mjs), between two verbs of the program; the page
// passes strings as strings (cwrap).

extern "C" {

EMSCRIPTEN_KEEPALIVE void kit_frame() {
  if (vga::the_canvas_host) vga::the_canvas_host->frame();
}

EMSCRIPTEN_KEEPALIVE void kit_resize(int css_w, int css_h, int px_w, int px_h) {
  if (vga::the_canvas_host) vga::the_canvas_host->resized(css_w, css_h, px_w, px_h);
}

EMSCRIPTEN_KEEPALIVE void kit_aspect(int on) {
  if (vga::the_canvas_host) vga::the_canvas_host->set_aspect(on != 0);
}

EMSCRIPTEN_KEEPALIVE void kit_crt(int on) {
  if (vga::the_canvas_host) vga::the_canvas_host->crt(on != 0);
}

// The screen shown for the next vision, as F9 steps it.
EMSCRIPTEN_KEEPALIVE void kit_vision_step() {
  if (vga::the_canvas_host) vga::the_canvas_host->step_vision();
}

EMSCRIPTEN_KEEPALIVE void kit_touch(int touch) {
  if (vga::the_canvas_host) vga::the_canvas_host->touch_input(touch != 0);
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

// The colour table as the program has set it: 256 entries of red, green and blue, six-bit
// levels, 768 bytes the page may read until the program runs on (a palette link).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kit_colour_table() {
  static std::array<std::uint8_t, 768> table{};
  const auto& dac = vga::machine().dac;
  for (std::size_t i = 0; i < dac.size(); ++i) {
    table[3 * i] = dac[i].red;
    table[3 * i + 1] = dac[i].green;
    table[3 * i + 2] = dac[i].blue;
  }
  return table.data();
}

// The picture beside the screen as it stands, as a file the page offers for download: "lbm"
// an ILBM, "gif" a GIF with GrafX2's ranges. Its size, the bytes at kit_scene_bytes until the
// next call; or -1, the reason at kit_scene_said.
EMSCRIPTEN_KEEPALIVE int kit_picture_file(const char* format) {
  const std::string_view asked(format);
  return scene_file(shown_scene(), asked == "gif" ? vga::SceneFormat::gif : vga::SceneFormat::ilbm);
}

// The picture beside the screen as the text of a scene link (after "#scene="); empty, the
// reason at kit_scene_said, where it cannot be one.
EMSCRIPTEN_KEEPALIVE const char* kit_scene_link() {
  scene_said.clear();
  const vga::Result<vga::Scene> scene = shown_scene();
  vga::Result<std::string> link =
      scene ? vga::scene_link(*scene) : vga::Result<std::string>(scene.failure());
  if (!link) {
    scene_said = link.failure().reason;
    scene_bytes.clear();
    return scene_bytes.c_str();
  }
  scene_bytes = std::move(*link);
  return scene_bytes.c_str();
}

// A scene link's text as an ILBM of its picture, palette and ranges (the page keeps it in the
// folder before the editor starts): its size, the bytes at kit_scene_bytes; or -1, the reason
// at kit_scene_said. Needs no program running.
EMSCRIPTEN_KEEPALIVE int kit_scene_from_link(const char* text) {
  return scene_file(vga::scene_of_link(text), vga::SceneFormat::ilbm);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kit_scene_bytes() {
  return reinterpret_cast<const std::uint8_t*>(scene_bytes.data());
}

EMSCRIPTEN_KEEPALIVE const char* kit_scene_said() {
  return scene_said.c_str();
}

// The user's picture: the number of its cycling ranges that move, or -1 (the reason told) when
// the file cannot be shown.
EMSCRIPTEN_KEEPALIVE int kit_picture_open(const char* path, int css_w, int css_h, int px_w,
                                          int px_h) {
  auto* host = vga::the_canvas_host;
  if (!host || !host->open_picture(path, css_w, css_h, px_w, px_h)) return -1;
  return host->picture_moving_ranges();
}

EMSCRIPTEN_KEEPALIVE void kit_picture_close() {
  if (vga::the_canvas_host) vga::the_canvas_host->close_picture();
}

EMSCRIPTEN_KEEPALIVE void kit_picture_resize(int css_w, int css_h, int px_w, int px_h) {
  if (vga::the_canvas_host) vga::the_canvas_host->picture_resized(css_w, css_h, px_w, px_h);
}

EMSCRIPTEN_KEEPALIVE void kit_picture_click(int which, int css_x, int css_y) {
  if (vga::the_canvas_host) vga::the_canvas_host->picture_click(which, css_x, css_y);
}

// Stops or starts the picture's cycling; whether it turns now.
EMSCRIPTEN_KEEPALIVE int kit_picture_cycling() {
  return vga::the_canvas_host && vga::the_canvas_host->toggle_picture_cycling() ? 1 : 0;
}

// The number of the shown picture's ranges that move now, the prompt's included.
EMSCRIPTEN_KEEPALIVE int kit_picture_ranges() {
  return vga::the_canvas_host ? vga::the_canvas_host->picture_moving_ranges() : 0;
}

EMSCRIPTEN_KEEPALIVE void kit_picture_map() {
  if (vga::the_canvas_host) vga::the_canvas_host->map_picture_again();
}

EMSCRIPTEN_KEEPALIVE void kit_leaving() {
  if (vga::the_canvas_host) vga::the_canvas_host->leaving();
}

EMSCRIPTEN_KEEPALIVE void kit_stop() {
  if (vga::the_canvas_host) vga::the_canvas_host->stop();
}

}  // extern "C"
