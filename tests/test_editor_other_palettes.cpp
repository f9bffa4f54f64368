// Another tool's palette LOADed and SAVEd again: the colours nobody changed are written as the
// file had them, and in the file's own format the rest of the file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tintbench.h"
#include "formats/formats.h"
#include "machine/palette.h"
#include "tests/kit_test.h"
#include "tests/other_palette_files.h"
#include "tests/test_editor_util.h"

namespace {

namespace fs = std::filesystem;
using other_palette_test::kChangedEntry;
using other_palette_test::other_files;

// Whether the editor takes `path` whole: another tool's palette its reader reads, of at most
// 256 colours. Only such files are loaded here, as a failed LOAD waits for a click.
bool Loads(const fs::path& path) {
  const std::string bytes = kit_test::ScratchDir::read_file(path);
  const auto format = vga::other_palette_format(path.string(), bytes);
  if (!format) return false;
  std::ostringstream messages;
  const vga::Result<vga::Palette> read =
      vga::read_palette(*format, bytes, vga::Source(path.string(), messages));
  return read && read->colours.size() <= 256;
}

class EditorOtherPalettes : public editor_test::EditorBench {
 protected:
  // LOAD of `path`, as the command does it after the prompt.
  static void load(const fs::path& path) {
    ASSERT_TRUE(Loads(path)) << path;
    tintbench::Load_Named(path.c_str(), path.filename().c_str());
  }
  // SAVE to `name` in the scratch folder, read back.
  std::string save(const std::string& name) {
    const fs::path path = dir_.path() / name;
    EXPECT_TRUE(tintbench::Is_Other_Palette_Name(path.c_str())) << name;
    const vga::Result<void> saved = tintbench::Save_Other_Palette(path.c_str());
    EXPECT_TRUE(saved) << name << ": " << (saved ? "" : saved.failure().reason);
    return dir_.read(name);
  }
  static void set(int index, RGB_color c) { Set_Palette_Register(std::int16_t(index), &c); }
  kit_test::ScratchDir dir_;
};

// Saved under its own name or another of its format with nothing changed, a file is written
// again byte for byte; with colour 1 changed only its numbers differ, and changed back it is
// the file again.
TEST_F(EditorOtherPalettes, LoadedAndSavedUnchangedItIsTheSameFileAndOneChangeIsOnlyItsOwn) {
  for (const auto& file : other_files()) {
    dir_.write(file.name, file.bytes);
    load(dir_.path() / file.name);
    EXPECT_EQ(save(file.name), file.bytes) << file.name;
    const std::string copy = std::string("copy") + fs::path(file.name).extension().string();
    EXPECT_EQ(save(copy), file.bytes) << file.name;

    RGB_color was;
    Get_Palette_Register(1, &was);
    set(1, kChangedEntry);
    EXPECT_EQ(save(file.name), file.changed) << file.name;
    set(1, was);
    EXPECT_EQ(save(file.name), file.bytes) << file.name;
  }
}

// In another format the file's own 8-bit colours go for the entries not changed, and the rule
// for the one that is; the count is the file's.
TEST_F(EditorOtherPalettes, AnotherFormatTakesTheFilesColoursForUnchangedEntries) {
  dir_.write("tango.gpl", other_files()[0].bytes);
  load(dir_.path() / "tango.gpl");
  set(2, kChangedEntry);
  EXPECT_EQ(save("tango.hex"), "fce94f\n2e3436\n2851f3\n");
  EXPECT_EQ(save("tango.pal"), "JASC-PAL\r\n0100\r\n3\r\n252 233 79\r\n46 52 54\r\n40 81 243\r\n");
  std::string act = std::string("\xFC\xE9\x4F\x2E\x34\x36\x28\x51\xF3", 9);
  act.resize(768, '\0');
  act += std::string("\x00\x03\xFF\xFF", 4);
  EXPECT_EQ(save("tango.act"), act);
  // GIMP's own layout for a palette from a JASC file: its names are GIMP's "Index N".
  dir_.write("paint.pal", other_files()[2].bytes);
  load(dir_.path() / "paint.pal");
  EXPECT_EQ(save("paint.gpl"),
            "GIMP Palette\nColumns: 16\n#\n252 233  79\tIndex 0\n 46  52  54\tIndex 1\n"
            "238 238 236\tIndex 2\n");
  // The kit's own file is its 768 six-bit bytes, whatever was loaded.
  Capture_Palette();
  ASSERT_TRUE(Write_Palette_File("own.tbp"));
  EXPECT_EQ(dir_.read("own.tbp").size(), 768u);
  EXPECT_EQ(dir_.read("own.tbp")[0], 62);  // 252 as six bits
}

// A LOAD of the kit's own palette forgets the other file: SAVE writes all 256 entries in the
// format's own layout, and a ".pal" is JASC-PAL again after a RIFF one.
TEST_F(EditorOtherPalettes, LoadingTheKitsOwnPaletteForgetsTheOtherFile) {
  dir_.write("win.pal", other_files()[3].bytes);
  load(dir_.path() / "win.pal");
  EXPECT_TRUE(save("again.pal").starts_with("RIFF"));
  dir_.write("own.tbp", kit_test::planar_palette([](int) { return RGB_color{63, 0, 0}; }));
  tintbench::Load_Named("own.tbp", "own.tbp");
  const std::string jasc = save("again.pal");
  EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n")) << jasc.substr(0, 40);
  EXPECT_EQ(std::count(jasc.begin(), jasc.end(), '\n'), 3 + 256);
}

// A Krita palette, told by its name and its zip's signature, loads and saves as the others do:
// unchanged it is the same file, and a changed entry is the rule's 8-bit colour in it.
TEST_F(EditorOtherPalettes, AKritaPaletteLoadsAndSavesAsAKritaPalette) {
  vga::Palette palette;
  palette.colours = {{252, 233, 79}, {46, 52, 54}};
  palette.names = {"Butter 1", "Slate"};
  palette.title = "Tango";
  const vga::Result<std::string> written = vga::write_palette(vga::Format::kpl, palette);
  ASSERT_TRUE(written.ok()) << vga::failure_text(written.failure());
  const std::string& kpl = *written;
  dir_.write("tango.kpl", kpl);
  load(dir_.path() / "tango.kpl");
  EXPECT_EQ(save("tango.kpl"), kpl);
  set(1, kChangedEntry);
  std::ostringstream messages;
  const vga::Result<vga::Palette> saved =
      vga::read_palette(vga::Format::kpl, save("tango.kpl"), vga::Source("tango.kpl", messages));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->colours, (std::vector<vga::Colour>{{252, 233, 79}, {40, 81, 243}}));
  EXPECT_EQ(saved->names, palette.names);
  EXPECT_EQ(saved->title, "Tango");
}

// The palettes GIMP and Inkscape come with (Debian's gimp-data and inkscape), under their own
// names, which may be longer than a prompt takes: each that the editor loads whole is saved
// again byte for byte, and with one entry changed only that entry's line differs.
TEST_F(EditorOtherPalettes, TheGimpAndInkscapePalettesAreSavedAgainByteForByte) {
  std::vector<fs::path> palettes;
  for (const char* folder : {"/usr/share/gimp/2.0/palettes", "/usr/share/inkscape/palettes"}) {
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error)) {
      if (e.path().extension() == ".gpl" && Loads(e.path())) palettes.push_back(e.path());
    }
  }
  if (palettes.empty()) GTEST_SKIP() << "neither gimp-data nor inkscape is installed";
  EXPECT_GE(palettes.size(), 20u);
  std::sort(palettes.begin(), palettes.end());
  for (const fs::path& path : palettes) {
    const std::string original = kit_test::ScratchDir::read_file(path);
    load(path);
    const std::string name = path.filename().string();
    EXPECT_EQ(save(name), original) << path;

    set(0, kChangedEntry);
    const std::string changed = save(name);
    const auto lines = [](const std::string& text) {
      std::vector<std::string> result;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) result.push_back(line);
      return result;
    };
    const std::vector<std::string> before = lines(original), after = lines(changed);
    ASSERT_EQ(before.size(), after.size()) << path;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(differ, 1u) << path;
  }
}

}  // namespace
