#pragma once
// What the display connection behind an SDL window tells, asked of it directly where SDL has
// no call for it. Kept apart because the X headers define names (None, Status, Bool, ...) that
// nothing else should see.
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

namespace vga {

// The file descriptor of the connection to the display, readable when the display has sent
// something; none where SDL's driver shows no such connection (only X11 does).
std::optional<int> display_connection_fd(SDL_Window* window);

// Waits until `fd` is readable or `timeout` has passed (none: for as long as it takes). A signal
// ends the wait early, and one that came before the wait began ends it at once: `interrupted`,
// the flag the handler sets, is looked at with the signals held back.
void wait_readable(int fd, std::optional<std::chrono::nanoseconds> timeout,
                   const volatile std::sig_atomic_t& interrupted);

// From now on the display's errors do not end the process, as Xlib's own handlers would: a
// protocol error is noted against the window it names (another client may destroy a window of
// ours), and a connection that ends is noted, so that the run ends through the program's own
// end and nothing it was writing is lost. Once per process; nothing where the window is not on X.
void keep_display_errors(SDL_Window* window);
// Whether the connection to the display has ended.
bool display_lost();
// Whether the display has closed its end of the connection, though Xlib has not yet read that
// it has: a window is then not destroyed, since Xlib would wait for ever for the server to say
// that it was.
bool display_hung_up(SDL_Window* window);

// Held while the windows close at the end of a run: should the display end meanwhile, Xlib can
// wait for ever inside SDL for a window to go, so after a few seconds with the display gone the
// process ends (status 1, said on standard error) instead of spinning.
class ClosingWatch {
 public:
  ClosingWatch();
  ~ClosingWatch();
  ClosingWatch(const ClosingWatch&) = delete;
  ClosingWatch& operator=(const ClosingWatch&) = delete;

 private:
  static constexpr std::chrono::seconds kLongestClose{3};
  std::mutex guard_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread watch_;
};
// Whether a protocol error has named `window` since it was opened: then it is gone.
bool display_refused(SDL_Window* window);

// Whether a renderer could draw on a graphics device straight from this process: the machine
// has one (a DRM render node or NVIDIA's device) and, on X, the server offers direct rendering
// (DRI3, DRI2 or NVIDIA's GLX). Without both an OpenGL renderer is a software rasterizer.
// Answered without loading any OpenGL; true where it cannot be told.
bool direct_rendering_offered(SDL_Window* window);

}  // namespace vga
