#include "hosts/window/sdl_display.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace vga {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The X display behind `window`; null where the window is not on X.
Display* x_display(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<bool> connection_ended{false};
// The windows protocol errors named, a few at most: a window of ours another client destroyed
// is all that can cause one here.
std::mutex refused_guard;
std::vector<XID> refused_windows;

XID window_id(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

int note_protocol_error(Display*, XErrorEvent* error) {
  const std::lock_guard hold(refused_guard);
  if (refused_windows.size() < 64) refused_windows.push_back(error->resourceid);
  return 0;
}

int note_connection_error(Display*) {
  connection_ended = true;
  return 0;
}

// Called where Xlib would exit: the connection is marked dead, and every later call on it
// returns at once.
void keep_running(Display*, void*) {
  connection_ended = true;
}
#endif

bool graphics_device_present() {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", failed)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", failed);
}

// The user's word that OpenGL renders in software (Mesa reads it too).
bool software_gl_asked() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace

std::optional<int> display_connection_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = x_display(window)) return ConnectionNumber(display);
#endif
  (void)window;
  return std::nullopt;
}

void wait_readable(int fd, std::optional<std::chrono::nanoseconds> timeout,
                   const volatile std::sig_atomic_t& interrupted) {
  timespec wait{};
  if (timeout) {
    const auto whole_s = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
    wait = {static_cast<time_t>(whole_s.count()), static_cast<long>((*timeout - whole_s).count())};
  }
  // Held back from the test of the flag until ppoll lets them in, a signal either is seen by
  // the test or ends the wait: none can slip between the two and leave the wait unbounded.
  sigset_t ending{};
  sigemptyset(&ending);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal_number);
  sigset_t before{};
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  if (interrupted == 0) {
    pollfd connection{fd, POLLIN, 0};
    ::ppoll(&connection, 1, timeout ? &wait : nullptr, &before);  // the caller looks again
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void keep_display_errors(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = x_display(window)) {
    XSetErrorHandler(note_protocol_error);
    XSetIOErrorHandler(note_connection_error);
    XSetIOErrorExitHandler(display, keep_running, nullptr);
  }
#endif
  (void)window;
}

bool display_lost() {
#if defined(SDL_VIDEO_DRIVER_X11)
  return connection_ended;
#else
  return false;
#endif
}

ClosingWatch::ClosingWatch()
    : watch_([this] {
        std::unique_lock hold(guard_);
        if (done_cv_.wait_for(hold, kLongestClose, [this] { return done_; })) return;
        if (!display_lost()) return;
        // Xlib waits for the server's word that a window is gone on a connection that has
        // ended, and never returns: the program's own end has run, so only the windows are left.
        static constexpr char kWords[] = "lost the display while closing its windows\n";
        (void)!::write(2, kWords, sizeof kWords - 1);
        std::_Exit(1);
      }) {}

ClosingWatch::~ClosingWatch() {
  {
    const std::lock_guard hold(guard_);
    done_ = true;
  }
  done_cv_.notify_one();
  watch_.join();
}

bool display_hung_up(SDL_Window* window) {
  const std::optional<int> fd = display_connection_fd(window);
  if (!fd) return false;
  pollfd connection{*fd, POLLIN, 0};
  if (::poll(&connection, 1, 0) <= 0) return false;
  if ((connection.revents & (POLLHUP | POLLERR)) != 0) return true;
  // Readable with nothing to read: the server closed its end.
  char byte = 0;
  return (connection.revents & POLLIN) != 0 && ::recv(*fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool display_refused(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const XID id = window_id(window);
  const std::lock_guard hold(refused_guard);
  return id != 0 &&
         std::find(refused_windows.begin(), refused_windows.end(), id) != refused_windows.end();
#else
  (void)window;
  return false;
#endif
}

bool direct_rendering_offered(SDL_Window* window) {
  if (software_gl_asked() || !graphics_device_present()) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = x_display(window)) {
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      if (XQueryExtension(display, extension, &opcode, &event, &error) != 0) return true;
    }
    return false;
  }
#endif
  (void)window;
  return true;
}

}  // namespace vga
