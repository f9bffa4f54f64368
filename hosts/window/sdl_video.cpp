#include "hosts/window/sdl_video.h"

#include <cstdlib>

namespace vga {

Result<void> choose_video_driver() {
#if defined(__linux__)
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    return Failure{.reason = "neither DISPLAY nor WAYLAND_DISPLAY is set"};
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "wayland");
#endif
  return {};
}

}  // namespace vga
