// The interactive core's policy, driven by a platform of synthetic events and a clock that
// moves only when the core waits: what a window or a page would do, without either.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/tintbench.h"
#include "formats/scene.h"
#include "hosts/core/core.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/picture_pane.h"
#include "machine/machine.h"
#include "tests/kit_test.h"

namespace {

using namespace std::chrono_literals;
using vga::HostClock;

// Draws nothing; counts what it was given. Window coordinates are the driver's.
class CountingPresenter final : public vga::Presenter {
 public:
  vga::PixelLayout pixel_layout() const override { return {16, 8, 0, 0xFF000000u}; }
  bool present(const vga::ShownFrame& frame) override {
    ++frames;
    panel_in_own_colours = frame.panel_lut != nullptr;
    first_pixel = frame.lut[frame.pixels[0]];
    return true;
  }
  std::optional<vga::DriverPoint> to_driver(int x, int y) const override {
    return vga::DriverPoint{x, y};
  }
  int frames = 0;
  bool panel_in_own_colours = false;
  std::uint32_t first_pixel = 0;  // as the live table shows the screen's first pixel
};

// Where the user's picture is shown beside the screen: a surface of a few pixels that keeps
// what it was last given.
class PictureStrip final : public vga::PictureSurface {
 public:
  vga::PixelLayout pixel_layout() const override { return {16, 8, 0, 0xFF000000u}; }
  vga::Size size() const override { return extent; }
  void show(std::span<const std::uint32_t> shown, vga::Size) override {
    ++shows;
    pixels.assign(shown.begin(), shown.end());
  }
  bool has_title() const override { return true; }
  void show_title(const std::string& shown) override { title = shown; }

  vga::Size extent;
  int shows = 0;
  std::vector<std::uint32_t> pixels;
  std::string title;
};

// The events of one pump, in order.
using Events = std::function<void(vga::InteractiveCore&)>;

class SyntheticPlatform final : public vga::Platform {
 public:
  HostClock::time_point now() const override { return clock; }
  bool pump(vga::InteractiveCore& core) override {
    ++pumps;
    if (queued.empty()) return false;
    const Events events = std::move(queued.front());
    queued.pop_front();
    events(core);
    return true;
  }
  // Nothing comes while it waits: the whole wait passes. A wait without end is ended by
  // input a minute on.
  void wait_until(HostClock::time_point deadline) override {
    waits.push_back(deadline - clock);
    if (deadline == HostClock::time_point::max()) {
      clock += 1min;
    } else if (deadline > clock) {
      clock = deadline;
    }
  }
  bool waits_for_input() const override { return sleeps_until_input; }
  bool open_screen() override { return true; }
  void close_screen() override {}
  vga::Presenter* presenter() override { return &screen; }
  vga::PictureSurface* picture_surface() override { return picture_open ? &picture : nullptr; }
  bool toggle_fullscreen() override {
    ++fullscreen_toggles;
    return true;
  }
  void file_made(const std::string& path) override { files.push_back(path); }
  void show_title(const char* title) override { titles.emplace_back(title); }
  void keys_awaited(bool awaited) override { awaited_told.push_back(awaited); }
  void vision_shown(vga::Vision vision) override { visions_told.push_back(vision); }

  HostClock::time_point clock = HostClock::time_point{} + 1h;
  std::deque<Events> queued;
  std::vector<HostClock::duration> waits;
  std::vector<std::string> files;
  std::vector<std::string> titles;
  std::vector<bool> awaited_told;
  std::vector<vga::Vision> visions_told;
  CountingPresenter screen;
  PictureStrip picture;
  bool picture_open = false;
  int pumps = 0;
  int fullscreen_toggles = 0;
  bool sleeps_until_input = false;
};

struct Driven {
  explicit Driven(bool frames_from_verbs = true) {
    auto owned = std::make_unique<SyntheticPlatform>();
    platform = owned.get();
    vga::CoreOptions options;
    options.program = "tintbench";
    options.frames_from_verbs = frames_from_verbs;
    core = std::make_unique<vga::InteractiveCore>(std::move(options), std::move(owned), *m);
    m->host = core.get();
    m->mode = vga::kModeGraphics;
    core->mode_set();
  }
  ~Driven() { m->host = &m->bare_host; }

  // A picture one pixel high of `entries`, a pixel each, with `ranges`, shown on a surface of
  // its own size beside the screen from now.
  void open_picture(std::vector<std::uint8_t> entries, std::vector<vga::CycleRange> ranges = {}) {
    auto picture = std::make_shared<vga::Picture>();
    picture->name = "row.png";
    picture->width = static_cast<int>(entries.size());
    picture->height = 1;
    picture->pixels = std::move(entries);
    picture->ranges = std::move(ranges);
    platform->picture.extent = {picture->width, 1};
    platform->picture_open = true;
    core->open_picture(std::move(picture), {}, false, "tintbench: row.png");
  }

  std::unique_ptr<vga::Machine> m = std::make_unique<vga::Machine>();
  SyntheticPlatform* platform = nullptr;
  std::unique_ptr<vga::InteractiveCore> core;
};

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

TEST(InteractiveCore, AQuickClickIsKeptForTheNextReadOfTheMouse) {
  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) {
    core.pointer_at(100, 50);
    core.button(vga::MouseButton::left, true);
    core.button(vga::MouseButton::left, false);  // released before the program looked
  });
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 1);
  EXPECT_EQ(d.m->mouse.x, 100);
  EXPECT_EQ(d.m->mouse.y, 50);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 0);  // seen once
  d.platform->queued.push_back(
      [](vga::InteractiveCore& core) { core.button(vga::MouseButton::right, true); });
  d.core->mouse_called();
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 2);  // held: seen by every read
}

TEST(InteractiveCore, AFrameIsShownOnlyWhenSomethingChanged) {
  Driven d;
  const int at_mode_set = d.platform->screen.frames;
  EXPECT_EQ(at_mode_set, 1);  // the new mode is shown at once
  for (int i = 0; i < 50; ++i) d.core->mouse_called();
  EXPECT_EQ(d.platform->screen.frames, at_mode_set);
  d.m->vram[1234] = 7;
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 1);
  d.m->set_dac(3, {1, 2, 3});
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 2);
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 2);
}

// A panel told is shown in its own colours, and shown again when they change; F11, any
// modifier, is the host's and turns the faithful view on and off, the title saying which.
TEST(InteractiveCore, ThePanelInItsOwnColoursAndF11ForTheFaithfulView) {
  Driven d;
  d.m->panel.shown = true;
  ++d.m->panel.serial;
  d.core->delay(40'000'000);
  int frames = d.platform->screen.frames;
  EXPECT_TRUE(d.platform->screen.panel_in_own_colours);
  d.m->panel.colours[0] = {63, 0, 0};
  ++d.m->panel.serial;
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.frames, ++frames);
  const vga::KeyModifiers ctrl{.ctrl = true};
  for (const vga::KeyModifiers modifiers : {vga::KeyModifiers{}, ctrl}) {
    EXPECT_EQ(d.core->key_down(vga::usage::kF11, modifiers, 0, false), vga::KeyUse::host);
    EXPECT_FALSE(d.m->keys.waiting());
    d.core->delay(40'000'000);
    EXPECT_EQ(d.platform->screen.frames, ++frames);
    EXPECT_EQ(d.platform->screen.panel_in_own_colours, modifiers.ctrl);
    ASSERT_FALSE(d.platform->titles.empty());
    EXPECT_NE(d.platform->titles.back().find(modifiers.ctrl ? "own colours" : "live colours"),
              std::string::npos)
        << d.platform->titles.back();
  }
  d.m->panel.shown = false;
  ++d.m->panel.serial;
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.frames, ++frames);
  EXPECT_FALSE(d.platform->screen.panel_in_own_colours);
}

// F9, any modifier, is the host's and steps the view through the four visions, Shift+F9 back: a
// frame shows each, its colours as that vision sees them, the picture beside it follows, the
// title says the view while it lasts, and the machine's pixels and colours are never touched;
// F12 still saves the machine's own colours. Red as each vision sees it was worked out by hand
// from the published matrices (linear (1, 0, 0) through the matrix's first column, clipped,
// encoded): protanopia (0.152286, 0.114503, 0) gives (109, 95, 0), deuteranopia (0.367322,
// 0.280085, 0) gives (163, 144, 0), tritanopia (1, 0, 0.004733) gives (255, 0, 15).
TEST(InteractiveCore, F9StepsTheVisionTheScreenIsShownFor) {
  kit_test::ScratchDir dir;
  Driven d;
  const std::string caption = "tintbench - sunset.tbp";
  std::copy(caption.begin(), caption.end(), d.m->caption.begin());
  ++d.m->caption_serial;
  d.m->vram[0] = 5;
  d.m->set_dac(5, {63, 0, 0});
  d.core->delay(40'000'000);
  EXPECT_EQ(d.platform->screen.first_pixel, 0xFFFF0000u);
  const auto vram = d.m->vram;
  const auto dac = d.m->dac;
  const std::uint32_t dac_serial = d.m->dac_serial;
  ASSERT_EQ(d.platform->visions_told, std::vector{vga::Vision::normal});  // from the start
  d.open_picture({5});  // the picture beside the screen follows the view

  const struct {
    vga::KeyModifiers modifiers;
    const char* vision;
    std::uint32_t red_shown;
    const char* title;
  } steps[] = {
      {{}, "protan", 0xFF6D5F00u, "tintbench - sunset.tbp - protan view"},
      {{.ctrl = true}, "deutan", 0xFFA39000u, "tintbench - sunset.tbp - deutan view"},
      {{}, "tritan", 0xFFFF000Fu, "tintbench - sunset.tbp - tritan view"},
      {{}, "normal", 0xFFFF0000u, "tintbench - sunset.tbp - normal view"},  // for a moment
      {{.shift = true}, "tritan", 0xFFFF000Fu, "tintbench - sunset.tbp - tritan view"},
      {{.shift = true}, "deutan", 0xFFA39000u, "tintbench - sunset.tbp - deutan view"},
  };
  int frames = d.platform->screen.frames;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.vision);
    EXPECT_EQ(d.core->key_down(vga::usage::kF9, step.modifiers, 0, false), vga::KeyUse::host);
    EXPECT_EQ(d.core->key_down(vga::usage::kF9, step.modifiers, 0, true), vga::KeyUse::host);
    d.core->delay(40'000'000);
    EXPECT_FALSE(d.m->keys.waiting());
    EXPECT_EQ(vga::vision_name(d.core->vision()), step.vision);  // once, however long held
    EXPECT_EQ(d.platform->screen.frames, ++frames);
    EXPECT_EQ(d.platform->screen.first_pixel, step.red_shown);
    EXPECT_EQ(d.platform->picture.pixels, std::vector{step.red_shown});
    EXPECT_EQ(d.platform->visions_told.back(), d.core->vision());
    ASSERT_FALSE(d.platform->titles.empty());
    EXPECT_EQ(d.platform->titles.back(), step.title);
  }
  EXPECT_EQ(d.platform->visions_told.size(), std::size(steps) + 1);
  EXPECT_EQ(d.m->vram, vram);
  EXPECT_EQ(d.m->dac, dac);
  EXPECT_EQ(d.m->dac_serial, dac_serial);

  // F12 saves the machine's colours whatever the view; the view's word stays in the title.
  d.core->key_down(vga::usage::kF12, {}, 0, false);
  d.core->mouse_called();
  const kit_test::Png shot = kit_test::read_png("tintbench-0001.png");
  ASSERT_EQ(shot.palette.size(), 256u);
  EXPECT_EQ(shot.palette[5], (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(d.platform->titles.back(),
            "tintbench - sunset.tbp - deutan view - saved tintbench-0001.png");
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called();
  EXPECT_EQ(d.platform->titles.back(), "tintbench - sunset.tbp - deutan view");
}

// A page shows frames at its own animation frames: the verbs never do, and a program waiting
// for a key or a delay still hands the browser its turn, however much waits to be shown.
TEST(InteractiveCore, WhereTheDisplayPacesFramesTheVerbsWaitAndShowNone) {
  Driven d(false);
  d.m->vram[0] = 1;  // a change waits to be shown
  d.core->wait_for_key();
  ASSERT_FALSE(d.platform->waits.empty());
  EXPECT_GE(d.platform->waits.back(), 100ms);
  d.platform->waits.clear();
  d.core->delay(20'000'000);
  HostClock::duration waited{};
  for (const auto w : d.platform->waits) waited += w;
  EXPECT_GE(waited, 20ms);
  EXPECT_EQ(d.platform->screen.frames, 0);
  d.core->refresh();
  EXPECT_EQ(d.platform->screen.frames, 1);
  d.core->refresh();
  EXPECT_EQ(d.platform->screen.frames, 1);  // nothing changed since
}

// A prompt reads key after key; the platform hears once that keys are awaited, and once that
// they are not when the program polls the mouse or delays again.
TEST(InteractiveCore, AKeyReadThatWaitsIsToldOnceUntilTheMouseOrADelay) {
  Driven d;
  d.core->mouse_called();
  EXPECT_EQ(d.platform->awaited_told, std::vector<bool>{});
  d.core->wait_for_key();
  d.core->wait_for_key();
  EXPECT_EQ(d.platform->awaited_told, std::vector<bool>{true});
  d.core->mouse_called();
  d.core->mouse_called();
  EXPECT_EQ(d.platform->awaited_told, (std::vector<bool>{true, false}));
  d.core->wait_for_key();
  d.core->delay(1'000'000);
  EXPECT_EQ(d.platform->awaited_told, (std::vector<bool>{true, false, true, false}));
}

TEST(InteractiveCore, ProgramTimeFollowsTheClock) {
  Driven d;
  const std::int64_t start = d.m->time_ns;
  d.core->delay(30'000'000);
  EXPECT_GE(d.m->time_ns - start, 30'000'000);
  EXPECT_LT(d.m->time_ns - start, 30'000'000 + 17'000'000);  // within a frame's wait
  const std::int64_t before = d.m->time_ns;
  d.platform->clock += 5ms;  // the program ran for 5 ms
  d.core->mouse_called();
  EXPECT_GE(d.m->time_ns - before, 5'000'000);
}

TEST(InteractiveCore, KeyTestsLookAtInputOnceInManyCalls) {
  Driven d;
  const int pumps = d.platform->pumps;
  for (unsigned i = 1; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test();
  EXPECT_EQ(d.platform->pumps, pumps);  // free: not even the clock is read
  d.core->key_test();
  EXPECT_EQ(d.platform->pumps, pumps + 1);
  // Within the next few milliseconds the clock is read but input is not looked at again.
  for (unsigned i = 0; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test();
  EXPECT_EQ(d.platform->pumps, pumps + 1);
  d.platform->clock += 5ms;
  for (unsigned i = 0; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test();
  EXPECT_EQ(d.platform->pumps, pumps + 2);
}

TEST(InteractiveCore, AnIdlePollSleepsLongerThanABusyOne) {
  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) { core.pointer_at(10, 10); });
  d.core->mouse_called();  // news: no wait
  d.platform->waits.clear();
  d.core->mouse_called();
  ASSERT_FALSE(d.platform->waits.empty());
  EXPECT_LE(d.platform->waits.back(), 1ms);  // just after input: a moment
  d.platform->clock += 300ms;                // nothing happened for a while
  d.core->mouse_called();
  EXPECT_GE(d.platform->waits.back(), 100ms);
}

// Where the platform sleeps until input, a poll of a program that only polls waits for as
// long as nothing is due: no wake-up of its own. What the program or the platform needs next
// ends the wait on time.
TEST(InteractiveCore, AnIdlePollWaitsUntilSomethingIsDue) {
  constexpr auto kForever = HostClock::duration::max();
  struct Case {
    const char* what;
    bool sleeps_until_input;
    std::function<void(Driven&)> before_poll;
    HostClock::duration longest_wait;
    HostClock::duration shortest_wait;
  };
  const Case cases[] = {
      {"only polls", true, [](Driven&) {}, kForever, kForever},
      {"a platform that cannot sleep until input", false, [](Driven&) {}, 250ms, 250ms},
      {"a delay in the loop (a held button repeats by it)", true,
       [](Driven& d) { d.core->delay(0); }, 1ms, 0ms},
      {"the clock read in the loop", true, [](Driven& d) { d.core->clock_seconds(); }, 1s, 0ms},
      // 25 steps a second from its opening, shown at 300 ms: the next is at 320 ms.
      {"the picture's next cycling step", true,
       [](Driven& d) {
         d.open_picture({1, 2}, {{.first = 1, .last = 2, .steps_per_second = 25}});
         d.core->mouse_called();
         d.platform->clock += 300ms;
       },
       20ms, 20ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driven d;
    d.platform->sleeps_until_input = c.sleeps_until_input;
    d.core->mouse_called();
    d.platform->clock += 300ms;  // nothing happened for a while
    c.before_poll(d);
    d.platform->waits.clear();
    d.core->mouse_called();
    ASSERT_FALSE(d.platform->waits.empty());
    const HostClock::duration waited = d.platform->waits.back();
    if (c.longest_wait == kForever) {
      EXPECT_GT(waited, 24h);
      EXPECT_GE(d.m->time_ns, std::int64_t{60'000'000'000});  // program time kept up with it
    } else {
      EXPECT_LE(waited, c.longest_wait);
      EXPECT_GE(waited, c.shortest_wait);
    }
  }
}

// The host's own keys never reach the program; the others go in with their BIOS codes.
TEST(InteractiveCore, HostKeysAreTheHostsAndTheRestReachTheProgram) {
  kit_test::ScratchDir dir;
  Driven d;
  struct Case {
    std::uint16_t usage;
    vga::KeyModifiers modifiers;
    char letter;
    vga::KeyUse use;
    int fullscreen_toggles;
    std::size_t files;
  };
  const Case cases[] = {
      {vga::usage::kF12, {}, 0, vga::KeyUse::host, 0, 1},
      {vga::usage::kF12, {.ctrl = true}, 0, vga::KeyUse::host, 0, 2},   // no CRT look here
      {vga::usage::kF12, {.shift = true}, 0, vga::KeyUse::host, 0, 3},  // nor a window picture
      {vga::usage::kEnter, {.alt = true}, 0, vga::KeyUse::host, 1, 3},
      {vga::usage::kEnter, {}, 0, vga::KeyUse::program, 1, 3},
      {0x1D, {.ctrl = true}, 'z', vga::KeyUse::program, 1, 3},  // Ctrl+Z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.core->key_down(c.usage, c.modifiers, c.letter, false), c.use) << c.usage;
    d.core->mouse_called();  // the host acts between two verbs
    EXPECT_EQ(d.platform->fullscreen_toggles, c.fullscreen_toggles) << c.usage;
    EXPECT_EQ(d.platform->files.size(), c.files) << c.usage;
  }
  ASSERT_EQ(d.platform->files.size(), 3u);
  EXPECT_EQ(d.platform->files[0], "tintbench-0001.png");
  EXPECT_TRUE(std::filesystem::exists("tintbench-0003.png"));
  // Only Enter and Ctrl+Z went into the key buffer.
  ASSERT_TRUE(d.m->keys.waiting());
  EXPECT_EQ(d.m->keys.read(), 13);
  ASSERT_TRUE(d.m->keys.waiting());
  EXPECT_EQ(d.m->keys.read(), 26);
  EXPECT_FALSE(d.m->keys.waiting());
  // A held F12 repeats; it saves once.
  d.core->key_down(vga::usage::kF12, {}, 0, true);
  d.core->mouse_called();
  EXPECT_EQ(d.platform->files.size(), 3u);
}

TEST(InteractiveCore, AScreenshotIsToldOnStandardErrorAndInTheTitleForAMoment) {
  kit_test::ScratchDir dir;
  Driven d;
  const std::string caption = "tintbench - sunset.tbp";
  std::copy(caption.begin(), caption.end(), d.m->caption.begin());
  ++d.m->caption_serial;
  d.core->mouse_called();
  testing::internal::CaptureStderr();
  d.core->key_down(vga::usage::kF12, {}, 0, false);
  d.core->mouse_called();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tintbench: saved the screenshot tintbench-0001.png\n");
  EXPECT_EQ(d.platform->titles.back(), "tintbench - sunset.tbp - saved tintbench-0001.png");
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called();
  EXPECT_EQ(d.platform->titles.back(), caption);  // the program's own again
}

// A window that sleeps until input still wakes when a notice is to leave its title: an idle
// editor does not keep "saved ..." there until the pointer next moves.
TEST(InteractiveCore, ANoticeLeavesTheTitleOfAnIdleWindowOnTime) {
  kit_test::ScratchDir dir;
  Driven d;
  d.platform->sleeps_until_input = true;
  const std::string caption = "tintbench - sunset.tbp";
  std::copy(caption.begin(), caption.end(), d.m->caption.begin());
  ++d.m->caption_serial;
  d.core->mouse_called();
  testing::internal::CaptureStderr();
  d.core->key_down(vga::usage::kF12, {}, 0, false);
  d.core->mouse_called();
  testing::internal::GetCapturedStderr();
  const HostClock::time_point told = d.platform->clock;
  ASSERT_NE(d.platform->titles.back(), caption);
  // The synthetic platform's wait without end lasts a minute: an idle poll must end sooner.
  for (int poll = 0; poll < 1000 && d.platform->titles.back() != caption; ++poll) {
    d.core->mouse_called();
  }
  EXPECT_EQ(d.platform->titles.back(), caption);
  EXPECT_LE(d.platform->clock - told, vga::kNoticeTime + 10ms);
}

// A program that keeps its work as it changes is asked at the first wait after a change, then
// at most once in the pacing's while; a window that sleeps until input wakes for the one due.
int keeps = 0;
const HostClock::time_point* keep_clock = nullptr;
HostClock::time_point kept_at{};
void count_keep() {
  ++keeps;
  kept_at = *keep_clock;
}

TEST(InteractiveCore, UnsavedWorkIsKeptAfterAChangeAtMostOnceInAWhile) {
  Driven d;
  d.platform->sleeps_until_input = true;
  d.m->keep_work = &count_keep;
  keep_clock = &d.platform->clock;
  keeps = 0;
  const auto every = vga::Pacing{}.keep_work_every;
  const auto poll_until_kept = [&](int want) {
    for (int poll = 0; poll < 1000 && keeps < want; ++poll) d.core->mouse_called();
    EXPECT_EQ(keeps, want);
  };
  d.core->mouse_called();
  d.core->mouse_called();
  EXPECT_EQ(keeps, 0);  // nothing changed
  const HostClock::time_point start = d.platform->clock;
  ++d.m->dac_serial;
  poll_until_kept(1);  // the first change: at the next wait
  EXPECT_LT(kept_at - start, every);
  const HostClock::time_point first = kept_at;
  ++d.m->dac_serial;
  poll_until_kept(2);  // an idle poll wakes for it, once the while since the last has passed
  EXPECT_EQ(kept_at - first, every);
  ++d.m->caption_serial;  // a save changes only the title's mark
  d.platform->clock += every;
  poll_until_kept(3);
  const HostClock::time_point asked = d.platform->clock;
  ++d.m->dac_serial;
  d.core->keep_work_soon();  // a page going: at once, whatever the pause
  poll_until_kept(4);
  EXPECT_LT(kept_at - asked, every);
  d.m->keep_work = nullptr;
}

// What the program tells for a moment follows its title, once.
TEST(InteractiveCore, AProgramsNoticeFollowsTheTitleForAMoment) {
  Driven d;
  const std::string caption = "tintbench";
  std::copy(caption.begin(), caption.end(), d.m->caption.begin());
  ++d.m->caption_serial;
  const std::string notice = "unsaved colours kept: LOAD kept1 brings them back";
  std::copy(notice.begin(), notice.end(), d.m->notice.begin());
  ++d.m->notice_serial;
  d.core->mouse_called();
  EXPECT_EQ(d.platform->titles.back(), caption + " - " + notice);
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called();
  EXPECT_EQ(d.platform->titles.back(), caption);
}

// The editor tells its strip as panel.h lays it out: entry k at column 31 + k, the hit map's
// 25, so that a click on the picture lands where the editor's own strip click would.
TEST(InteractiveCore, APictureClickIsAStripClickForOneReadThenThePointerIsBack) {
  struct Case {
    int index;
    int column;  // worked out from the panel: entry 1 at 32, entry 254 at 285
  };
  tintbench::Reset_State();
  const vga::PanelColours panel = vga::machine().panel;
  tintbench::Tell_Panel();
  const vga::EntryStrip strip = vga::machine().strip;
  vga::machine().panel = panel;
  vga::machine().strip = {};
  for (const Case& c : {Case{1, 32}, Case{120, 151}, Case{254, 285}}) {
    const auto at = vga::strip_point(strip, c.index);
    ASSERT_TRUE(at) << c.index;
    EXPECT_EQ(at->x, 2 * c.column);
    EXPECT_EQ(at->y, 158);  // the middle of rows 143..173
    tintbench::Reset_State();
    EXPECT_EQ(tintbench::CheckButtons(std::int16_t(at->x / 2), std::int16_t(at->y)), 25);
  }
  EXPECT_FALSE(vga::strip_point(strip, 0));
  EXPECT_FALSE(vga::strip_point(strip, 255));
  EXPECT_FALSE(vga::strip_point({}, 120));  // none told

  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) { core.pointer_at(500, 20); });
  d.core->mouse_called();
  d.core->click_for_program({302, 158}, vga::MouseButton::right);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 2);
  EXPECT_EQ(d.m->mouse.x, 302);
  EXPECT_EQ(d.m->mouse.y, 158);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 0);
  EXPECT_EQ(d.m->mouse.x, 500);
  EXPECT_EQ(d.m->mouse.y, 20);
}

// The picture beside the screen turns by the platform's clock from its opening, which is
// program time here: 25 steps a second is a step at 40 ms. Entries 1 and 2 trade colours each
// step; stopped, it holds; started again it goes on from where it stood.
TEST(InteractiveCore, ThePictureBesideTheScreenCyclesByTheClock) {
  Driven d;
  d.m->set_dac(1, {63, 0, 0});
  d.m->set_dac(2, {0, 0, 63});
  d.open_picture({1, 2}, {{.first = 1, .last = 2, .steps_per_second = 25}});
  const PictureStrip& shown = d.platform->picture;
  d.core->mouse_called();
  EXPECT_EQ(shown.pixels, (std::vector{kRed, kBlue}));
  EXPECT_EQ(shown.title, "tintbench: row.png - 1 range cycling");
  d.core->delay(39'000'000);
  EXPECT_EQ(shown.pixels, (std::vector{kRed, kBlue}));
  d.core->delay(1'000'000);
  EXPECT_EQ(d.m->time_ns, 40'000'000);
  EXPECT_EQ(shown.pixels, (std::vector{kBlue, kRed}));  // the first step

  // Stopped at 50 ms for 100 ms: the next step comes 30 ms after it starts again.
  d.core->delay(10'000'000);
  EXPECT_TRUE(d.core->picture()->show().cycling());
  EXPECT_FALSE(d.core->toggle_picture_cycling());
  EXPECT_EQ(shown.title, "tintbench: row.png - cycling paused");
  d.core->delay(100'000'000);
  EXPECT_EQ(shown.pixels, (std::vector{kBlue, kRed}));
  EXPECT_TRUE(d.core->toggle_picture_cycling());
  d.core->delay(29'000'000);
  EXPECT_EQ(shown.pixels, (std::vector{kBlue, kRed}));
  d.core->delay(1'000'000);
  EXPECT_EQ(shown.pixels, (std::vector{kRed, kBlue}));

  // A change of the table shows on the picture with the next frame, not a step later.
  const int shows = shown.shows;
  d.m->set_dac(1, {0, 63, 0});
  d.core->delay(17'000'000);
  EXPECT_EQ(shown.shows, shows + 1);
  EXPECT_EQ(shown.pixels, (std::vector{0xFF00FF00u, kBlue}));
}

// Ctrl+S in the picture's window saves it whole: an indexed PNG beside itself as NAME.lbm (the
// first free name, then the same one again), with the live table and its ranges.
TEST(InteractiveCore, CtrlSInThePicturesWindowSavesItBesideItselfAsAnIlbm) {
  kit_test::ScratchDir dir;
  dir.write("row.lbm", "not ours");
  Driven d;
  d.m->set_dac(1, {63, 0, 0});
  d.open_picture({1, 2}, {{.first = 1, .last = 2, .steps_per_second = 25}});
  d.core->mouse_called();
  d.core->save_picture();
  EXPECT_EQ(dir.read("row.lbm"), "not ours");
  const auto saved = vga::read_scene("row 2.lbm");
  ASSERT_TRUE(saved) << saved.failure().reason;
  EXPECT_EQ(saved->picture.pixels, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(saved->colours[1], (vga::Rgb8{255, 0, 0}));
  ASSERT_EQ(saved->ranges.size(), 1u);
  EXPECT_EQ(saved->ranges[0].last, 2);
  d.m->set_dac(1, {0, 63, 0});
  d.core->save_picture();
  EXPECT_EQ(vga::read_scene("row 2.lbm")->colours[1], (vga::Rgb8{0, 255, 0}));
  EXPECT_FALSE(std::filesystem::exists("row 3.lbm"));
}

// A click on a pixel of the picture picks the entry it shows, through the strip the program
// told: a click there for the program's next read. The pointer over it names the pixel; an
// entry the strip does not offer is said in the title, and no click is made.
TEST(InteractiveCore, AClickOnThePicturePicksTheEntryThroughTheToldStrip) {
  Driven d;
  d.m->strip = {.told = true, .area = {32, 143, 285, 173}, .first_entry = 1};
  d.m->set_dac(200, {21, 0, 21});
  d.open_picture({0, 200, 7});
  d.core->mouse_called();
  d.core->picture_pointer_at(1, 0);
  EXPECT_EQ(d.platform->picture.title,
            "tintbench: row.png - at 1, 0: index 200, red 21 green 0 blue 21");
  d.core->picture_click(1, 0, vga::MouseButton::left);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 1);
  EXPECT_EQ(d.m->mouse.x, 2 * 231);  // entry 200 at column 32 + 199
  EXPECT_EQ(d.m->mouse.y, 158);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 0);

  d.core->picture_click(2, 0, vga::MouseButton::right);  // entry 7, column 38
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 2);
  EXPECT_EQ(d.m->mouse.x, 2 * 38);

  d.core->mouse_called();
  d.core->picture_click(0, 0, vga::MouseButton::left);  // entry 0: not on the strip
  d.core->picture_click(1, 0, vga::MouseButton::middle);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 0);
  EXPECT_EQ(d.platform->picture.title,
            "tintbench: row.png - at 0, 0: index 0, red 0 green 0 blue 0 - the strip does not "
            "offer index 0");
  d.core->picture_pointer_left();
  EXPECT_EQ(d.platform->picture.title, "tintbench: row.png");

  d.m->strip = {};  // a program that told none: a click picks nothing
  d.core->picture_click(1, 0, vga::MouseButton::left);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.buttons, 0);
}

// The picture's pixels are as tall as the core's aspect says, whenever it changes: a column of
// five entries on a surface one pixel wide and six high fills it 4:3 (five rows shown as six),
// and square leaves the sixth row off the picture.
TEST(InteractiveCore, ThePicturesPixelsFollowTheCoresAspect) {
  Driven d;
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "column.png";
  picture->width = 1;
  picture->height = 5;
  picture->pixels = {10, 11, 12, 13, 14};
  d.platform->picture.extent = {1, 6};
  d.platform->picture_open = true;
  d.core->open_picture(std::move(picture), {}, false, "tintbench: column.png");
  d.core->mouse_called();
  const std::string title = "tintbench: column.png";
  d.core->picture_pointer_at(0, 5);
  EXPECT_EQ(d.platform->picture.title, title + " - at 0, 4: index 14, red 0 green 0 blue 0");
  d.core->set_aspect(false);
  d.core->picture_pointer_at(0, 5);
  EXPECT_EQ(d.platform->picture.title, title);
  d.core->picture_pointer_at(0, 4);
  EXPECT_EQ(d.platform->picture.title, title + " - at 0, 4: index 14, red 0 green 0 blue 0");
  d.core->set_aspect(true);
  d.core->picture_pointer_at(0, 4);
  EXPECT_EQ(d.platform->picture.title, title + " - at 0, 3: index 13, red 0 green 0 blue 0");
}

// A true-colour picture larger than its surface takes its entries as it is shown: each shown
// pixel the mean of the pixels under it. A 4 x 2 checkerboard of black and white shown 2 x 1
// is two pixels of mean grey (510 / 4, 128), nearest to entry 2's (32 * 255 + 31) / 63 = 130
// rather than to black or white; shown at its own size it is black and white again.
TEST(InteractiveCore, APictureLargerThanItsSurfaceIsMappedAsShown) {
  Driven d;
  d.m->set_dac(1, {63, 63, 63});
  d.m->set_dac(2, {32, 32, 32});
  d.m->strip = {.told = true, .area = {32, 143, 285, 173}, .first_entry = 1};
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "checks.png";
  picture->width = 4;
  picture->height = 2;
  for (const int white : {0, 1, 0, 1, 1, 0, 1, 0}) {
    for (int c = 0; c < 3; ++c) picture->rgb.push_back(white ? 255 : 0);
  }
  d.platform->picture.extent = {2, 1};
  d.platform->picture_open = true;
  d.core->open_picture(picture, {}, false, "tintbench: checks.png");
  d.core->mouse_called();
  constexpr std::uint32_t kGrey = 0xFF828282u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  EXPECT_EQ(d.platform->picture.pixels, (std::vector{kGrey, kGrey}));
  // The pointer names the source's pixel under it, and the entry shown there.
  d.core->picture_pointer_at(0, 0);
  EXPECT_EQ(
      d.platform->picture.title,
      "tintbench: checks.png - true colour, nearest of all 256, mapped once - at 1, 1: index 2, "
      "red 32 "
      "green 32 blue 32");
  d.core->picture_click(0, 0, vga::MouseButton::left);
  d.core->mouse_called();
  EXPECT_EQ(d.m->mouse.x, 2 * 33);  // entry 2

  d.platform->picture.extent = {4, 2};
  d.core->picture_exposed();
  d.core->mouse_called();
  EXPECT_EQ(d.platform->picture.pixels,
            (std::vector{kBlack, kWhite, kBlack, kWhite, kWhite, kBlack, kWhite, kBlack}));
}

TEST(InteractiveCore, TypedTextGoesInWithTheScanCodeOfItsKey) {
  Driven d;
  EXPECT_EQ(d.core->key_down(0x04, {}, 'a', false), vga::KeyUse::none);  // arrives as text
  d.core->typed("A\x01");  // a control character is not text
  ASSERT_TRUE(d.m->keys.waiting());
  EXPECT_EQ(d.m->keys.read(), 'A');
  EXPECT_FALSE(d.m->keys.waiting());
}

TEST(InteractiveCore, ClosingTheWindowEndsTheProgramAtItsNextVerb) {
  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) { core.close(); });
  try {
    d.core->mouse_called();
    FAIL() << "the program went on";
  } catch (const vga::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

}  // namespace
