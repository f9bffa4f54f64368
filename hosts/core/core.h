#pragma once
// The interactive core: the policy every interactive host follows, whatever its window system.
// It keeps program time with real time, paces the program's polls and key tests, decides when
// a frame is due, feeds the mouse and the key buffer, keeps a quick press for the next read,
// takes the host's own keys (F9, F11, F12, Alt+Enter), saves screenshots and shows the user's
// picture beside the screen. A platform supplies only what its system alone has: waiting, its
// events, a screen and a presenter, a surface for the picture.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/core/button_latch.h"
#include "hosts/core/frame_keeper.h"
#include "hosts/core/layout.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/picture_pane.h"
#include "hosts/core/presenter.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace vga {

class InteractiveCore;

// A point in a window's own coordinates.
struct WindowPoint {
  int x = 0;
  int y = 0;
};

// How often the core looks at the world while the program runs.
struct Pacing {
  std::chrono::milliseconds mouse_yield{1};   // what a poll of the mouse may wait for input
  std::chrono::milliseconds idle_after{250};  // then a poll may sleep until there is news
  // The longest wait of an idle poll or a key read where the platform cannot sleep until input
  // comes; where it can, such a wait ends only for input or for what is due.
  std::chrono::milliseconds idle_wait{250};
  std::chrono::milliseconds key_poll{4};  // how stale input may get under key tests
  // A program that keeps its unsaved work as it changes (machine/services.h) is asked at the
  // first wait after a change and then at most once in this while, so that a drag of a slider
  // is not a write for each step and a kill or a power cut loses little.
  std::chrono::milliseconds keep_work_every{2000};
};

// How long the title tells of a file just made before it is the program's own again.
inline constexpr std::chrono::seconds kNoticeTime{3};

// A key test must cost next to nothing: the clock is looked at once in this many.
inline constexpr unsigned kKeyCallsPerClockCheck = 256;

// What a window system gives the core. Nothing here decides anything.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual HostClock::time_point now() const { return HostClock::now(); }
  // Hands every waiting event to `core`; true when there was any.
  virtual bool pump(InteractiveCore& core) = 0;
  // Returns by `deadline`, or sooner when input may have come; a deadline already past only
  // lets the system run what waits.
  virtual void wait_until(HostClock::time_point deadline) = 0;
  // True when `wait_until` sleeps until input, an expose or a signal however far the deadline,
  // HostClock::time_point::max() included: then an idle program needs no wake-up of its own.
  virtual bool waits_for_input() const { return false; }

  // The screen of graphics mode: false, the reason told, when it cannot be had.
  virtual bool open_screen() = 0;
  virtual void close_screen() = 0;
  // The open screen's presenter; null while there is none.
  virtual Presenter* presenter() = 0;
  // What the user's picture beside the screen is shown on (a window of its own, a page's
  // canvas); null while there is none.
  virtual PictureSurface* picture_surface() { return nullptr; }

  // What follows the frames: the program's title.
  virtual void show_title(const char* /*title*/) {}
  // The vision the screen is shown for, whichever way it came (F9, the page's asking, the
  // start): a page's control shows it.
  virtual void vision_shown(Vision /*vision*/) {}
  virtual void pointer_shown(bool /*shown*/) {}
  // Whether the program waits in a key read (a prompt, "press a key"): from the first wait for
  // a key until it next polls the mouse or delays. A page opens a phone's keyboard for it.
  virtual void keys_awaited(bool /*awaited*/) {}

  // The host's actions; false where the platform has none (F12's variants are a screenshot
  // then).
  virtual bool toggle_fullscreen() { return false; }
  // The CRT look on or off; a screen opens without it, and the core tells it on where it is.
  virtual bool set_crt(bool /*on*/) { return false; }
  // The pointer's place in window coordinates now, if the system tells it.
  virtual std::optional<WindowPoint> pointer_position() const { return std::nullopt; }
  // A file was made for the user to take (a screenshot).
  virtual void file_made(const std::string& /*path*/) {}
};

struct CoreOptions {
  std::string program;  // names the screenshots and the messages
  bool aspect = true;   // 4:3, pixels 1.2 times as tall as wide
  bool crt = false;     // the CRT look, where the platform has it
  // Frames are shown from the program's verbs (a window), or only when the display asks for
  // one (a page's animation frames, through refresh()).
  bool frames_from_verbs = true;
  Pacing pacing;
  // The view to start with (F11 toggles the first, F9 steps the second): a panel the program
  // told shown through the live table too, as the machine holds it, rather than in its own
  // colours; the colours as a person with this vision sees them. From then on the frames hold
  // the view.
  bool faithful_panel = false;
  Vision vision = Vision::normal;
};

// What became of a key press.
enum class KeyUse {
  none,     // neither the program nor the host took it
  program,  // it went into the key buffer
  host,     // one of the host's own keys
};

class InteractiveCore final : public Host {
 public:
  // Drives `m`, the program's machine, through `platform`.
  InteractiveCore(CoreOptions options, std::unique_ptr<Platform> platform, Machine& m);
  ~InteractiveCore() override;
  InteractiveCore(const InteractiveCore&) = delete;
  InteractiveCore& operator=(const InteractiveCore&) = delete;

  // ---- The verbs.
  void delay(std::int64_t duration_ns) override;
  void mouse_called() override;
  void key_called() override;
  void wait_for_key() override;
  void mode_set() override;
  std::int64_t clock_seconds() override;
  bool interactive() const override { return true; }

  // ---- What the platform tells, between two verbs or during a wait.
  void pointer_at(int window_x, int window_y);
  void button(MouseButton which, bool down);
  // A click of `which` at driver point `at` for the program's next read of the mouse, after
  // which the mouse reports where the pointer is again (the picture window's eyedropper).
  void click_for_program(DriverPoint at, MouseButton which);
  // A key pressed: the host's own, a key with a BIOS code, or one that arrives as text next.
  // `letter` is the letter the layout gives the key ('a'..'z'), or 0.
  KeyUse key_down(std::uint16_t usage, KeyModifiers modifiers, char letter, bool repeat);
  // Printable text typed, with the scan code of the key last pressed.
  void typed(std::string_view text);
  void expose();
  void set_hidden(bool hidden);
  void set_refresh(std::chrono::nanoseconds period) { frames_.set_refresh(period); }
  void set_aspect(bool aspect);
  // The CRT look on or off, as Ctrl+F12 turns it, where the platform has it.
  void set_crt(bool on);
  // The screen shown as `vision` sees it; or the next vision of kVisions (the one before with
  // `back`), round and round, as F9 (Shift+F9) steps it.
  void set_vision(Vision vision);
  void step_vision(bool back = false);
  Vision vision() const { return frames_.view().vision; }
  void want_screenshot();
  // The run may end without the program's end (a page hidden or closed): what has changed is
  // kept at the next wait, whatever the pause.
  void keep_work_soon() { keep_soon_ = true; }
  // The user closed the window: the program ends, with `status` (a failure where the display
  // ended the run).
  void close(int status = 0);
  void news() { news_ = true; }
  // A display refresh: the frame, if anything changed since the last.
  void refresh();

  // ---- The user's picture beside the screen, on the platform's picture_surface().
  // Opened now, its surface's title led by `title`; another one in its place.
  void open_picture(std::shared_ptr<const Picture> picture, PaletteMapping mapping,
                    bool cycle_blend, std::string title);
  void close_picture() { picture_.reset(); }
  const PicturePane* picture() const { return picture_ ? &*picture_ : nullptr; }
  // What happened on its surface: drawn afresh (shown, resized), the pointer over point (x, y)
  // of it or off it, a click there (the left button picks the entry under the pointer as the
  // program's strip gives it to the left button, the right as to the right), its cycling
  // stopped or started (whether it turns now).
  void picture_exposed();
  void picture_pointer_at(int x, int y);
  void picture_pointer_left();
  void picture_click(int x, int y, MouseButton which);
  bool toggle_picture_cycling();
  // A true-colour picture mapped once takes its entries again from the table as it is now.
  void map_picture_again();
  // Ctrl+S in the picture's window: the picture saved whole as it stands (formats/scene.h),
  // where picture_save_path says; the same file again for the rest of the run.
  void save_picture();

  bool aspect() const { return options_.aspect; }
  Platform& platform() { return *platform_; }

 private:
  // The user's first press or key: a picture mapped once keeps its entries.
  void user_acts();
  void attend();
  bool pump();
  void wait_until(HostClock::time_point deadline);
  // The program's unsaved work, kept where it changed and the pause has passed.
  void keep_work_if_due(HostClock::time_point now);
  // When the keeper is next due: max() when nothing changed since it was last asked.
  HostClock::time_point keep_due() const;
  bool can_show() const;
  HostClock::time_point poll_deadline(HostClock::time_point now) const;
  HostClock::time_point frame_or(HostClock::time_point otherwise) const;
  HostClock::time_point idle_until(HostClock::time_point now) const;
  bool show_if_due(HostClock::time_point now);
  void beside_frame(HostClock::time_point now, bool frame_shown);
  std::int64_t program_time_ns(HostClock::time_point now) const;
  void sync_time(HostClock::time_point now);
  void host_key(KeyModifiers modifiers);
  void toggle_crt();
  void toggle_faithful_panel();
  void take_screenshot();
  void save_window_picture();
  void tell_file_made(const std::string& what, const std::string& path);
  void show_title(HostClock::time_point now);
  void tell_notice(std::string text);  // after the title for kNoticeTime
  void set_keys_awaited(bool awaited);

  CoreOptions options_;
  std::unique_ptr<Platform> platform_;
  FrameKeeper frames_;
  ButtonLatch buttons_;

  HostClock::time_point last_sync_;
  HostClock::time_point next_key_poll_{};
  HostClock::time_point last_activity_{};  // of input or of a frame shown
  std::uint32_t caption_serial_ = 0;
  std::string notice_;  // told after the program's title until notice_until_
  HostClock::time_point notice_until_{};
  std::uint32_t notice_serial_ = 0;  // of the program's notice last taken
  bool title_stale_ = false;
  std::uint8_t last_scan_ = 0;
  bool screen_open_ = false;
  bool hidden_ = false;  // minimised or unmapped: nothing to draw
  bool news_ = false;
  bool closed_ = false;
  int close_status_ = 0;
  bool pointer_shown_ = false;
  bool keys_awaited_ = false;  // as last told to the platform
  // What the program did since its last poll of the mouse besides polling: a loop that delays
  // or reads the clock needs time to pass, not only input to come.
  bool delayed_since_poll_ = false;
  bool clock_read_since_poll_ = false;
  bool screenshot_wanted_ = false;
  bool window_picture_wanted_ = false;
  // The table and the title as they were when the work was last kept: either may tell a
  // change (a save changes only the title's mark).
  std::pair<std::uint32_t, std::uint32_t> kept_serials_{};
  std::optional<HostClock::time_point> last_keep_;
  bool keep_soon_ = false;
  std::optional<DriverPoint> return_to_;  // where the pointer is while a click elsewhere waits
  bool click_waits_ = false;
  std::optional<PicturePane> picture_;
  std::string picture_saved_to_;  // where Ctrl+S in its window saved it; empty before
};

}  // namespace vga
