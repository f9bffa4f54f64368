#include "hosts/window/sdl_picture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/report.h"
#include "hosts/core/vision_view.h"

namespace vga {
namespace {

constexpr int kGap = 16;  // between the two windows, where the desktop has room for it
constexpr std::chrono::nanoseconds kFramePeriod{1'000'000'000 / 60};

}  // namespace

std::unique_ptr<PictureWindow> PictureWindow::open(std::shared_ptr<const Picture> picture,
                                                   PaletteMapping mapping, SDL_Window* main,
                                                   bool aspect, bool cycle_blend,
                                                   const std::string& program, const Machine& m,
                                                   Vision vision) {
  int main_x = 0, main_y = 0, main_w = 0, main_h = 0;
  SDL_GetWindowPosition(main, &main_x, &main_y);
  SDL_GetWindowSize(main, &main_w, &main_h);
  SDL_Rect usable{0, 0, 2 * main_w, main_h};
  SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(main), 0), &usable);
  // The main window's scale if the room beside it allows, the largest that fits if not.
  const int shown_h = shown_rows(picture->height, aspect);
  const int room_w = std::max(usable.w - main_w, 64);
  const int scale = std::max(1, std::min(room_w / picture->width, main_h / shown_h));
  int w = picture->width * scale, h = shown_h * scale;
  const double shrink = std::min({1.0, double(room_w) / w, double(usable.h) / h});
  w = std::max(1, static_cast<int>(w * shrink));
  h = std::max(1, static_cast<int>(h * shrink));
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if ((SDL_GetWindowFlags(main) & SDL_WINDOW_FULLSCREEN) == 0) {
    const int gap = std::clamp(usable.w - main_w - w, 0, kGap);
    const int left = std::max(usable.x, usable.x + (usable.w - main_w - gap - w) / 2);
    SDL_SetWindowPosition(main, left, main_y);
    x = left + main_w + gap;
    y = main_y;
  }
  std::string title = program + ": " + std::filesystem::path(picture->name).filename().string();
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE);
  if (!window) {
    report(program,
           Failure{.action = "cannot open the picture's window", .reason = SDL_GetError()});
    return nullptr;
  }
  std::unique_ptr<PictureWindow> opened(new PictureWindow(std::move(picture), mapping, window,
                                                          aspect, cycle_blend, std::move(title)));
  opened->present(m, vision, HostClock::now());
  opened->show_title(m);  // how many ranges turn
  return opened;
}

PictureWindow::PictureWindow(std::shared_ptr<const Picture> picture, PaletteMapping mapping,
                             SDL_Window* window, bool aspect, bool cycle_blend, std::string title)
    : show_(std::move(picture), mapping),
      picture_(show_.source()),
      window_(window),
      shown_h_(shown_rows(picture_.height, aspect)),
      title_(std::move(title)),
      shown_title_(title_) {
  show_.set_cycle_blend(cycle_blend);
}

PictureWindow::~PictureWindow() {
  if (staging_) SDL_FreeSurface(staging_);
  SDL_DestroyWindow(window_);
}

Layout PictureWindow::layout(int w, int h) const {
  return layout_for(w, h, picture_.width, picture_.height, shown_h_);
}

bool PictureWindow::handle(const Machine& m, Vision vision, const SDL_Event& e) {
  const Uint32 id = SDL_GetWindowID(window_);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_ENTER:
          // The main window hides the system's pointer while it draws the program's own.
          SDL_ShowCursor(SDL_ENABLE);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          hovered_.reset();
          show_title(m);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          present(m, vision, HostClock::now());
          break;
        default:
          break;
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != id) return false;
      hover(m, e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID != id) return false;
      click(m, e.button.x, e.button.y, e.button.button);
      return true;
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID == id;  // the program's mouse is the main window's
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID == id;
    // Space in the picture window starts and stops its colour cycling; every other key is the
    // program's, whichever window has the focus.
    case SDL_KEYDOWN:
      if (e.key.windowID != id || !is_cycle_key(e.key.keysym)) return false;
      if (e.key.repeat == 0) toggle_cycling(m);
      return true;
    case SDL_KEYUP:
      return e.key.windowID == id && is_cycle_key(e.key.keysym);
    case SDL_TEXTINPUT:
      return e.text.windowID == id && std::string_view(e.text.text) == " ";
    default:
      return false;
  }
}

bool PictureWindow::is_cycle_key(const SDL_Keysym& key) {
  return key.sym == SDLK_SPACE && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

void PictureWindow::toggle_cycling(const Machine& m) {
  const HostClock::time_point now = HostClock::now();
  show_.set_cycling(!show_.cycling(), show_time_ns(now));
  present(m, shown_vision_, now);
  show_title(m);
}

std::int64_t PictureWindow::show_time_ns(HostClock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now - opened_at_).count();
}

HostClock::time_point PictureWindow::next_due(const Machine& m) const {
  if (!show_.shows_table(m.dac_serial)) return next_frame_;
  const std::int64_t change_ns = show_.next_change_ns();
  if (change_ns == std::numeric_limits<std::int64_t>::max()) return HostClock::time_point::max();
  return std::max(next_frame_, opened_at_ + std::chrono::nanoseconds(change_ns));
}

void PictureWindow::follow(const Machine& m, Vision vision, HostClock::time_point now,
                           bool frame_shown) {
  if (!frame_shown && now < next_frame_) return;
  if (show_.shows_table(m.dac_serial) && vision == shown_vision_ && now < next_due(m)) return;
  present(m, vision, now);
  next_frame_ = now + kFramePeriod;
}

void PictureWindow::present(const Machine& m, Vision vision, HostClock::time_point now) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
    if (staging_) SDL_FreeSurface(staging_);
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!staging_) return;
    SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
  }
  show_.update(m.dac, m.dac_serial, show_time_ns(now));
  const ColourLut lut = colour_lut(show_.colours(), kArgb8888, vision);
  const bool new_vision = vision != shown_vision_;
  shown_vision_ = vision;
  scaler_.draw(show_.shown(), lut, kArgb8888.opaque, layout(surface->w, surface->h),
               static_cast<std::uint8_t*>(staging_->pixels), staging_->pitch, surface->w,
               surface->h);
  SDL_BlitSurface(staging_, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
  // The colour under the pointer may be another now; the title says the view as the main one's.
  if (hovered_ || new_vision) show_title(m);
}

void PictureWindow::hover(const Machine& m, int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const auto point = picture_point(layout(w, h), picture_.width, picture_.height, x, y);
  if (point != hovered_) note_.clear();
  hovered_ = point;
  show_title(m);
}

// The eyedropper: the entry under the pointer, as the program's strip would choose it.
void PictureWindow::click(const Machine& m, int x, int y, Uint8 button) {
  if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) return;
  hover(m, x, y);
  if (!hovered_) return;
  const int index = show_.shown().at(hovered_->x, hovered_->y);
  if (const auto at = strip_point(index)) {
    pick_ = Pick{*at, button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right};
  } else {
    note_ = " - the strip does not offer index " + std::to_string(index);
    show_title(m);
  }
}

void PictureWindow::show_title(const Machine& /*m*/) {
  std::string title = title_;
  if (const std::string mode = show_.mode(); !mode.empty()) title += " - " + mode;
  title += vision_in_title(shown_vision_);
  if (hovered_) {
    const int index = show_.shown().at(hovered_->x, hovered_->y);
    // The colour shown there, which the cycling may have turned from the table's.
    const RGB_color c = show_.colours()[static_cast<std::size_t>(index)];
    char where[96];
    std::snprintf(where, sizeof where, " - at %d, %d: index %d, red %d green %d blue %d",
                  hovered_->x, hovered_->y, index, c.red, c.green, c.blue);
    title += where;
    title += note_;
  }
  if (title == shown_title_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  shown_title_ = title;
}

}  // namespace vga
