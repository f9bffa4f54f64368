#pragma once
// The user's picture in an SDL window of its own beside the program's: the surface the core's
// picture is shown on, and what happens on it told to the core. Closing it closes only it.
#include <SDL.h>

#include <memory>
#include <span>
#include <string>

#include "hosts/core/core.h"
#include "hosts/core/picture_pane.h"

namespace vga {

class PictureWindow final : public PictureSurface {
 public:
  // Opens a window for a `width` x `shown_h` picture beside `main` (moving `main` over so that
  // the two fit side by side where they can); null, with SDL's error told, when it cannot be
  // opened.
  static std::unique_ptr<PictureWindow> open(int width, int shown_h, SDL_Window* main,
                                             const std::string& title, const std::string& program);
  ~PictureWindow() override;
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Takes the event if it is this window's (its window events, the mouse over it, Space while
  // it has the focus, which starts and stops the colour cycling), telling the core what it
  // was; other keys are left to the program whichever window has the focus.
  bool handle(InteractiveCore& core, const SDL_Event& e);
  bool closed() const { return closed_; }
  SDL_Window* window() const { return window_; }

  PixelLayout pixel_layout() const override;
  Size size() const override;
  void show(std::span<const std::uint32_t> pixels, Size size) override;
  bool has_title() const override { return true; }
  void show_title(const std::string& title) override;

 private:
  explicit PictureWindow(SDL_Window* window) : window_(window) {}
  static bool is_cycle_key(const SDL_Keysym& key);
  static bool is_map_key(const SDL_Keysym& key);
  static bool is_save_key(const SDL_Keysym& key);

  SDL_Window* window_;
  bool closed_ = false;
};

}  // namespace vga
