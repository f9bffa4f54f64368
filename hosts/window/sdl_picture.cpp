#include "hosts/window/sdl_picture.h"

#include <algorithm>
#include <string_view>

#include "files/report.h"
#include "hosts/window/sdl_present.h"

namespace vga {
namespace {

constexpr int kGap = 16;  // between the two windows, where the desktop has room for it

}  // namespace

std::unique_ptr<PictureWindow> PictureWindow::open(int width, int shown_h, SDL_Window* main,
                                                   const std::string& title,
                                                   const std::string& program) {
  int main_x = 0, main_y = 0, main_w = 0, main_h = 0;
  SDL_GetWindowPosition(main, &main_x, &main_y);
  SDL_GetWindowSize(main, &main_w, &main_h);
  SDL_Rect usable{0, 0, 2 * main_w, main_h};
  SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(main), 0), &usable);
  // The main window's scale if the room beside it allows, the largest that fits if not.
  const int room_w = std::max(usable.w - main_w, 64);
  const int scale = std::max(1, std::min(room_w / width, main_h / shown_h));
  int w = width * scale, h = shown_h * scale;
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
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE);
  if (!window) {
    report(program,
           Failure{.action = "cannot open the picture's window", .reason = SDL_GetError()});
    return nullptr;
  }
  return std::unique_ptr<PictureWindow>(new PictureWindow(window));
}

PictureWindow::~PictureWindow() {
  SDL_DestroyWindow(window_);
}

Size PictureWindow::size() const {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface ? Size{surface->w, surface->h} : Size{};
}

// The window's own layout where it has 8-bit channels, so that showing the pixels is a copy:
// drawn in another, each was taken apart and put together again (a quarter of the cycling's
// CPU on a 24-bit X server, whose windows have no alpha).
PixelLayout PictureWindow::pixel_layout() const {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return kArgb8888;
  return layout_of(surface->format->format).value_or(kArgb8888);
}

void PictureWindow::show(std::span<const std::uint32_t> pixels, Size size) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The pixels as they are, blitted onto the window's surface in whatever format it has: a copy
  // where they were drawn in its layout.
  const bool own_layout = layout_of(surface->format->format).has_value();
  SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels.data()), size.w, size.h, 32, size.w * 4,
      own_layout ? surface->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888});
  if (!drawn) return;
  SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(drawn, nullptr, surface, nullptr);
  SDL_FreeSurface(drawn);
  SDL_UpdateWindowSurface(window_);
}

void PictureWindow::show_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

bool PictureWindow::handle(InteractiveCore& core, const SDL_Event& e) {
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
          core.picture_pointer_left();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          core.picture_exposed();
          break;
        default:
          break;
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != id) return false;
      core.picture_pointer_at(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID != id) return false;
      if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
        core.picture_click(
            e.button.x, e.button.y,
            e.button.button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID == id;  // the program's mouse is the main window's
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID == id;
    // Space in the picture window starts and stops its colour cycling, M maps a true-colour
    // picture again, Ctrl+S saves it; every other key is the program's, whichever window has
    // the focus.
    case SDL_KEYDOWN:
      if (e.key.windowID != id) return false;
      if (is_save_key(e.key.keysym)) {
        if (e.key.repeat == 0) core.save_picture();
        return true;
      }
      if (is_cycle_key(e.key.keysym)) {
        if (e.key.repeat == 0) core.toggle_picture_cycling();
        return true;
      }
      if (is_map_key(e.key.keysym)) {
        if (e.key.repeat == 0) core.map_picture_again();
        return true;
      }
      return false;
    case SDL_KEYUP:
      return e.key.windowID == id &&
             (is_cycle_key(e.key.keysym) || is_map_key(e.key.keysym) || is_save_key(e.key.keysym));
    case SDL_TEXTINPUT:
      return e.text.windowID == id &&
             (std::string_view(e.text.text) == " " || std::string_view(e.text.text) == "m" ||
              std::string_view(e.text.text) == "M");
    default:
      return false;
  }
}

bool PictureWindow::is_cycle_key(const SDL_Keysym& key) {
  return key.sym == SDLK_SPACE && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

bool PictureWindow::is_save_key(const SDL_Keysym& key) {
  return key.sym == SDLK_s && (key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0;
}

bool PictureWindow::is_map_key(const SDL_Keysym& key) {
  return key.sym == SDLK_m && (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace vga
