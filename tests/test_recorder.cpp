#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "record/recorder.h"
#include "tests/kit_test.h"

namespace {

// The pictures of a GIF at each 10 ms tick, composed frame over frame.
struct Movie {
  std::vector<std::array<std::uint8_t, 64000 * 3>> ticks;  // RGB
  int frames = 0;
};

std::set<std::string> files_in(const kit_test::ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.insert(e.path().filename().string());
  }
  return names;
}

Movie play(const std::string& path) {
  Movie movie;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif || DGifSlurp(gif) == GIF_ERROR) {
    ADD_FAILURE() << "not a GIF: " << path;
    return movie;
  }
  EXPECT_EQ(gif->SWidth, 320);
  EXPECT_EQ(gif->SHeight, 200);
  std::array<std::uint8_t, 64000 * 3> canvas{};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        std::uint8_t* p = &canvas[std::size_t(((d.Top + y) * 320 + d.Left + x) * 3)];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
      }
    }
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    for (int t = 0; t < gcb.DelayTime; ++t) movie.ticks.push_back(canvas);
  }
  movie.frames = gif->ImageCount;
  DGifCloseFile(gif, &error);
  return movie;
}

TEST(Recording, HeadlessWavedropIsRepeatableAndShowsWhatTheDumpsHold) {
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette([](int i) {
              return RGB_color{std::uint8_t(i % 64), std::uint8_t((i * 3) % 64),
                               std::uint8_t(63 - i % 64)};
            }));
  dir.write("s.txt", "wait 40\ndump a.bin\nwait 200\ndump b.bin\nwait 60\n");
  const std::string command = std::string(KIT_BINARY_DIR) + "/bin/wavedrop --headless s.txt ";
  ASSERT_EQ(std::system((command + "--record one.gif p").c_str()), 0);
  ASSERT_EQ(std::system((command + "--record two.gif p").c_str()), 0);
  EXPECT_EQ(dir.read("one.gif"), dir.read("two.gif"));
  const Movie movie = play("one.gif");
  ASSERT_EQ(movie.ticks.size(), 32u);  // 16 frame moments, 0 to 300 ms, of 2 ticks (10 ms) each
  // The frames of 40 and 240 ms.
  EXPECT_TRUE(std::ranges::equal(movie.ticks[4], kit_test::shown_rgb(dir.read("a.bin"))));
  EXPECT_TRUE(std::ranges::equal(movie.ticks[24], kit_test::shown_rgb(dir.read("b.bin"))));
  EXPECT_EQ(movie.frames, 16);  // the palette cycles: every frame differs
}

TEST(Recording, AStillScreenIsOneLongFrame) {
  kit_test::ScratchDir dir;
  dir.write("s.txt", "wait 1000\n");
  const std::string editor = std::string(KIT_BINARY_DIR) + "/bin/tintbench";
  ASSERT_EQ(std::system((editor + " --headless s.txt --record still.gif").c_str()), 0);
  const Movie movie = play("still.gif");
  EXPECT_EQ(movie.frames, 2);           // the panel before the strip at 0 ms, then the still panel
  EXPECT_EQ(movie.ticks.size(), 102u);  // 51 frame moments from 0 to 1000 ms, 2 ticks each
}

}  // namespace

namespace {

TEST(Recording, AnInterruptedRunStillClosesItsFile) {
  struct Case {
    const char* signal;
    int status;  // 128 + the signal, from the program's own end
  };
  for (const Case c : {Case{"INT", 130}, Case{"TERM", 143}, Case{"HUP", 129}}) {
    kit_test::ScratchDir dir;
    dir.write("s.txt", "wait 100000000\n");
    dir.write("cut.gif", "an older recording");
    const std::string command = "timeout --preserve-status -s " + std::string(c.signal) + " 0.3 " +
                                std::string(KIT_BINARY_DIR) +
                                "/bin/wavedrop --headless s.txt --record cut.gif " +
                                KIT_SOURCE_DIR + "/palettes/rainbow.tbp";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.signal;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.signal;
    const std::string gif = dir.read("cut.gif");
    ASSERT_GT(gif.size(), 1000u) << c.signal;
    EXPECT_EQ(gif.back(), ';') << c.signal;  // the GIF trailer: the file was closed
    EXPECT_GT(play("cut.gif").frames, 1) << c.signal;
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"cut.gif", "s.txt"})) << c.signal;
  }
}

TEST(Recording, ARecordingThatCannotBeFinishedLeavesTheOldFile) {
  kit_test::ScratchDir dir;
  dir.write("old.gif", "an older recording");
  dir.write("bad.txt", "wait 10\njump 3\n");
  // The script is refused before the recording begins.
  const std::string command = std::string(KIT_BINARY_DIR) +
                              "/bin/wavedrop --headless bad.txt --record old.gif " +
                              KIT_SOURCE_DIR + "/palettes/rainbow.tbp 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_EQ(dir.read("old.gif"), "an older recording");

  // The file size limit stops the recording part-way.
  const std::string told = kit_test::in_child([] {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto opened = vga::Recorder::open("old.gif");
    if (!opened) return "not opened: " + opened.failure().reason;
    const auto& recorder = *opened;
    const auto m = std::make_unique<vga::Machine>();
    m->mode = vga::kModeGraphics;
    std::mt19937 random(5);
    for (int frame = 0; frame < 4; ++frame) {
      for (auto& p : m->vram) p = std::uint8_t(random());
      recorder->shown_until(*m, frame * vga::Recorder::kFrame_ns);
    }
    const auto closed = recorder->close();
    return closed ? std::string("closed") : closed.failure().reason;
  });
  EXPECT_EQ(told, "File too large");
  EXPECT_EQ(dir.read("old.gif"), "an older recording");

  // A recording never closed, as when the run ends by an exception, makes no file.
  {
    const auto opened = vga::Recorder::open("never.gif");
    ASSERT_TRUE(opened) << opened.failure().reason;
    const auto& recorder = *opened;
    const auto m = std::make_unique<vga::Machine>();
    m->mode = vga::kModeGraphics;
    recorder->shown_until(*m, 3 * vga::Recorder::kFrame_ns);
  }
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"bad.txt", "old.gif"}));
}

// A run that fails before it shows anything, and one whose reader goes away, harm nothing.
TEST(Recording, ARunThatShowsNothingOrLosesItsReaderHarmsNothing) {
  kit_test::ScratchDir dir;
  dir.write("old.gif", "an older recording");
  // More than a pipe holds: a write is still to come when the reader has gone.
  dir.write("s.txt", "wait 100\ndump /dev/stdout\ndump /dev/stdout\ndump /dev/stdout\nwait 100\n");
  const std::string wavedrop = std::string(KIT_BINARY_DIR) + "/bin/wavedrop --headless s.txt ";
  const int missing = std::system((wavedrop + "--record old.gif missing 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(missing), 1);
  EXPECT_EQ(dir.read("old.gif"), "an older recording");

  const std::string cut = "set -o pipefail; " + wavedrop + "--record piped.gif " + KIT_SOURCE_DIR +
                          "/palettes/rainbow.tbp 2>told.txt | head -c1 >/dev/null";
  const int raw = std::system(("bash -c '" + cut + "'").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);  // a failed write, not death by SIGPIPE (141)
  EXPECT_NE(dir.read("told.txt").find("Broken pipe"), std::string::npos) << dir.read("told.txt");
  const std::string gif = dir.read("piped.gif");
  ASSERT_GT(gif.size(), 100u);
  EXPECT_EQ(gif.back(), ';');
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"old.gif", "piped.gif", "s.txt", "told.txt"}));
}

}  // namespace
