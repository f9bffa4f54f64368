#pragma once
// The user's picture in an SDL window of its own beside the program's, through the live colour
// table as the main window's vision sees it; hovering names the index under the pointer and its
// colour in the window's title. Closing it closes only it.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "colour/palette_map.h"
#include "formats/picture.h"
#include "hosts/core/button_latch.h"
#include "hosts/core/frame_keeper.h"
#include "hosts/core/picture_view.h"
#include "pictures/picture_show.h"

namespace vga {

class PictureWindow {
 public:
  // Opens the window beside `main` (moving `main` over so that the two fit side by side where
  // they can); null, with SDL's error told, when it cannot be opened.
  static std::unique_ptr<PictureWindow> open(std::shared_ptr<const Picture> picture,
                                             PaletteMapping mapping, SDL_Window* main, bool aspect,
                                             bool cycle_blend, const std::string& program,
                                             const Machine& m, Vision vision);
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Takes the event if it is this window's (its window events, the mouse over it, Space while
  // it has the focus, which starts and stops the colour cycling); other keys are left to the
  // program whichever window has the focus. `vision` is the one the screen is shown for.
  bool handle(const Machine& m, Vision vision, const SDL_Event& e);
  bool closed() const { return closed_; }
  SDL_Window* window() const { return window_; }
  // The strip click a click on the picture asked for, once: the left button picks the entry
  // under the pointer as colour A, the right as B.
  struct Pick {
    DriverPoint at;
    MouseButton which;
  };
  std::optional<Pick> take_pick() { return std::exchange(pick_, std::nullopt); }
  // Shows the picture again when what it shows has changed: at once when the main window has
  // just shown a frame (`frame_shown`), so that both show the same table as the same vision
  // sees it; else once a frame.
  void follow(const Machine& m, Vision vision, HostClock::time_point now, bool frame_shown);
  // When `follow` will next show the picture without a frame of the main window: its next
  // frame while the colour table has changed since it was shown or the picture moves by
  // itself, else never.
  HostClock::time_point next_due(const Machine& m) const;

 private:
  PictureWindow(std::shared_ptr<const Picture> picture, PaletteMapping mapping, SDL_Window* window,
                bool aspect, bool cycle_blend, std::string title);
  static bool is_cycle_key(const SDL_Keysym& key);
  void toggle_cycling(const Machine& m);
  void present(const Machine& m, Vision vision, HostClock::time_point now);
  std::int64_t show_time_ns(HostClock::time_point now) const;
  void hover(const Machine& m, int x, int y);
  void show_title(const Machine& m);
  void click(const Machine& m, int x, int y, Uint8 button);
  Layout layout(int w, int h) const;

  PictureShow show_;
  const Picture& picture_;  // the picture as given
  SDL_Window* window_;
  int shown_h_;
  std::string title_;  // without the pointer's pixel
  std::string shown_title_;
  std::optional<PicturePoint> hovered_;
  std::optional<Pick> pick_;
  std::string note_;  // after the pixel in the title until the pointer moves
  PictureScaler scaler_;
  SDL_Surface* staging_ = nullptr;                      // ARGB8888, the window's size
  HostClock::time_point opened_at_ = HostClock::now();  // the picture's own motion starts
  HostClock::time_point next_frame_{};
  Vision shown_vision_ = Vision::normal;  // the vision the picture was last drawn for
  bool closed_ = false;
};

}  // namespace vga
