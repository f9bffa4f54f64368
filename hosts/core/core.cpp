#include "hosts/core/core.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <string>
#include <utility>

#include "colour/vision.h"
#include "files/report.h"
#include "hosts/core/layout.h"
#include "hosts/core/vision_view.h"
#include "hosts/core/window_picture.h"
#include "pictures/picture_scene.h"
#include "record/screenshot.h"

namespace vga {

using std::chrono::nanoseconds;

InteractiveCore::InteractiveCore(CoreOptions options, std::unique_ptr<Platform> platform,
                                 Machine& m)
    : Host(m, kKeyCallsPerClockCheck),
      options_(std::move(options)),
      platform_(std::move(platform)),
      frames_(FrameLog::from_environment(options_.program)),
      last_sync_(platform_->now()) {
  frames_.set_view({.faithful = options_.faithful_panel, .vision = options_.vision});
  platform_->vision_shown(options_.vision);
}

InteractiveCore::~InteractiveCore() = default;

// ---- The verbs.

void InteractiveCore::delay(std::int64_t duration_ns) {
  delayed_since_poll_ = true;
  set_keys_awaited(false);
  attend();
  const HostClock::time_point end =
      platform_->now() + nanoseconds(std::max<std::int64_t>(duration_ns, 0));
  for (;;) {
    pump();
    attend();
    const HostClock::time_point now = platform_->now();
    show_if_due(now);
    if (now >= end) break;
    wait_until(frame_or(end));
  }
  sync_time(platform_->now());
}

// A program that only polls the mouse must not burn a core: with nothing new it yields for a
// moment, and once neither input nor a change of the screen has come for a while, it sleeps
// until the next frame if there is something to show, else until something happens. Input
// wakes it at once either way.
void InteractiveCore::mouse_called() {
  Machine& m = machine();
  set_keys_awaited(false);
  if (return_to_ && !click_waits_) {  // the click made for the program has been read
    m.mouse.x = static_cast<std::int16_t>(return_to_->x);
    m.mouse.y = static_cast<std::int16_t>(return_to_->y);
    return_to_.reset();
  }
  attend();
  HostClock::time_point now = platform_->now();
  const bool news = pump();
  if (news) last_activity_ = now;
  attend();
  const bool shown = show_if_due(now);
  if (!news && !shown) {
    wait_until(poll_deadline(now));
    attend();
    now = platform_->now();
    show_if_due(now);
  }
  sync_time(now);
  m.mouse.buttons = buttons_.read();
  click_waits_ = false;
  delayed_since_poll_ = false;
  clock_read_since_poll_ = false;
}

// A program that runs flat out looks at its input, and lets the system run, once in a while:
// the services call this once in kKeyCallsPerClockCheck key tests.
void InteractiveCore::key_called() {
  attend();
  const HostClock::time_point now = platform_->now();
  sync_time(now);
  if (now < next_key_poll_) return;
  next_key_poll_ = now + options_.pacing.key_poll;
  platform_->wait_until(now);
  pump();
  attend();
  show_if_due(now);
}

void InteractiveCore::wait_for_key() {
  Machine& m = machine();
  set_keys_awaited(true);
  attend();
  pump();
  attend();
  const HostClock::time_point now = platform_->now();
  show_if_due(now);
  if (!m.keys.waiting()) {
    wait_until(frame_or(idle_until(now)));
    attend();
  }
  sync_time(platform_->now());
}

void InteractiveCore::mode_set() {
  Machine& m = machine();
  sync_time(platform_->now());
  if (m.mode != kModeGraphics) {
    platform_->close_screen();
    screen_open_ = false;
    return;
  }
  attend();
  if (!screen_open_) {
    if (!platform_->open_screen()) end_run(1);
    screen_open_ = true;
    hidden_ = false;
    // The look as the core holds it: off where the platform has none.
    if (options_.crt && !platform_->set_crt(true)) options_.crt = false;
  }
  frames_.expose();
  if (!options_.frames_from_verbs) return;
  if (Presenter* presenter = platform_->presenter()) frames_.show(m, m.time_ns, *presenter);
  beside_frame(platform_->now(), true);
}

std::int64_t InteractiveCore::clock_seconds() {
  clock_read_since_poll_ = true;
  return static_cast<std::int64_t>(std::time(nullptr));
}

// Told on a change only: a prompt reads many keys, and a panel polls the mouse all the time.
void InteractiveCore::set_keys_awaited(bool awaited) {
  if (awaited == keys_awaited_) return;
  keys_awaited_ = awaited;
  platform_->keys_awaited(awaited);
}

// ---- Between two verbs.

// The run ends when the user closed the window; the host's own actions asked for by a key
// are taken here, where saving a file may wait (a page's storage).
void InteractiveCore::attend() {
  if (closed_) end_run(close_status_);
  if (screenshot_wanted_) {
    screenshot_wanted_ = false;
    take_screenshot();
  }
  if (window_picture_wanted_) {
    window_picture_wanted_ = false;
    save_window_picture();
  }
}

bool InteractiveCore::pump() {
  const bool events = platform_->pump(*this);
  const bool news = news_;
  news_ = false;
  return events || news;
}

// Waits for input until `deadline`, handling what arrives.
void InteractiveCore::wait_until(HostClock::time_point deadline) {
  keep_work_if_due(platform_->now());
  deadline = std::min(deadline, keep_due());
  if (pump()) {
    last_activity_ = platform_->now();
    return;
  }
  if (deadline <= platform_->now()) return;
  platform_->wait_until(deadline);
  if (pump()) last_activity_ = platform_->now();
}

// Between two verbs, in the program's own stack: the keeper writes a file as any the program
// writes, and a page's storage may make it wait.
void InteractiveCore::keep_work_if_due(HostClock::time_point now) {
  const Machine& m = machine();
  if (m.keep_work == nullptr || now < keep_due()) return;
  kept_serials_ = {m.dac_serial, m.caption_serial};
  last_keep_ = now;
  keep_soon_ = false;
  m.keep_work();
}

HostClock::time_point InteractiveCore::keep_due() const {
  const Machine& m = machine();
  if (m.keep_work == nullptr) return HostClock::time_point::max();
  if (kept_serials_ == std::pair(m.dac_serial, m.caption_serial)) {
    return HostClock::time_point::max();
  }
  if (keep_soon_ || !last_keep_) return HostClock::time_point::min();
  return *last_keep_ + options_.pacing.keep_work_every;
}

// How long a poll of the mouse that found nothing new may wait: a moment while things happen
// or while the program paces itself by delays (a held button repeats by them); once idle,
// until the next frame where one waits to be shown, else until something happens.
HostClock::time_point InteractiveCore::poll_deadline(HostClock::time_point now) const {
  const Pacing& pacing = options_.pacing;
  const bool idle = now - last_activity_ > pacing.idle_after;
  const HostClock::time_point yield = now + pacing.mouse_yield;
  if (!options_.frames_from_verbs) return idle ? now + pacing.idle_wait : yield;
  if (!screen_open_) return yield;
  if (!idle || delayed_since_poll_) return std::min(yield, frames_.next_frame());
  return frame_or(idle_until(now));
}

// The end of an idle wait when no frame waits: where the platform sleeps until input, what the
// program or the platform needs next; a program that reads the clock sees its next second on
// time. Where the platform cannot sleep so, a bounded while: a page must have its turn.
HostClock::time_point InteractiveCore::idle_until(HostClock::time_point now) const {
  const Machine& m = machine();
  if (!platform_->waits_for_input()) return now + options_.pacing.idle_wait;
  HostClock::time_point until = HostClock::time_point::max();
  if (picture_ && platform_->picture_surface()) until = picture_->next_due(m);
  if (!notice_.empty()) until = std::min(until, notice_until_);  // the title's own again
  if (clock_read_since_poll_) {
    const auto wall = std::chrono::system_clock::now();
    const auto next_second =
        std::chrono::floor<std::chrono::seconds>(wall) + std::chrono::seconds(1);
    until =
        std::min(until, now + std::chrono::duration_cast<HostClock::duration>(next_second - wall));
  }
  return until;
}

// When to wake at the latest: `otherwise`, or sooner for a frame that waits to be shown where
// the verbs show frames.
HostClock::time_point InteractiveCore::frame_or(HostClock::time_point otherwise) const {
  const Machine& m = machine();
  if (!options_.frames_from_verbs || !screen_open_) return otherwise;
  return frames_.wake_for_frame(m, can_show(), otherwise);
}

bool InteractiveCore::can_show() const {
  return screen_open_ && !hidden_ && platform_->presenter() != nullptr;
}

bool InteractiveCore::show_if_due(HostClock::time_point now) {
  Machine& m = machine();
  if (!options_.frames_from_verbs || !screen_open_) return false;
  Presenter* presenter = platform_->presenter();
  const bool shown = presenter != nullptr &&
                     frames_.show_if_due(m, can_show(), now, program_time_ns(now), *presenter);
  if (shown) last_activity_ = now;
  beside_frame(now, shown);
  return shown;
}

void InteractiveCore::refresh() {
  Machine& m = machine();
  if (m.mouse.shown != pointer_shown_) {
    pointer_shown_ = m.mouse.shown;
    platform_->pointer_shown(pointer_shown_);
  }
  if (!screen_open_) return;
  const HostClock::time_point now = platform_->now();
  Presenter* presenter = platform_->presenter();
  const bool show = can_show() && presenter != nullptr && frames_.changed(m);
  if (show) {
    frames_.show(m, program_time_ns(now), *presenter);
    last_activity_ = now;
  }
  beside_frame(now, show);
}

void InteractiveCore::tell_notice(std::string text) {
  notice_ = std::move(text);
  notice_until_ = platform_->now() + kNoticeTime;
  title_stale_ = true;
}

// What follows the frames: the program's title, and what the platform shows beside them.
void InteractiveCore::beside_frame(HostClock::time_point now, bool frame_shown) {
  const Machine& m = machine();
  if (m.notice_serial != notice_serial_) {
    notice_serial_ = m.notice_serial;
    if (m.notice[0] != '\0') tell_notice(m.notice.data());
  }
  if (!notice_.empty() && now >= notice_until_) {
    notice_.clear();
    title_stale_ = true;
  }
  if (m.caption_serial != caption_serial_ || title_stale_) show_title(now);
  // Where the display paces the frames, each refresh is a frame's moment for the picture too.
  PictureSurface* surface = platform_->picture_surface();
  if (picture_ && surface) {
    picture_->follow(m, vision(), now, frame_shown || !options_.frames_from_verbs, *surface);
  }
}

// The program's title, and after it for a moment the file just made: the program keeps its
// caption, the host only adds to what it shows.
void InteractiveCore::show_title(HostClock::time_point now) {
  const Machine& m = machine();
  caption_serial_ = m.caption_serial;
  title_stale_ = false;
  std::string title = m.caption[0] != '\0' ? m.caption.data() : options_.program;
  if (m.status[0] != '\0') title += std::string(" - ") + m.status.data();
  // A view of another vision is said for as long as it lasts: its colours are not the table's.
  title += vision_in_title(vision());
  if (!notice_.empty() && now < notice_until_) title += " - " + notice_;
  platform_->show_title(title.c_str());
}

// ---- Time.

std::int64_t InteractiveCore::program_time_ns(HostClock::time_point now) const {
  const Machine& m = machine();
  return m.time_ns + std::chrono::duration_cast<nanoseconds>(now - last_sync_).count();
}

// Program time follows real time.
void InteractiveCore::sync_time(HostClock::time_point now) {
  Machine& m = machine();
  m.pass_time_to(program_time_ns(now));
  last_sync_ = now;
}

// ---- Input.

void InteractiveCore::pointer_at(int window_x, int window_y) {
  news_ = true;
  Presenter* presenter = platform_->presenter();
  if (presenter == nullptr) return;
  const auto point = presenter->to_driver(window_x, window_y);
  if (point && return_to_) {
    return_to_ = *point;  // the click made for the program keeps its place until it is read
  } else if (point) {
    machine().mouse.x = static_cast<std::int16_t>(point->x);
    machine().mouse.y = static_cast<std::int16_t>(point->y);
  }
}

void InteractiveCore::button(MouseButton which, bool down) {
  news_ = true;
  if (down) user_acts();
  buttons_.set(which, down);
  machine().mouse.buttons = buttons_.state();
}

// The user's first press or key: the program's start is done, and a picture mapped once keeps
// the entries of the table as it stands before the program takes the input.
void InteractiveCore::user_acts() {
  if (picture_) picture_->keep_entries(machine());
}

void InteractiveCore::click_for_program(DriverPoint at, MouseButton which) {
  news_ = true;
  user_acts();
  if (!return_to_) return_to_ = DriverPoint{machine().mouse.x, machine().mouse.y};
  machine().mouse.x = static_cast<std::int16_t>(at.x);
  machine().mouse.y = static_cast<std::int16_t>(at.y);
  buttons_.set(which, true);  // the latch keeps the press for the next read
  buttons_.set(which, false);
  machine().mouse.buttons = buttons_.state();
  click_waits_ = true;
}

// Alt+Enter, and F9, F11 and F12 with any modifier, are the host's own: the program never sees
// them.
KeyUse InteractiveCore::key_down(std::uint16_t usage, KeyModifiers modifiers, char letter,
                                 bool repeat) {
  news_ = true;
  if (usage == usage::kF9) {
    if (!repeat) step_vision(modifiers.shift);
    return KeyUse::host;
  }
  if (usage == usage::kF12) {
    if (!repeat) host_key(modifiers);
    return KeyUse::host;
  }
  if (usage == usage::kF11) {
    if (!repeat) toggle_faithful_panel();
    return KeyUse::host;
  }
  last_scan_ = pc_scan_code(usage);
  const bool enter = usage == usage::kEnter || usage == usage::kKeypadEnter;
  if (enter && modifiers.alt) {
    platform_->toggle_fullscreen();
    return KeyUse::host;
  }
  if (const auto bios = bios_key(usage, modifiers, letter)) {
    user_acts();
    machine().keys.push(bios->ascii, bios->scan);
    return KeyUse::program;
  }
  return KeyUse::none;
}

void InteractiveCore::typed(std::string_view text) {
  news_ = true;
  user_acts();
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) machine().keys.push(c, last_scan_);
  }
}

// F12 saves a screenshot, Shift+F12 the window's picture as shown, Ctrl+F12 turns the CRT look
// on or off; where the platform has no such thing, the key saves a screenshot.
void InteractiveCore::host_key(KeyModifiers modifiers) {
  if (modifiers.ctrl && platform_->presenter() != nullptr && platform_->set_crt(!options_.crt)) {
    options_.crt = !options_.crt;
    toggle_crt();
  } else if (modifiers.shift && platform_->presenter() != nullptr &&
             platform_->presenter()->output_size()) {
    window_picture_wanted_ = true;
  } else {
    screenshot_wanted_ = true;
  }
}

// The look changes under a still mouse: the driver is told the screen point now under it.
void InteractiveCore::toggle_crt() {
  frames_.expose();
  if (const auto at = platform_->pointer_position()) pointer_at(at->x, at->y);
}

// The title says for a moment which view the key gave, since a palette that hides nothing looks
// the same in both.
void InteractiveCore::toggle_faithful_panel() {
  ShownView view = frames_.view();
  view.faithful = !view.faithful;
  frames_.set_view(view);
  tell_notice(view.faithful ? "panel in the live colours" : "panel in its own colours");
}

// F9 steps through the visions in their order, Shift+F9 back, round and round.
void InteractiveCore::step_vision(bool back) {
  const auto at = static_cast<std::size_t>(std::find(kVisions.begin(), kVisions.end(), vision()) -
                                           kVisions.begin());
  const std::size_t step = back ? kVisions.size() - 1 : 1;
  set_vision(kVisions[(at + step) % kVisions.size()]);
}

// The title says the view while it is not normal vision; back to normal it says so for a
// moment, since the title's mark going is easy to miss.
void InteractiveCore::set_vision(Vision vision) {
  news_ = true;
  if (vision == this->vision()) return;
  ShownView view = frames_.view();
  view.vision = vision;
  frames_.set_view(view);
  platform_->vision_shown(vision);
  constexpr std::string_view kBackToNormal = "normal view";
  if (vision == Vision::normal) {
    tell_notice(std::string(kBackToNormal));
  } else {
    if (notice_ == kBackToNormal) notice_.clear();  // the view's own word says it now
    title_stale_ = true;
  }
}

void InteractiveCore::set_crt(bool on) {
  news_ = true;
  if (on == options_.crt || platform_->presenter() == nullptr || !platform_->set_crt(on)) return;
  options_.crt = on;
  toggle_crt();
}

void InteractiveCore::expose() {
  news_ = true;
  frames_.expose();
}

void InteractiveCore::set_hidden(bool hidden) {
  news_ = true;
  hidden_ = hidden;
  if (!hidden) frames_.expose();
}

void InteractiveCore::set_aspect(bool aspect) {
  options_.aspect = aspect;
  if (picture_) picture_->expose();  // its pixels as tall as the screen's
  expose();
}

void InteractiveCore::want_screenshot() {
  news_ = true;
  screenshot_wanted_ = true;
}

void InteractiveCore::close(int status) {
  news_ = true;
  closed_ = true;
  close_status_ = status;
}

// ---- The user's picture beside the screen.

void InteractiveCore::open_picture(std::shared_ptr<const Picture> picture, PaletteMapping mapping,
                                   bool cycle_blend, std::string title) {
  news_ = true;
  picture_.emplace(std::move(picture), mapping, cycle_blend, options_.aspect, std::move(title),
                   platform_->now());
}

void InteractiveCore::picture_exposed() {
  news_ = true;
  if (picture_) picture_->expose();
}

void InteractiveCore::picture_pointer_at(int x, int y) {
  news_ = true;
  PictureSurface* surface = platform_->picture_surface();
  if (picture_ && surface) picture_->hover(x, y, *surface);
}

void InteractiveCore::picture_pointer_left() {
  news_ = true;
  PictureSurface* surface = platform_->picture_surface();
  if (picture_ && surface) picture_->leave(*surface);
}

// The eyedropper: the entry under the pointer, as the program's strip would choose it.
void InteractiveCore::picture_click(int x, int y, MouseButton which) {
  news_ = true;
  PictureSurface* surface = platform_->picture_surface();
  if (!picture_ || !surface || which == MouseButton::middle) return;
  picture_->hover(x, y, *surface);
  const std::optional<int> index = picture_->entry_at(x, y, *surface);
  if (!index) return;
  if (const auto at = strip_point(machine().strip, *index)) {
    click_for_program(*at, which);
    return;
  }
  const std::string refusal = "the strip does not offer index " + std::to_string(*index);
  if (surface->has_title()) {
    picture_->note(" - " + refusal, *surface);
  } else {
    report(options_.program, refusal);
  }
}

bool InteractiveCore::toggle_picture_cycling() {
  news_ = true;
  if (!picture_) return false;
  return picture_->toggle_cycling(machine(), platform_->now(), platform_->picture_surface());
}

void InteractiveCore::map_picture_again() {
  news_ = true;
  if (picture_) picture_->map_again(machine(), platform_->now(), platform_->picture_surface());
}

void InteractiveCore::save_picture() {
  news_ = true;
  if (!picture_) return;
  const PictureShow& show = picture_->show();
  if (picture_saved_to_.empty()) picture_saved_to_ = picture_save_path(show.source());
  const Result<std::vector<std::string>> saved =
      save_scene(scene_of(show, machine().dac), picture_saved_to_);
  if (!saved) {
    report(options_.program, saved.failure());
    return;
  }
  for (const std::string& warning : *saved) {
    report(options_.program, Failure{.file = picture_saved_to_, .reason = "warning: " + warning});
  }
  tell_file_made("picture", picture_saved_to_);
}

// ---- Pictures of the screen.

// The screen and its colours as they are now, which the screen shows by the next frame.
void InteractiveCore::take_screenshot() {
  const Machine& m = machine();
  const std::span<const std::uint8_t, kScreenBytes> pixels(m.vram.data(), kScreenBytes);
  const Result<std::string> path =
      save_screenshot(options_.program, pixels, m.dac, options_.aspect);
  if (!path) {
    report(options_.program, path.failure());
    return;
  }
  tell_file_made("screenshot", *path);
}

// What the window shows, as the next frame shows it, at the size it is drawn.
void InteractiveCore::save_window_picture() {
  const Machine& m = machine();
  Presenter* presenter = platform_->presenter();
  const std::optional<Size> size = presenter ? presenter->output_size() : std::nullopt;
  if (!size) return;
  const WindowPicture picture = window_picture(m, size->w, size->h, shown_height(options_.aspect),
                                               options_.crt, frames_.view());
  const Result<std::string> path =
      vga::save_window_picture(options_.program, picture.rgb, size->w, size->h);
  if (!path) {
    report(options_.program, path.failure());
    return;
  }
  tell_file_made("window's picture", *path);
}

// Where the file went, on standard error for the record and in the title for a moment, since
// a window host has no other place the user looks.
void InteractiveCore::tell_file_made(const std::string& what, const std::string& path) {
  report(options_.program, "saved the " + what + " " + path);
  tell_notice("saved " + path);
  platform_->file_made(path);
}

}  // namespace vga
