#pragma once
// Presenters into an SDL window: SDL's renderer, or the host's own scaler into the window's
// surface where the renderer would only be a software rasterizer; either shows the CRT look
// instead while it is on.
#include <SDL.h>

#include <memory>

#include "hosts/core/presenter.h"

namespace vga {

class SdlPresenter : public Presenter {
 public:
  // The renderer lost its textures; false if they cannot be made again.
  virtual bool device_reset() { return true; }
  // The CRT look on or off, from the next frame.
  virtual void set_crt(bool on) = 0;
};

// The presenter for `window`, showing 200 rows as `shown_h`, with the CRT look if `crt`; null
// (with SDL's error set) when nothing can draw into it. The window outlives the presenter.
std::unique_ptr<SdlPresenter> make_sdl_presenter(SDL_Window* window, int shown_h, bool crt);

}  // namespace vga
