// Pictures of the screen: F12's numbered screenshots and the headless `shot`.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "machine/services.h"
#include "machine/vga.h"
#include "record/screenshot.h"
#include "tests/kit_test.h"

namespace {

TEST(Screenshot, ScreenshotsAreIndexedNumberedAndNeverReplaceAFile) {
  kit_test::ScratchDir dir;
  dir.write("tintbench-0001.png", "someone else's");
  std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i % 320);
  std::array<RGB_color, 256> dac{};
  dac[200] = {63, 0, 31};
  const mode_t saved_mask = ::umask(027);
  const vga::Result<std::string> saved = vga::save_screenshot("tintbench", pixels, dac, true);
  ::umask(saved_mask);
  ASSERT_TRUE(saved) << vga::failure_text(saved.failure());
  std::string path = *saved;
  EXPECT_EQ(path, "tintbench-0002.png");
  EXPECT_EQ(dir.read("tintbench-0001.png"), "someone else's");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  const kit_test::Png big = kit_test::read_png(path);
  EXPECT_EQ(big.width, 1600u);
  EXPECT_EQ(big.height, 1200u);
  EXPECT_EQ(big.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(big.palette.size(), 256u);
  EXPECT_EQ(big.palette[200][0], 255);
  EXPECT_EQ(big.palette[200][2], (31 * 255 + 31) / 63);
  ASSERT_EQ(big.indexes.size(), 1600u * 1200u);
  for (int y : {0, 5, 6, 1199}) {
    for (int x : {0, 4, 5, 1000, 1599}) {
      EXPECT_EQ(big.indexes[std::size_t(y) * 1600 + x], (x / 5) % 256) << x << "," << y;
    }
  }
  const vga::Result<std::string> small_saved =
      vga::save_screenshot("tintbench", pixels, dac, false);
  ASSERT_TRUE(small_saved) << vga::failure_text(small_saved.failure());
  path = *small_saved;
  EXPECT_EQ(path, "tintbench-0003.png");
  const kit_test::Png small = kit_test::read_png(path);
  EXPECT_EQ(small.width, 320u);
  EXPECT_EQ(small.height, 200u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 3u);  // no temporary left beside them
}

// The numbers run to 99999, five digits: with every lower one taken, the next screenshot is
// that one, and the one after is refused with nothing left behind. The names taken are links
// to a few small files (a file takes some tens of thousands of links at most), so that the
// folder costs little.
TEST(Screenshot, TheHighestNumberIsTakenWhenAllBelowItAreAndNoneAfter) {
  kit_test::ScratchDir dir;
  std::string first;
  for (int n = 1; n <= 99'998; ++n) {
    const std::string name = vga::screenshot_name("tintbench", n);
    if (n % 10'000 == 1) {
      dir.write(name, "taken");
      first = name;
    } else {
      ASSERT_EQ(::link(first.c_str(), name.c_str()), 0) << n;
    }
  }
  const std::array<std::uint8_t, vga::kScreenBytes> pixels{};
  const std::array<RGB_color, 256> dac{};
  const vga::Result<std::string> last = vga::save_screenshot("tintbench", pixels, dac, false);
  ASSERT_TRUE(last) << vga::failure_text(last.failure());
  EXPECT_EQ(*last, "tintbench-99999.png");
  EXPECT_EQ(kit_test::read_png(*last).width, 320u);
  EXPECT_EQ(dir.read("tintbench-99998.png"), "taken");
  const vga::Result<std::string> refused = vga::save_screenshot("tintbench", pixels, dac, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure(), (vga::Failure{.action = "cannot save the screenshot",
                                             .reason = "every numbered name is taken"}));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 99'999u);
}

// Every entry a colour of its own in each channel, on a frame that uses them all.
void paint() {
  for (int i = 0; i < 64000; ++i) video_buffer[i] = std::uint8_t(i * 7 + i / 320);
  for (int i = 0; i < 256; ++i) {
    const RGB_color c{std::uint8_t(i % 64), std::uint8_t((i * 5 + 3) % 64),
                      std::uint8_t(63 - (i * 3) % 64)};
    Set_Palette_Register(std::int16_t(i), &c);
  }
}

int paint_and_wait(int, char**) {
  Set_Mode(0x13);
  paint();
  vga::delay_ms(20);
  Set_Mode(0x03);
  paint();  // in display memory and the colour table, but text mode shows none of it
  vga::delay_ms(20);
  return 0;
}

TEST(Screenshot, HeadlessShotShowsTheColoursOfADumpOfTheSameMoment) {
  kit_test::ScratchDir dir;
  kit_test::Headless h("wait 10\ndump g.bin\nshot g.png\nwait 20\ndump t.bin\nshot t.png\n");
  ASSERT_EQ(h.run(&paint_and_wait), 0);
  for (const char* name : {"g", "t"}) {
    const std::string dump = dir.read(std::string(name) + ".bin");
    ASSERT_EQ(dump.size(), 64769u) << name;
    const kit_test::Png shot = kit_test::read_png(std::string(name) + ".png");
    EXPECT_EQ(shot.width, 320u) << name;
    EXPECT_EQ(shot.height, 200u) << name;
    EXPECT_EQ(shot.colour_type, PNG_COLOR_TYPE_PALETTE) << name;
    EXPECT_TRUE(shot.rgb == kit_test::shown_rgb(dump)) << name;
  }
  EXPECT_EQ(dir.read("g.bin").back(), 0x13);  // both modes were seen
  EXPECT_EQ(dir.read("t.bin").back(), 0x03);
}

}  // namespace
