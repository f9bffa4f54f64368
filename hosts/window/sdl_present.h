#pragma once
// Presenters into an SDL window: SDL's renderer, or the host's own scaler into the window's
// surface where the renderer would only be a software rasterizer; either shows the CRT look
// instead while it is on.
#include <SDL.h>

#include <memory>
#include <optional>

#include "hosts/core/crt.h"
#include "hosts/core/presenter.h"

namespace vga {

// What both ways of drawing into `window` share: the CRT look while it is on, and the window's
// points through the layout (and the look's curve) onto the driver's.
class SdlPresenter : public Presenter {
 public:
  SdlPresenter(SDL_Window* window, int shown_h) : window_(window), shown_h_(shown_h) {}

  // The renderer lost its textures; false if they cannot be made again.
  virtual bool device_reset() { return true; }
  // The CRT look on or off, from the next frame.
  void set_crt(bool on);

  std::optional<DriverPoint> to_driver(int window_x, int window_y) const override;

 protected:
  // The look was turned on or off: what was drawn for the other is of no use now.
  virtual void look_changed() = 0;

  SDL_Window* window_;
  int shown_h_;
  std::unique_ptr<CrtLook> crt_;  // while the CRT look is on
};

// The layout of a 32-bit format with 8-bit channels; none for any other format.
std::optional<PixelLayout> layout_of(Uint32 pixel_format);

// The presenter for `window`, showing 200 rows as `shown_h`, without the CRT look; null (with
// SDL's error set) when nothing can draw into it. The window outlives the presenter.
std::unique_ptr<SdlPresenter> make_sdl_presenter(SDL_Window* window, int shown_h);

}  // namespace vga
