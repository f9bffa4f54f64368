#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "machine/planar.h"
#include "machine/vga.h"
#include "tests/kit_test.h"

namespace {

RGB_color entry_colour(int i) {
  return {std::uint8_t(i % 64), std::uint8_t((i * 5 + 1) % 64), std::uint8_t((i * 11 + 2) % 64)};
}

void fill_dac(vga::Machine& m, RGB_color (*f)(int)) {
  for (int i = 0; i < 256; ++i) m.set_dac(i, f(i));
}

bool same(RGB_color a, RGB_color b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(PaletteFile, LoadIsPlanarAndWritesAll256Entries) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  dir.write("p.tbp", kit_test::planar_palette(entry_colour));
  Load_From_File("p.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i))) << i;
}

TEST(PaletteFile, PlanarLayoutBothWays) {
  std::array<RGB_color, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = entry_colour(i);
  const auto bytes = vga::to_planar(palette);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kit_test::planar_palette(entry_colour));
  EXPECT_EQ(vga::from_planar(bytes), palette);
}

TEST(PaletteFile, CaptureThenLoadRestoresEveryEntry) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  fill_dac(h.m, entry_colour);
  Capture_Palette();
  EXPECT_EQ(NumArray[0][0], entry_colour(0).red);
  EXPECT_EQ(NumArray[1][0], entry_colour(0).green);
  EXPECT_EQ(NumArray[2][255], entry_colour(255).blue);
  dir.write("saved.tbp", std::string_view(reinterpret_cast<const char*>(NumArray), 768));
  const std::string bytes = dir.read("saved.tbp");
  EXPECT_EQ(bytes, kit_test::planar_palette(entry_colour));
  fill_dac(h.m, [](int) { return RGB_color{0, 0, 0}; });
  Load_From_File("saved.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i))) << i;
}

TEST(PaletteFile, ShortFileKeepsTheRestOfTheLastImage) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  std::memset(NumArray, 9, sizeof NumArray);
  const std::string full = kit_test::planar_palette(entry_colour);
  dir.write("short.tbp", full.substr(0, 512));  // reds and greens only
  Load_From_File("short.tbp");
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(h.m.dac[i].red, entry_colour(i).red);
    EXPECT_EQ(h.m.dac[i].green, entry_colour(i).green);
    EXPECT_EQ(h.m.dac[i].blue, 9);
  }
  dir.write("empty.tbp", "");
  Load_From_File("empty.tbp");  // NumArray as it was, still all written
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h.m.dac[i].green, entry_colour(i).green);
}

TEST(PaletteFile, LongFileUsesOnlyItsFirst768BytesAndHighBytesKeepSixBits) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  std::string bytes(768, char(0xC5));  // 0xC5 & 63 == 5
  bytes += std::string(100, char(1));
  dir.write("long.tbp", bytes);
  Load_From_File("long.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], {5, 5, 5})) << i;
  EXPECT_EQ(NumArray[2][255], 0xC5);
  Capture_Palette();
  EXPECT_EQ(NumArray[2][255], 5);  // a save writes what the table reads back
}

TEST(PaletteFile, MissingFileChangesNothing) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  fill_dac(h.m, entry_colour);
  Load_From_File("absent.tbp");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i)));
}

TEST(PaletteCycling, OneStepMovesEntriesDownAndWrapsEntry1To254) {
  kit_test::Headless h;
  fill_dac(h.m, entry_colour);
  Set_Rotate_Pause(10);
  const auto start_ns = h.m.time_ns;
  const auto start_serial = h.m.dac_serial;
  Rotate_It();
  EXPECT_EQ(h.m.time_ns - start_ns, 10'000'000);
  EXPECT_EQ(h.m.dac_serial - start_serial, 254u);  // 254 entries written
  EXPECT_TRUE(same(color_1, entry_colour(1)));
  EXPECT_TRUE(same(color, entry_colour(254)));  // the last entry moved down
  for (int i = 1; i <= 253; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i + 1))) << i;
  EXPECT_TRUE(same(h.m.dac[254], entry_colour(1)));
  EXPECT_TRUE(same(h.m.dac[0], entry_colour(0)));
  EXPECT_TRUE(same(h.m.dac[255], entry_colour(255)));
}

TEST(PaletteCycling, After254StepsThePaletteIsBack) {
  kit_test::Headless h;
  fill_dac(h.m, entry_colour);
  Set_Rotate_Pause(25);
  for (int step = 1; step <= 254; ++step) {
    Rotate_It();
    for (int i = 1; i <= 254; ++i) {
      ASSERT_TRUE(same(h.m.dac[i], entry_colour(1 + (i - 1 + step) % 254))) << step << " " << i;
    }
  }
  EXPECT_EQ(h.m.time_ns, 254 * 25'000'000LL);
  Set_Rotate_Pause(10);
}

TEST(PaletteFile, NameGetsTbpWhenItsFileNameHasNoDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"sunset", "sunset.tbp"},
      {"sunset.dat", "sunset.dat"},
      {"sunset.", "sunset."},
      {"", ".tbp"},
      // Only the part after the last '/' is the file's name: a '.' in a folder does not count.
      {"./fire", "./fire.tbp"},
      {"../x", "../x.tbp"},
      {"../pals/sunset", "../pals/sunset.tbp"},
      {"my.pals/sunset", "my.pals/sunset.tbp"},
      {"pals/sunset.old", "pals/sunset.old"},
      {"pals/.hidden", "pals/.hidden"},
      // A name that ends in '/' names a folder and is left so, to be told as one.
      {"pals/", "pals/"},
      {"/", "/"},
  };
  for (const auto& [given, used] : cases) EXPECT_EQ(Palette_Name(given), used) << given;
}

}  // namespace

namespace {

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PaletteSave, WritesTheImageAndReplacesTheOldFileWhole) {
  kit_test::ScratchDir dir;
  dir.write("p.tbp", "old");
  std::filesystem::permissions(dir.path() / "p.tbp", std::filesystem::perms(0640));
  std::memset(NumArray, 0, sizeof NumArray);
  NumArray[0][0] = 1;
  NumArray[2][255] = 63;
  const vga::Result<void> written = Write_Palette_File("p.tbp");
  ASSERT_TRUE(written) << written.failure().reason;
  const std::string bytes = dir.read("p.tbp");
  ASSERT_EQ(bytes.size(), 768u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[767], 63);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"p.tbp"});
  EXPECT_EQ(std::filesystem::status(dir.path() / "p.tbp").permissions(),
            std::filesystem::perms(0640));
}

TEST(PaletteSave, FailuresKeepTheOldFileAndLeaveNoTemporary) {
  kit_test::ScratchDir dir;
  dir.write("keep.tbp", "precious");
  std::filesystem::create_directory(dir.path() / "folder.tbp");
  const vga::Result<void> on_folder = Write_Palette_File("folder.tbp");
  ASSERT_FALSE(on_folder);
  EXPECT_EQ(on_folder.failure().reason, "Is a directory");
  const vga::Result<void> no_folder = Write_Palette_File("no/such/dir.tbp");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.failure().reason, "No such file or directory");

  // A write cut short part-way: the file size limit stops it after 100 bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const vga::Result<void> saved = Write_Palette_File("keep.tbp");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.failure().reason, "File too large");
  EXPECT_EQ(dir.read("keep.tbp"), "precious");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder.tbp", "keep.tbp"}));
}

TEST(PaletteFile, ReadErrorChangesNothing) {
  kit_test::Headless h;
  kit_test::ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder.tbp");
  fill_dac(h.m, entry_colour);
  std::memset(NumArray, 7, sizeof NumArray);
  std::FILE* f = std::fopen("folder.tbp", "rb");  // opens, but reading a folder fails
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(Load_From_Stream(f));
  std::fclose(f);
  EXPECT_EQ(NumArray[1][9], 7);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(h.m.dac[i], entry_colour(i)));
}

}  // namespace
