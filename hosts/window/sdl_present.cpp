#include "hosts/window/sdl_present.h"

#include <array>
#include <string_view>

#include "hosts/core/crt.h"
#include "hosts/core/scaler.h"
#include "hosts/window/sdl_display.h"

namespace vga {
namespace {

struct SdlDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using FormatPtr = std::unique_ptr<SDL_PixelFormat, SdlDeleter>;

// The system's pointer is hidden while the program shows its own, which the frame carries;
// over another of the host's windows it is left to that window.
void follow_pointer(SDL_Window* window, const ShownFrame& frame) {
  const SDL_Window* focus = SDL_GetMouseFocus();
  if (focus != nullptr && focus != window) return;
  const bool system_shown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  if (system_shown == frame.pointer.shown) {
    SDL_ShowCursor(frame.pointer.shown ? SDL_DISABLE : SDL_ENABLE);
  }
}

// The host's own scaler or the CRT look, straight into the window's frame buffer.
class SurfacePresenter final : public SdlPresenter {
 public:
  SurfacePresenter(SDL_Window* window, int shown_h, PixelLayout layout)
      : SdlPresenter(window, shown_h), layout_(layout) {}

  PixelLayout pixel_layout() const override { return layout_; }

  std::optional<Size> output_size() const override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;
    return Size{surface->w, surface->h};
  }

  bool present(const ShownFrame& frame) override {
    follow_pointer(window_, frame);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    if (surface != surface_) {  // a new surface holds nothing of ours
      scaler_.forget();
      if (crt_) crt_->forget();
    }
    surface_ = surface;
    const Layout l = layout_for(surface->w, surface->h, shown_h_);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const bool whole = crt_
                           ? crt_->draw(frame, l, pixels, surface->pitch, surface->w, surface->h)
                           : scaler_.draw(frame, l, pixels, surface->pitch, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect picture{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
    }
    return true;
  }

 private:
  void look_changed() override { scaler_.forget(); }

  PixelLayout layout_;
  const SDL_Surface* surface_ = nullptr;
  Scaler scaler_;
};

// Through SDL's renderer: nearest into a whole-number render target, linear onto the window.
class RendererPresenter final : public SdlPresenter {
 public:
  RendererPresenter(SDL_Window* window, int shown_h, RendererPtr renderer)
      : SdlPresenter(window, shown_h), renderer_(std::move(renderer)) {}

  bool make_textures() {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight));
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    sharp_.reset();
    return true;
  }

  bool device_reset() override {
    crt_texture_.reset();
    return make_textures();
  }
  PixelLayout pixel_layout() const override { return kArgb8888; }

  std::optional<Size> output_size() const override {
    Size size;
    if (SDL_GetRendererOutputSize(renderer_.get(), &size.w, &size.h) != 0) return std::nullopt;
    if (size.w <= 0 || size.h <= 0) return std::nullopt;
    return size;
  }

  bool present(const ShownFrame& frame) override {
    follow_pointer(window_, frame);
    SDL_Renderer* r = renderer_.get();
    const std::optional<Size> output = output_size();
    if (!output) return false;
    const int output_w = output->w, output_h = output->h;
    if (crt_) return present_crt(frame, output_w, output_h);
    frame.compose(screen_.data());
    SDL_UpdateTexture(frame_.get(), nullptr, screen_.data(), kScreenWidth * 4);
    const Layout l = layout_for(output_w, output_h, shown_h_);
    const bool sharp = ensure_sharp_target(l) && SDL_SetRenderTarget(r, sharp_.get()) == 0;
    if (sharp) {
      SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(r, nullptr);
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect picture{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
    SDL_RenderCopy(r, sharp ? sharp_.get() : frame_.get(), nullptr, &picture);
    SDL_RenderPresent(r);
    return true;
  }

 private:
  void look_changed() override { crt_texture_.reset(); }

  // The look is drawn by the host into a texture of the output's size, shown pixel for pixel.
  bool present_crt(const ShownFrame& frame, int output_w, int output_h) {
    SDL_Renderer* r = renderer_.get();
    if (!crt_texture_ || crt_w_ != output_w || crt_h_ != output_h) {
      crt_texture_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           output_w, output_h));
      if (!crt_texture_) return false;
      crt_w_ = output_w;
      crt_h_ = output_h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(crt_texture_.get(), nullptr, &pixels, &pitch) != 0) return false;
    ShownFrame whole = frame;  // a locked texture keeps nothing of the last frame
    whole.whole = true;
    crt_->draw(whole, layout_for(output_w, output_h, shown_h_), static_cast<std::uint8_t*>(pixels),
               pitch, output_w, output_h);
    SDL_UnlockTexture(crt_texture_.get());
    SDL_RenderCopy(r, crt_texture_.get(), nullptr, nullptr);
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

  RendererPtr renderer_;
  TexturePtr frame_;  // 320 x 200
  TexturePtr sharp_;  // the frame enlarged by whole numbers, nearest neighbour
  int sharp_x_ = 0;
  int sharp_y_ = 0;
  std::array<std::uint32_t, kScreenBytes> screen_{};
  TexturePtr crt_texture_;  // the output's size
  int crt_w_ = 0;
  int crt_h_ = 0;
};

// A software rasterizer behind OpenGL costs several cores for what the host's own scaler does
// in a few per cent of one. Asked of a renderer already made: this much loads the GL driver.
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

std::unique_ptr<SdlPresenter> surface_presenter(SDL_Window* window, int shown_h) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4) return nullptr;
  const auto layout = layout_of(surface->format->format);
  if (!layout) return nullptr;
  return std::make_unique<SurfacePresenter>(window, shown_h, *layout);
}

std::unique_ptr<SdlPresenter> renderer_presenter(SDL_Window* window, int shown_h,
                                                 RendererPtr renderer) {
  auto presenter = std::make_unique<RendererPresenter>(window, shown_h, std::move(renderer));
  if (!presenter->make_textures()) return nullptr;
  return presenter;
}

std::unique_ptr<SdlPresenter> choose_sdl_presenter(SDL_Window* window, int shown_h) {
  // The path is chosen before any OpenGL exists: trying a renderer loads the GL driver, which
  // without a graphics device is Mesa's software rasterizer with LLVM and its threads, some
  // 60 MB that stay for the life of the process. So a renderer is tried only where one is asked
  // for or a device can take it; otherwise, and for SDL's software renderer, the host's own
  // scaler draws into the window.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // by the user
  const bool software_asked = asked != nullptr && SDL_strcasecmp(asked, "software") == 0;
  if (asked != nullptr ? !software_asked : direct_rendering_offered(window)) {
    // No vsync: presents are paced by the host, so a present never holds the program up.
    RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
    if (renderer && (asked != nullptr || !renderer_is_software(renderer.get()))) {
      return renderer_presenter(window, shown_h, std::move(renderer));
    }
  }
  if (auto presenter = surface_presenter(window, shown_h)) return presenter;
  // A window that has no surface of its own to draw into: whatever SDL can render with.
  RendererPtr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer) return nullptr;
  return renderer_presenter(window, shown_h, std::move(renderer));
}

}  // namespace

std::optional<PixelLayout> layout_of(Uint32 pixel_format) {
  const FormatPtr format(SDL_AllocFormat(pixel_format));
  if (!format || format->BytesPerPixel != 4 || format->Rloss != 0 || format->Gloss != 0 ||
      format->Bloss != 0) {
    return std::nullopt;
  }
  return PixelLayout{format->Rshift, format->Gshift, format->Bshift, format->Amask};
}

void SdlPresenter::set_crt(bool on) {
  if (on == (crt_ != nullptr)) return;
  crt_ = on ? std::make_unique<CrtLook>() : nullptr;  // off, nothing of it is kept
  look_changed();
}

// Window coordinates through the layout of the output, and through the curve when the CRT look
// is on.
std::optional<DriverPoint> SdlPresenter::to_driver(int window_x, int window_y) const {
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const std::optional<Size> output = output_size();
  if (window_w <= 0 || window_h <= 0 || !output) return std::nullopt;
  const Layout layout = layout_for(output->w, output->h, shown_h_);
  const auto to_driver = crt_ ? crt_driver_point : driver_point;
  return to_driver(layout, window_x, window_y, window_w, window_h, output->w, output->h);
}

std::unique_ptr<SdlPresenter> make_sdl_presenter(SDL_Window* window, int shown_h) {
  return choose_sdl_presenter(window, shown_h);
}

}  // namespace vga
