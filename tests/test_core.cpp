// The interactive core's policy, driven by a platform of synthetic events and a clock that
// moves only when the core waits: what a window or a page would do, without either.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/tintbench.h"
#include "hosts/core/core.h"
#include "hosts/core/pc_keys.h"
#include "hosts/core/picture_view.h"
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
  HostClock::time_point next_due(const vga::Machine&) const override { return due; }
  bool open_screen(const vga::Machine&) override { return true; }
  void close_screen() override {}
  vga::Presenter* presenter() override { return &screen; }
  bool toggle_fullscreen() override {
    ++fullscreen_toggles;
    return true;
  }
  void file_made(const std::string& path) override { files.push_back(path); }
  void show_title(const char* title) override { titles.emplace_back(title); }
  void keys_awaited(bool awaited) override { awaited_told.push_back(awaited); }
  void follow_frame(const vga::Machine&, vga::Vision vision, HostClock::time_point, bool) override {
    followed_for = vision;
  }
  void vision_shown(vga::Vision vision) override { visions_told.push_back(vision); }

  HostClock::time_point clock = HostClock::time_point{} + 1h;
  std::deque<Events> queued;
  std::vector<HostClock::duration> waits;
  std::vector<std::string> files;
  std::vector<std::string> titles;
  std::vector<bool> awaited_told;
  vga::Vision followed_for = vga::Vision::normal;  // what follows the frames was last shown for
  std::vector<vga::Vision> visions_told;
  CountingPresenter screen;
  HostClock::time_point due = HostClock::time_point::max();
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
    core->mode_set(*m);
  }
  ~Driven() { m->host = &vga::the_bare_host; }

  std::unique_ptr<vga::Machine> m = std::make_unique<vga::Machine>();
  SyntheticPlatform* platform = nullptr;
  std::unique_ptr<vga::InteractiveCore> core;
};

TEST(InteractiveCore, AQuickClickIsKeptForTheNextReadOfTheMouse) {
  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) {
    core.pointer_at(100, 50);
    core.button(vga::MouseButton::left, true);
    core.button(vga::MouseButton::left, false);  // released before the program looked
  });
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.m->mouse.buttons, 1);
  EXPECT_EQ(d.m->mouse.x, 100);
  EXPECT_EQ(d.m->mouse.y, 50);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.m->mouse.buttons, 0);  // seen once
  d.platform->queued.push_back(
      [](vga::InteractiveCore& core) { core.button(vga::MouseButton::right, true); });
  d.core->mouse_called(*d.m);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.m->mouse.buttons, 2);  // held: seen by every read
}

TEST(InteractiveCore, AFrameIsShownOnlyWhenSomethingChanged) {
  Driven d;
  const int at_mode_set = d.platform->screen.frames;
  EXPECT_EQ(at_mode_set, 1);  // the new mode is shown at once
  for (int i = 0; i < 50; ++i) d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set);
  d.m->vram[1234] = 7;
  d.core->delay(*d.m, 40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 1);
  d.m->set_dac(3, {1, 2, 3});
  d.core->delay(*d.m, 40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 2);
  d.core->delay(*d.m, 40'000'000);
  EXPECT_EQ(d.platform->screen.frames, at_mode_set + 2);
}

// A panel told is shown in its own colours, and shown again when they change; F11, any
// modifier, is the host's and turns the faithful view on and off, the title saying which.
TEST(InteractiveCore, ThePanelInItsOwnColoursAndF11ForTheFaithfulView) {
  Driven d;
  d.m->panel.shown = true;
  ++d.m->panel.serial;
  d.core->delay(*d.m, 40'000'000);
  int frames = d.platform->screen.frames;
  EXPECT_TRUE(d.platform->screen.panel_in_own_colours);
  d.m->panel.colours[0] = {63, 0, 0};
  ++d.m->panel.serial;
  d.core->delay(*d.m, 40'000'000);
  EXPECT_EQ(d.platform->screen.frames, ++frames);
  const vga::KeyModifiers ctrl{.ctrl = true};
  for (const vga::KeyModifiers modifiers : {vga::KeyModifiers{}, ctrl}) {
    EXPECT_EQ(d.core->key_down(vga::usage::kF11, modifiers, 0, false), vga::KeyUse::host);
    EXPECT_FALSE(d.m->keys.waiting());
    d.core->delay(*d.m, 40'000'000);
    EXPECT_EQ(d.platform->screen.frames, ++frames);
    EXPECT_EQ(d.platform->screen.panel_in_own_colours, modifiers.ctrl);
    ASSERT_FALSE(d.platform->titles.empty());
    EXPECT_NE(d.platform->titles.back().find(modifiers.ctrl ? "own colours" : "live colours"),
              std::string::npos)
        << d.platform->titles.back();
  }
  d.m->panel.shown = false;
  ++d.m->panel.serial;
  d.core->delay(*d.m, 40'000'000);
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
  d.core->delay(*d.m, 40'000'000);
  EXPECT_EQ(d.platform->screen.first_pixel, 0xFFFF0000u);
  const auto vram = d.m->vram;
  const auto dac = d.m->dac;
  const std::uint32_t dac_serial = d.m->dac_serial;
  ASSERT_EQ(d.platform->visions_told, std::vector{vga::Vision::normal});  // from the start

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
    d.core->delay(*d.m, 40'000'000);
    EXPECT_FALSE(d.m->keys.waiting());
    EXPECT_EQ(vga::vision_name(d.core->vision()), step.vision);  // once, however long held
    EXPECT_EQ(d.platform->screen.frames, ++frames);
    EXPECT_EQ(d.platform->screen.first_pixel, step.red_shown);
    EXPECT_EQ(d.platform->followed_for, d.core->vision());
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
  d.core->mouse_called(*d.m);
  const kit_test::Png shot = kit_test::read_png("tintbench-0001.png");
  ASSERT_EQ(shot.palette.size(), 256u);
  EXPECT_EQ(shot.palette[5], (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(d.platform->titles.back(),
            "tintbench - sunset.tbp - deutan view - saved tintbench-0001.png");
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->titles.back(), "tintbench - sunset.tbp - deutan view");
}

// A page shows frames at its own animation frames: the verbs never do, and a program waiting
// for a key or a delay still hands the browser its turn, however much waits to be shown.
TEST(InteractiveCore, WhereTheDisplayPacesFramesTheVerbsWaitAndShowNone) {
  Driven d(false);
  d.m->vram[0] = 1;  // a change waits to be shown
  d.core->wait_for_key(*d.m);
  ASSERT_FALSE(d.platform->waits.empty());
  EXPECT_GE(d.platform->waits.back(), 100ms);
  d.platform->waits.clear();
  d.core->delay(*d.m, 20'000'000);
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
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->awaited_told, std::vector<bool>{});
  d.core->wait_for_key(*d.m);
  d.core->wait_for_key(*d.m);
  EXPECT_EQ(d.platform->awaited_told, std::vector<bool>{true});
  d.core->mouse_called(*d.m);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->awaited_told, (std::vector<bool>{true, false}));
  d.core->wait_for_key(*d.m);
  d.core->delay(*d.m, 1'000'000);
  EXPECT_EQ(d.platform->awaited_told, (std::vector<bool>{true, false, true, false}));
}

TEST(InteractiveCore, ProgramTimeFollowsTheClock) {
  Driven d;
  const std::int64_t start = d.m->time_ns;
  d.core->delay(*d.m, 30'000'000);
  EXPECT_GE(d.m->time_ns - start, 30'000'000);
  EXPECT_LT(d.m->time_ns - start, 30'000'000 + 17'000'000);  // within a frame's wait
  const std::int64_t before = d.m->time_ns;
  d.platform->clock += 5ms;  // the program ran for 5 ms
  d.core->mouse_called(*d.m);
  EXPECT_GE(d.m->time_ns - before, 5'000'000);
}

TEST(InteractiveCore, KeyTestsLookAtInputOnceInManyCalls) {
  Driven d;
  const int pumps = d.platform->pumps;
  for (unsigned i = 1; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test(*d.m);
  EXPECT_EQ(d.platform->pumps, pumps);  // free: not even the clock is read
  d.core->key_test(*d.m);
  EXPECT_EQ(d.platform->pumps, pumps + 1);
  // Within the next few milliseconds the clock is read but input is not looked at again.
  for (unsigned i = 0; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test(*d.m);
  EXPECT_EQ(d.platform->pumps, pumps + 1);
  d.platform->clock += 5ms;
  for (unsigned i = 0; i < vga::kKeyCallsPerClockCheck; ++i) d.core->key_test(*d.m);
  EXPECT_EQ(d.platform->pumps, pumps + 2);
}

TEST(InteractiveCore, AnIdlePollSleepsLongerThanABusyOne) {
  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) { core.pointer_at(10, 10); });
  d.core->mouse_called(*d.m);  // news: no wait
  d.platform->waits.clear();
  d.core->mouse_called(*d.m);
  ASSERT_FALSE(d.platform->waits.empty());
  EXPECT_LE(d.platform->waits.back(), 1ms);  // just after input: a moment
  d.platform->clock += 300ms;                // nothing happened for a while
  d.core->mouse_called(*d.m);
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
       [](Driven& d) { d.core->delay(*d.m, 0); }, 1ms, 0ms},
      {"the clock read in the loop", true, [](Driven& d) { d.core->clock_seconds(*d.m); }, 1s, 0ms},
      {"the picture window's next frame", true,
       [](Driven& d) { d.platform->due = d.platform->clock + 40ms; }, 40ms, 40ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driven d;
    d.platform->sleeps_until_input = c.sleeps_until_input;
    d.core->mouse_called(*d.m);
    d.platform->clock += 300ms;  // nothing happened for a while
    c.before_poll(d);
    d.platform->waits.clear();
    d.core->mouse_called(*d.m);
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
    d.core->mouse_called(*d.m);  // the host acts between two verbs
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
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->files.size(), 3u);
}

TEST(InteractiveCore, AScreenshotIsToldOnStandardErrorAndInTheTitleForAMoment) {
  kit_test::ScratchDir dir;
  Driven d;
  const std::string caption = "tintbench - sunset.tbp";
  std::copy(caption.begin(), caption.end(), d.m->caption.begin());
  ++d.m->caption_serial;
  d.core->mouse_called(*d.m);
  testing::internal::CaptureStderr();
  d.core->key_down(vga::usage::kF12, {}, 0, false);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tintbench: saved the screenshot tintbench-0001.png\n");
  EXPECT_EQ(d.platform->titles.back(), "tintbench - sunset.tbp - saved tintbench-0001.png");
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called(*d.m);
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
  d.core->mouse_called(*d.m);
  testing::internal::CaptureStderr();
  d.core->key_down(vga::usage::kF12, {}, 0, false);
  d.core->mouse_called(*d.m);
  testing::internal::GetCapturedStderr();
  const HostClock::time_point told = d.platform->clock;
  ASSERT_NE(d.platform->titles.back(), caption);
  // The synthetic platform's wait without end lasts a minute: an idle poll must end sooner.
  for (int poll = 0; poll < 1000 && d.platform->titles.back() != caption; ++poll) {
    d.core->mouse_called(*d.m);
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
    for (int poll = 0; poll < 1000 && keeps < want; ++poll) d.core->mouse_called(*d.m);
    EXPECT_EQ(keeps, want);
  };
  d.core->mouse_called(*d.m);
  d.core->mouse_called(*d.m);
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
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->titles.back(), caption + " - " + notice);
  d.platform->clock += vga::kNoticeTime;
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.platform->titles.back(), caption);
}

// The picture's eyedropper lands on the editor's strip: column 31 + index, the hit map's 25.
TEST(InteractiveCore, APictureClickIsAStripClickForOneReadThenThePointerIsBack) {
  struct Case {
    int index;
    int column;  // worked out from the panel: entry 1 at 32, entry 254 at 285
  };
  for (const Case& c : {Case{1, 32}, Case{120, 151}, Case{254, 285}}) {
    const auto at = vga::strip_point(c.index);
    ASSERT_TRUE(at) << c.index;
    EXPECT_EQ(at->x, 2 * c.column);
    tintbench::Reset_State();
    EXPECT_EQ(tintbench::CheckButtons(std::int16_t(at->x / 2), std::int16_t(at->y)), 25);
  }
  EXPECT_FALSE(vga::strip_point(0));
  EXPECT_FALSE(vga::strip_point(255));

  Driven d;
  d.platform->queued.push_back([](vga::InteractiveCore& core) { core.pointer_at(500, 20); });
  d.core->mouse_called(*d.m);
  d.core->click_for_program({302, 158}, vga::MouseButton::right);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.m->mouse.buttons, 2);
  EXPECT_EQ(d.m->mouse.x, 302);
  EXPECT_EQ(d.m->mouse.y, 158);
  d.core->mouse_called(*d.m);
  EXPECT_EQ(d.m->mouse.buttons, 0);
  EXPECT_EQ(d.m->mouse.x, 500);
  EXPECT_EQ(d.m->mouse.y, 20);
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
    d.core->mouse_called(*d.m);
    FAIL() << "the program went on";
  } catch (const vga::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
}

}  // namespace
