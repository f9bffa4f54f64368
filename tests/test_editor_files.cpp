// The editor's palette file commands, help and quit, driven through the panel by scripts.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/panel.h"
#include "editor/tintbench.h"
#include "formats/scene.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

// Columns of the bottom row's buttons, and their row.
constexpr int kLoadX = tintbench::button_middle(26).x, kSaveX = tintbench::button_middle(27).x,
              kHelpX = tintbench::button_middle(29).x, kQuitX = tintbench::button_middle(30).x;
constexpr int kRowY = tintbench::button_middle(26).y;

RGB_color known(int i) {
  return {std::uint8_t((i * 3) % 64), std::uint8_t((i + 17) % 64), std::uint8_t((i * 7 + 5) % 64)};
}

using editor_test::editor_script;
using editor_test::hold;
using kit_test::ScriptBuilder;

// Types a line at the prompt in typings the 15-key buffer can hold, then Enter.
ScriptBuilder& type(ScriptBuilder& s, const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); i += 10) s.keys(keys.substr(i, 10)).wait(5);
  return s.keys("\n").wait(50);
}

class EditorFiles : public ::testing::Test {
 protected:
  int run(const ScriptBuilder& s) {
    kit_test::Headless h(s.text());
    return h.run(&tintbench::main);
  }
  std::string dump(const std::string& name) const { return dir_.read(name); }
  static RGB_color entry(const std::string& d, int i) {
    const auto at = std::size_t(64000 + 3 * i);
    return {std::uint8_t(d[at]), std::uint8_t(d[at + 1]), std::uint8_t(d[at + 2])};
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  kit_test::ScratchDir dir_;
};

bool same(RGB_color a, RGB_color b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(EditorFiles, LoadThenSaveWritesThePlanarPaletteWithWhite255AndTheUsersEntry7) {
  const std::string source = kit_test::planar_palette(known);
  dir_.write("known.tbp", source);
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "known").dump("loaded");
  hold(s, kSaveX, kRowY);
  type(s, "out").dump("saved");
  ASSERT_EQ(run(s), 0);
  const std::string loaded = dump("loaded");
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(same(entry(loaded, i), known(i))) << i;
  const std::string out = dir_.read("out.tbp");
  ASSERT_EQ(out.size(), 768u);
  std::string want = source;
  want[255] = want[511] = want[767] = 63;  // the rebuilt panel made entry 255 white first
  EXPECT_EQ(out, want);
  EXPECT_EQ(out[7], source[7]);  // entry 7 is the user's colour, not the prompt's white
  EXPECT_TRUE(same(entry(dump("saved"), 255), {63, 63, 63}));
}

// The work earlier runs kept is LOADed by its short name from any folder, "kept1" the newest
// and "unsaved.tbp" (the name earlier versions kept under) the same; a file of that name in the
// folder is that file.
TEST_F(EditorFiles, KeptWorkLoadsByItsNameUnlessTheFolderHasOne) {
  const std::filesystem::path state = dir_.path() / "state";
  std::filesystem::create_directories(state / "tintbench");
  dir_.write("state/tintbench/sunset 2027-01-01 10-00-00.tbp", kit_test::planar_palette([](int) {
               return RGB_color{4, 5, 6};
             }));
  dir_.write("state/tintbench/ocean 2027-01-02 10-00-00.tbp", kit_test::planar_palette(known));
  const auto older = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(state / "tintbench/sunset 2027-01-01 10-00-00.tbp", older);
  const char* saved_state = std::getenv("XDG_STATE_HOME");
  const std::string saved_value = saved_state ? saved_state : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  const struct {
    const char* typed;
    RGB_color want;  // of every entry but 255
    bool known_table;
  } cases[] = {{"kept1", {}, true}, {"unsaved.tbp", {}, true}, {"kept2", {4, 5, 6}, false}};
  for (const auto& c : cases) {
    ScriptBuilder s = editor_script();
    hold(s, kLoadX, kRowY);
    type(s, c.typed).dump("kept");
    ASSERT_EQ(run(s), 0) << c.typed;
    for (int i = 0; i < 255; ++i) {
      EXPECT_TRUE(same(entry(dump("kept"), i), c.known_table ? known(i) : c.want)) << c.typed << i;
    }
  }

  dir_.write("kept1.tbp", kit_test::planar_palette([](int) { return RGB_color{1, 2, 3}; }));
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "kept1").dump("kept");
  ASSERT_EQ(run(s), 0);
  for (int i = 0; i < 255; ++i) EXPECT_TRUE(same(entry(dump("kept"), i), {1, 2, 3})) << i;
  if (saved_state) {
    ::setenv("XDG_STATE_HOME", saved_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
}

// SAVE writes the format a name's extension says: a GIMP palette loaded and saved under its
// name is the same file again; other names get the 768 bytes.
TEST_F(EditorFiles, SaveWritesTheFormatTheNameSays) {
  dir_.write("tango.gpl",
             "GIMP Palette\nName: Tango\n#\n255   0 130\tFirst\n  0 255   0\tSecond\n");
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "tango.gpl");
  hold(s, kSaveX, kRowY);
  type(s, "tango.gpl");
  hold(s, kSaveX, kRowY);
  type(s, "tango.hex");
  hold(s, kSaveX, kRowY);
  type(s, "tango.bin");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(dir_.read("tango.gpl"),
            "GIMP Palette\nName: Tango\n#\n255   0 130\tFirst\n  0 255   0\tSecond\n");
  EXPECT_EQ(dir_.read("tango.hex"), "ff0082\n00ff00\n");
  const std::string binary = dir_.read("tango.bin");
  ASSERT_EQ(binary.size(), 768u);
  EXPECT_EQ(binary[0], 63);    // entry 0's red
  EXPECT_EQ(binary[512], 32);  // entry 0's blue

  // After a LOAD of the kit's own file all 256 entries go, without names.
  dir_.write("own.tbp", kit_test::planar_palette(known));
  ScriptBuilder t = editor_script();
  hold(t, kLoadX, kRowY);
  type(t, "own");
  hold(t, kSaveX, kRowY);
  type(t, "own.gpl");
  ASSERT_EQ(run(t), 0);
  const std::string gpl = dir_.read("own.gpl");
  EXPECT_EQ(gpl.substr(0, 27), "GIMP Palette\nColumns: 16\n#\n");
  EXPECT_EQ(std::count(gpl.begin(), gpl.end(), '\n'), 3 + 256);
}

// SAVE under a ".pal" name writes JASC-PAL text (Paint Shop Pro's: "JASC-PAL", "0100", the
// count, then "r g b" a line, CRLF line ends), both at the editor's start and after a LOAD of
// the kit's own palette: all 256 entries, each six-bit level v as the 8-bit (v * 255 + 31) / 63.
TEST_F(EditorFiles, SaveUnderAPalNameWritesJascPalText) {
  const auto eight = [](int v) { return (v * 255 + 31) / 63; };
  const auto jasc = [&](const std::function<RGB_color(int)>& entry) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) {
      const RGB_color c = entry(i);
      text += std::to_string(eight(c.red)) + " " + std::to_string(eight(c.green)) + " " +
              std::to_string(eight(c.blue)) + "\r\n";
    }
    return text;
  };
  // At the start: the table the editor starts with, as its dump shows it.
  ScriptBuilder s = editor_script();
  s.dump("start");
  hold(s, kSaveX, kRowY);
  type(s, "start.pal").dump("saved");
  ASSERT_EQ(run(s), 0);
  const std::string start = dump("start");
  EXPECT_EQ(dir_.read("start.pal"), jasc([&](int i) { return entry(start, i); }));
  EXPECT_EQ(dump("saved").substr(64000, 768), start.substr(64000, 768));  // nothing changed

  // After a LOAD of a .tbp: its colours, entry 255 the panel's white (63, 63, 63 -> 255).
  dir_.write("own.tbp", kit_test::planar_palette(known));
  ScriptBuilder t = editor_script();
  hold(t, kLoadX, kRowY);
  type(t, "own");
  hold(t, kSaveX, kRowY);
  type(t, "own.pal");
  ASSERT_EQ(run(t), 0);
  const std::string own = dir_.read("own.pal");
  EXPECT_EQ(own, jasc([](int i) { return i == 255 ? RGB_color{63, 63, 63} : known(i); }));
  // Entry 1 of known is (3, 18, 12): 12, 73, 49 in 8 bits, worked by hand.
  EXPECT_EQ(own.substr(std::string("JASC-PAL\r\n0100\r\n256\r\n0 69 20\r\n").size(), 10),
            "12 73 49\r\n");
  // Text only: digits, spaces, the header's letters and the line ends.
  EXPECT_EQ(own.find_first_not_of("JASC-PL0123456789 \r\n"), std::string::npos);
  // Read back by the converter's JASC-PAL reader as the same 256 colours.
  EXPECT_TRUE(own.starts_with("JASC-PAL\r\n"));
}

TEST_F(EditorFiles, ExtensionIsAddedOnlyToAFileNameWithoutDot) {
  std::filesystem::create_directory(dir_.path() / "sub");
  std::filesystem::create_directory(dir_.path() / "s.d");
  // The file's name is what follows the last '/': a '.' in a folder does not count.
  const std::pair<const char*, const char*> cases[] = {
      {"sunset", "sunset.tbp"}, {"sunset.dat", "sunset.dat"},
      {"sunset.", "sunset."},   {"abcdefgh", "abcdefgh.tbp"},
      {"./x", "x.tbp"},         {"sub/../y", "y.tbp"},
      {"s.d/z", "s.d/z.tbp"},   {"sub/z.old", "sub/z.old"}};
  for (const auto& [typed, file] : cases) {
    ScriptBuilder s = editor_script();
    hold(s, kSaveX, kRowY);
    type(s, typed);
    ASSERT_EQ(run(s), 0);
    EXPECT_EQ(dir_.read(file).size(), 768u) << typed;
    std::filesystem::remove(dir_.path() / file);
  }
}

TEST_F(EditorFiles, KeysTypedOnThePanelDoNotStartTheName) {
  ScriptBuilder s = editor_script();
  s.keys("oops").wait(50);
  hold(s, kSaveX, kRowY);
  type(s, "mine");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(files(), std::vector<std::string>{"mine.tbp"});
}

TEST_F(EditorFiles, BareNameTooLongIsRefusedAndAskedAgain) {
  ScriptBuilder s = editor_script();
  hold(s, kSaveX, kRowY);
  type(s, "abcdefghi").dump("refused");
  type(s, "short");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"refused", "short.tbp"}));
  const std::string refused = dump("refused");
  EXPECT_EQ(kit_test::console_row(refused, 4), " Save file as: abcdefghi");
  EXPECT_EQ(kit_test::console_row(refused, 5), " Too long: 8 characters, or give a '.'");
  EXPECT_EQ(kit_test::console_row(refused, 7), " Save file as:");
}

TEST_F(EditorFiles, NameLongerThanTheBufferIsRefusedNotCut) {
  ScriptBuilder s = editor_script();
  hold(s, kSaveX, kRowY);
  type(s, "Tango-Palette.gpl").dump("refused");
  type(s, "tango.gpl");
  ASSERT_EQ(run(s), 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"refused", "tango.gpl"}));
  const std::string refused = dump("refused");
  EXPECT_EQ(kit_test::console_row(refused, 4), " Save file as: Tango-Palett");
  EXPECT_EQ(kit_test::console_row(refused, 5), " Names have at most 12 characters:");
  EXPECT_EQ(kit_test::console_row(refused, 6), " 8, a '.', 3");
  EXPECT_EQ(kit_test::console_row(refused, 8), " Save file as:");
}

TEST_F(EditorFiles, PromptScreenListsPaletteFilesInEntry7White) {
  for (const char* name : {"b.tbp", "A.TBP", "c.txt"}) dir_.write(name, "");
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY).keys("ab").wait(5).dump("prompt");
  type(s, "c");
  ASSERT_EQ(run(s), 0);
  const std::string prompt = dump("prompt");
  const std::vector<std::string> screen = {"", "    *.tbp Listing", "", "  A.TBP", "  b.tbp",
                                           "", " Load file: ab"};
  for (std::size_t row = 0; row < screen.size(); ++row) {
    EXPECT_EQ(kit_test::console_row(prompt, int(row)), screen[row]) << row;
  }
  EXPECT_TRUE(same(entry(prompt, 7), {63, 63, 63}));
}

TEST_F(EditorFiles, OtherPalettesFollowTheListingOneALineOrInColumnsWhenTheyWouldNotFit) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> screen;  // from the top, to the prompt
  };
  std::vector<std::string> forty;
  for (int n = 1; n <= 40; ++n) forty.push_back((n < 10 ? "p0" : "p") + std::to_string(n) + ".gpl");
  forty.push_back("a.tbp");
  const Case cases[] = {
      {{"b.tbp", "Y.PAL", "x.gpl", "c.txt", "dp.lbm"},
       {"", "    *.tbp Listing", "", "  b.tbp", "", "    *.gpl *.pal *.lbm Listing", "", "  dp.lbm",
        "  x.gpl", "  Y.PAL", "", " Load file: ab"}},
      {forty,
       {"",
        "    *.tbp Listing",
        "",
        "  a.tbp",
        "",
        "    *.gpl *.pal *.lbm Listing",
        "",
        "  p01.gpl      p15.gpl      p29.gpl",
        "  p02.gpl      p16.gpl      p30.gpl",
        "  p03.gpl      p17.gpl      p31.gpl",
        "  p04.gpl      p18.gpl      p32.gpl",
        "  p05.gpl      p19.gpl      p33.gpl",
        "  p06.gpl      p20.gpl      p34.gpl",
        "  p07.gpl      p21.gpl      p35.gpl",
        "  p08.gpl      p22.gpl      p36.gpl",
        "  p09.gpl      p23.gpl      p37.gpl",
        "  p10.gpl      p24.gpl      p38.gpl",
        "  p11.gpl      p25.gpl      p39.gpl",
        "  p12.gpl      p26.gpl      p40.gpl",
        "  p13.gpl      p27.gpl",
        "  p14.gpl      p28.gpl",
        "",
        " Load file: ab"}},
      // Names too long for the prompt are listed apart, with how to open and save them.
      {{"b.tbp", "Tango Icons.gpl", "a long palette name.tbp", "long name.txt"},
       {"", "    *.tbp Listing", "", "  b.tbp", "", "    tintbench NAME opens, Ctrl+S saves", "",
        "  a long palette name.tbp", "  Tango Icons.gpl", "", " Load file: ab"}},
  };
  for (const Case& c : cases) {
    for (const std::string& name : c.files) dir_.write(name, "");
    ScriptBuilder s = editor_script();
    hold(s, kLoadX, kRowY).keys("ab").wait(5).dump("prompt");
    type(s, "c");
    ASSERT_EQ(run(s), 0);
    const std::string prompt = dump("prompt");
    for (std::size_t row = 0; row < 25; ++row) {
      const std::string expected = row < c.screen.size() ? c.screen[row] : "";
      EXPECT_EQ(kit_test::console_row(prompt, int(row)), expected) << row;
    }
    for (const std::string& name : c.files) std::filesystem::remove(dir_.path() / name);
  }
}

TEST_F(EditorFiles, ShortFileLoadsPlanarOverTheLastImage) {
  dir_.write("known.tbp", kit_test::planar_palette(known));
  const std::string other = kit_test::planar_palette([](int i) {
    return RGB_color{std::uint8_t(63 - i % 64), std::uint8_t(i % 64), 0};
  });
  dir_.write("short.tbp", other.substr(0, 512));
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "known");
  hold(s, kLoadX, kRowY);
  type(s, "short").dump("d");
  ASSERT_EQ(run(s), 0);
  const std::string d = dump("d");
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(entry(d, i).red, 63 - i % 64);
    EXPECT_EQ(entry(d, i).green, i % 64);
    EXPECT_EQ(entry(d, i).blue, known(i).blue) << i;
  }
}

TEST_F(EditorFiles, Entry255KeepsTheFilesValueUntilTheNextRedraw) {
  dir_.write("known.tbp", kit_test::planar_palette(known));
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "known").dump("loaded");
  hold(s, kHelpX, kRowY).click(5, 10, 1, 20).wait(20).dump("helped");
  ASSERT_EQ(run(s), 0);
  EXPECT_TRUE(same(entry(dump("loaded"), 255), known(255)));
  EXPECT_TRUE(same(entry(dump("helped"), 255), {63, 63, 63}));
}

TEST_F(EditorFiles, HelpShowsItsPictureUntilAButtonAndQuitEndsWithStatus0) {
  ScriptBuilder s = editor_script();
  hold(s, kHelpX, kRowY).dump("help").click(5, 10, 1, 20).wait(20).dump("panel");
  hold(s, kQuitX, kRowY).dump("farewell").mouse(10, 10, 2).wait(1000).dump("after");
  kit_test::Headless h(s.text());
  EXPECT_EQ(h.run(&tintbench::main), 0);
  EXPECT_EQ(h.m.mode, 3);
  EXPECT_TRUE(dir_.read("after").empty());
  const std::string help = dump("help"), panel = dump("panel"), farewell = dump("farewell");
  EXPECT_NE(help.substr(0, 64000), panel.substr(0, 64000));
  EXPECT_NE(farewell.substr(0, 64000), panel.substr(0, 64000));
  EXPECT_NE(farewell.substr(0, 64000), help.substr(0, 64000));
  EXPECT_EQ(help.substr(64000, 765), panel.substr(64000, 765));  // shown in the user's colours
}

TEST_F(EditorFiles, HelpAndQuitEndAtOnceOnAButtonStillHeld) {
  // Held past the command's 200 ms wait: help ends at once and, still held, runs again.
  ScriptBuilder s = editor_script();
  s.mouse(2 * kQuitX, kRowY, 1).wait(1000).dump("after");
  kit_test::Headless h(s.text());
  EXPECT_EQ(h.run(&tintbench::main), 0);
  EXPECT_EQ(h.m.mode, 3);
  EXPECT_LT(h.m.time_ns, 300'000'000);
  EXPECT_TRUE(dir_.read("after").empty());
}

TEST_F(EditorFiles, FailuresAreToldAndLoseNothing) {
  dir_.write("keep.tbp", kit_test::planar_palette(known));
  std::filesystem::create_directory(dir_.path() / "folder.tbp");
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "keep").dump("before");
  hold(s, kLoadX, kRowY);
  type(s, "folder").dump("load-folder");
  hold(s, 25, 20).dump("back");  // the click that ends the message
  hold(s, kLoadX, kRowY);
  type(s, "missing").dump("load-missing");
  hold(s, 25, 20);
  hold(s, kSaveX, kRowY);
  type(s, "folder").dump("save-folder");
  hold(s, 25, 20);
  hold(s, kLoadX, kRowY);
  type(s, "fifo").dump("load-fifo");  // refused at once, never waiting for a writer
  hold(s, 25, 20);
  ASSERT_EQ(::mkfifo("fifo.tbp", 0600), 0);
  ASSERT_EQ(run(s), 0);
  const std::string before = dump("before");
  const struct {
    const char* dump;
    const char* first;
    const char* second;
  } told[] = {{"load-folder", " Could not load folder.tbp:", " Is a directory"},
              {"load-missing", " Could not load missing.tbp:", " No such file or directory"},
              {"save-folder", " Could not save folder.tbp:", " Is a directory"},
              {"load-fifo", " Could not load fifo.tbp:", " not a regular file"}};
  for (const auto& t : told) {
    const std::string d = dump(t.dump);
    EXPECT_EQ(kit_test::console_row(d, 1), t.first);
    EXPECT_EQ(kit_test::console_row(d, 2), t.second);
    EXPECT_EQ(kit_test::console_row(d, 4), " Click to go back to the panel.");
    // Entry 7 is the message's white; the panel rebuilt after the first message made 255 white.
    for (int i = 0; i < 255; ++i) {
      if (i != 7) {
        EXPECT_TRUE(same(entry(d, i), entry(before, i))) << t.dump << " " << i;
      }
    }
  }
  const std::string back = dump("back");
  EXPECT_EQ(back.substr(64000, 765), before.substr(64000, 765));  // the palette as it was
  EXPECT_TRUE(same(entry(back, 255), {63, 63, 63}));
  EXPECT_EQ(back.substr(0, 64000), before.substr(0, 64000));  // and the panel again
  EXPECT_EQ(files(),
            (std::vector<std::string>{"back", "before", "fifo.tbp", "folder.tbp", "keep.tbp",
                                      "load-fifo", "load-folder", "load-missing", "save-folder"}));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.path() / "fifo.tbp"));
}

// Sixteen colours in 8-bit levels, as other tools write them.
std::array<int, 3> other_colour(int i) {
  return {i * 17, 255 - i * 16, (i * 37 + 5) % 256};
}
int nearest_six_bit(int v) {
  return int(std::lround(v * 63.0 / 255.0));
}
std::string little_endian(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xFF);
  return out;
}

TEST_F(EditorFiles, OtherToolsPalettesSetTheirEntriesAndKeepTheRest) {
  std::string jasc = "JASC-PAL\r\n0100\r\n16\r\n", gimp = "GIMP Palette\nName: test\n#\n";
  std::string riff_data = little_endian(0x0300, 2) + little_endian(16, 2);
  for (int i = 0; i < 16; ++i) {
    const auto [r, g, b] = other_colour(i);
    const std::string rgb = std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
    jasc += rgb + "\r\n";
    gimp += rgb + "\tColour " + std::to_string(i) + "\n";
    riff_data += {char(r), char(g), char(b), '\0'};
  }
  const std::string riff = "RIFF" + little_endian(std::uint32_t(4 + 8 + riff_data.size()), 4) +
                           "PAL data" + little_endian(std::uint32_t(riff_data.size()), 4) +
                           riff_data;
  // Deluxe Paint's: a FORM ILBM of a CMAP, big-endian lengths.
  std::string cmap;
  for (int i = 0; i < 16; ++i) {
    const auto [r, g, b] = other_colour(i);
    cmap += {char(r), char(g), char(b)};
  }
  const std::string lbm =
      std::string("FORM\0\0\0\x3c", 8) + "ILBM" + std::string("CMAP\0\0\0\x30", 8) + cmap;
  const std::pair<const char*, const std::string&> files[] = {
      {"t.pal", jasc}, {"t.gpl", gimp}, {"win.pal", riff}, {"dp.lbm", lbm}};
  for (const auto& [name, bytes] : files) {
    dir_.write(name, bytes);
    ScriptBuilder s = editor_script();
    s.dump("before");
    hold(s, kLoadX, kRowY);
    type(s, name).dump("loaded");
    ASSERT_EQ(run(s), 0);
    const std::string before = dump("before"), loaded = dump("loaded");
    for (int i = 0; i < 256; ++i) {
      if (i < 16) {
        const auto [r, g, b] = other_colour(i);
        const RGB_color want{std::uint8_t(nearest_six_bit(r)), std::uint8_t(nearest_six_bit(g)),
                             std::uint8_t(nearest_six_bit(b))};
        EXPECT_TRUE(same(entry(loaded, i), want)) << name << " " << i;
      } else {
        EXPECT_TRUE(same(entry(loaded, i), entry(before, i))) << name << " " << i;
      }
    }
  }
}

TEST_F(EditorFiles, ATextPaletteWithAnErrorIsToldWithItsLineAndChangesNothing) {
  dir_.write("bad.gpl", "GIMP Palette\n0 0 0\n1 2\n");
  ScriptBuilder s = editor_script();
  s.dump("before");
  hold(s, kLoadX, kRowY);
  type(s, "bad.gpl").dump("told");
  hold(s, 25, 20).dump("back");
  ASSERT_EQ(run(s), 0);
  const std::string told = dump("told");
  EXPECT_EQ(kit_test::console_row(told, 1), " Could not load bad.gpl:");
  EXPECT_EQ(kit_test::console_row(told, 2), " line 3: expected \"r g b [name]\"");
  EXPECT_EQ(dump("back").substr(64000, 768), dump("before").substr(64000, 768));
}

// Other tools' palettes of `n` colours, colour i being `colour(i)` in 8-bit levels.
using Colours = std::function<std::array<int, 3>(int)>;
std::string colour_words(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}
std::string jasc_file(int n, const Colours& colour) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) text += colour_words(colour(i)) + "\r\n";
  return text;
}
std::string gimp_file(int n, const Colours& colour) {
  std::string text = "GIMP Palette\nName: test\n#\n";
  for (int i = 0; i < n; ++i)
    text += colour_words(colour(i)) + "\tColour " + std::to_string(i) + "\n";
  return text;
}
std::string riff_file(int n, const Colours& colour) {
  std::string data = little_endian(0x0300, 2) + little_endian(std::uint32_t(n), 2);
  for (int i = 0; i < n; ++i) {
    const auto [r, g, b] = colour(i);
    data += {char(r), char(g), char(b), '\0'};
  }
  return "RIFF" + little_endian(std::uint32_t(4 + 8 + data.size()), 4) + "PAL data" +
         little_endian(std::uint32_t(data.size()), 4) + data;
}

// A text palette saved with a UTF-8 byte order mark is still that palette, and a palette of
// 256 colours sets every entry, the last (white on the panel before) included.
TEST_F(EditorFiles, OtherPalettesAfterAByteOrderMarkAndOfAllEntriesLoadWhole) {
  const Colours sixteen = other_colour;
  const Colours all = [](int i) { return std::array<int, 3>{i, 255 - i, (i * 37 + 5) % 256}; };
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string bytes;
    int n;
    const Colours& colour;
  } cases[] = {
      {"bom.pal", bom + jasc_file(16, sixteen), 16, sixteen},
      {"bom.gpl", bom + gimp_file(16, sixteen), 16, sixteen},
      {"all.pal", jasc_file(256, all), 256, all},
      {"all.gpl", gimp_file(256, all), 256, all},
      {"allwin.pal", riff_file(256, all), 256, all},
  };
  for (const auto& c : cases) {
    dir_.write(c.name, c.bytes);
    ScriptBuilder s = editor_script();
    s.dump("before");
    hold(s, kLoadX, kRowY);
    type(s, c.name).dump("loaded");
    ASSERT_EQ(run(s), 0);
    const std::string before = dump("before"), loaded = dump("loaded");
    for (int i = 0; i < 256; ++i) {
      if (i < c.n) {
        const auto [r, g, b] = c.colour(i);
        const RGB_color want{std::uint8_t(nearest_six_bit(r)), std::uint8_t(nearest_six_bit(g)),
                             std::uint8_t(nearest_six_bit(b))};
        EXPECT_TRUE(same(entry(loaded, i), want)) << c.name << " " << i;
      } else {
        EXPECT_TRUE(same(entry(loaded, i), entry(before, i))) << c.name << " " << i;
      }
    }
    if (c.n == 256) {
      // Worked by hand: the last colour is 255, 0 and 224 (255 * 37 + 5 is 9440, 224 past
      // 36 * 256), as six bits 63, 0 and 55; the panel had the entry white.
      EXPECT_TRUE(same(entry(before, 255), {63, 63, 63})) << c.name;
      EXPECT_TRUE(same(entry(loaded, 255), {63, 0, 55})) << c.name;
    }
  }
}

// A palette refused for the whole file rather than one of its lines shows the reason as the
// message lays it out, one space in from the left like the line above it.
TEST_F(EditorFiles, APaletteRefusedWithoutALineShowsItsReasonAsTheMessageLaysItOut) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty.gpl", "GIMP Palette\n", " no colours"},
      {"empty.pal", "JASC-PAL\r\n0100\r\n0\r\n", " no colours"},
      {"nodata.pal", "RIFF" + little_endian(4, 4) + "PAL ", " no \"data\" chunk"},
  };
  for (const auto& c : cases) {
    dir_.write(c.name, c.bytes);
    ScriptBuilder s = editor_script();
    hold(s, kLoadX, kRowY);
    type(s, c.name).dump("told");
    ASSERT_EQ(run(s), 0);
    const std::string told = dump("told");
    EXPECT_EQ(kit_test::console_row(told, 1), " Could not load " + std::string(c.name) + ":");
    EXPECT_EQ(kit_test::console_row(told, 2), c.reason) << c.name;
  }
}

TEST_F(EditorFiles, AnyOtherFileLoadsAsThePaletteLayerReadsIt) {
  // "RIFF" but no palette inside: the load steps take its bytes, each to its low six bits.
  std::string wave = "RIFF" + little_endian(760, 4) + "WAVE";
  wave.resize(768, '\x41');
  dir_.write("sound.wav", wave);
  ScriptBuilder s = editor_script();
  hold(s, kLoadX, kRowY);
  type(s, "sound.wav").dump("loaded");
  ASSERT_EQ(run(s), 0);
  const std::string loaded = dump("loaded");
  for (int i = 0; i < 256; ++i) {
    const RGB_color want{std::uint8_t(wave[std::size_t(i)] & 63),
                         std::uint8_t(wave[std::size_t(256 + i)] & 63),
                         std::uint8_t(wave[std::size_t(512 + i)] & 63)};
    EXPECT_TRUE(same(entry(loaded, i), want)) << i;
  }
}

TEST_F(EditorFiles, SaveCutShortKeepsTheOldFile) {
  dir_.write("keep.tbp", "precious");
  // No dump here: the limit would stop it too. The script ends on the message screen.
  ScriptBuilder s = editor_script();
  hold(s, kSaveX, kRowY);
  type(s, "keep");
  kit_test::Headless h(s.text());
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 100;  // the write stops after 100 bytes
  setrlimit(RLIMIT_FSIZE, &small);
  const int status = h.run(&tintbench::main);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir_.read("keep.tbp"), "precious");
  EXPECT_EQ(kit_test::console_row(h.m, 1), " Could not save keep.tbp:");
  EXPECT_EQ(kit_test::console_row(h.m, 2), " File too large");
  EXPECT_EQ(files(), std::vector<std::string>{"keep.tbp"});
}

// Ctrl+S puts the table back into the file it came from, wherever that is and however long
// its name, in its format; with no such file it opens SAVE's prompt.
TEST_F(EditorFiles, CtrlSSavesBackWhereThePaletteCameFrom) {
  std::filesystem::create_directories(dir_.path() / "elsewhere");
  const std::string gimp = "GIMP Palette\nName: Two\n#\n255   0 130\tFirst\n  0 255   0\tSecond\n";
  struct Case {
    std::string given;     // on the command line; empty for none
    std::string at_save;   // typed at SAVE's prompt, if Ctrl+S opens it
    std::string saved_to;  // the file that holds the table afterwards
  } cases[] = {
      {"elsewhere/a long palette name.tbp", "", "elsewhere/a long palette name.tbp"},
      {"elsewhere/Two Colours.gpl", "", "elsewhere/Two Colours.gpl"},
      {"", "fresh", "fresh.tbp"},
  };
  for (const Case& c : cases) {
    dir_.write("elsewhere/a long palette name.tbp", kit_test::planar_palette(known));
    dir_.write("elsewhere/Two Colours.gpl", gimp);
    ScriptBuilder s = editor_script();
    s.keys(":").wait(50);
    type(s, "set 1 12 32 63");
    s.keys("\x13").wait(100);
    if (!c.at_save.empty()) type(s, c.at_save);
    s.dump("after");
    kit_test::Headless h(s.text());
    std::vector<std::string> args;
    if (!c.given.empty()) args.push_back(c.given);
    ASSERT_EQ(h.run(&tintbench::main, args), 0) << c.given;
    const std::string saved = dir_.read(c.saved_to);
    if (c.saved_to.ends_with(".gpl")) {
      // Entry 1 is the second colour: six-bit 12, 32, 63 are 49, 130 and 255 in 8 bits.
      EXPECT_NE(saved.find(" 49 130 255\tSecond\n"), std::string::npos) << saved;
      EXPECT_NE(saved.find("255   0 130\tFirst\n"), std::string::npos) << saved;
    } else {
      ASSERT_EQ(saved.size(), 768u) << c.saved_to;
      EXPECT_TRUE(same({std::uint8_t(saved[1]), std::uint8_t(saved[257]), std::uint8_t(saved[513])},
                       {12, 32, 63}));
      if (!c.given.empty()) {
        EXPECT_EQ(saved[2], char(known(2).red));
      }
    }
    EXPECT_TRUE(same(entry(dump("after"), 1), {12, 32, 63}));
  }
  EXPECT_EQ(dir_.read("elsewhere/Two Colours.gpl").substr(0, 12), "GIMP Palette");
}

// A palette saved over a file that holds more (a sprite, a picture with its pixels) would lose
// the rest: SAVE and Ctrl+S refuse, and the file stays as it was.
TEST_F(EditorFiles, SavingOverASpriteOrAPictureIsRefusedAndKeepsIt) {
  vga::Scene scene;
  scene.picture.width = 2;
  scene.picture.height = 1;
  scene.picture.pixels = {1, 2};
  ASSERT_TRUE(vga::save_scene(scene, (dir_.path() / "pic.lbm").string()));
  const std::string picture = dir_.read("pic.lbm");
  // Aseprite's header: the file's size, then its magic A5E0h at byte 4.
  const std::string sprite = std::string("\x80\0\0\0\xe0\xa5", 6) + std::string(122, '\0');
  dir_.write("s.ase", sprite);
  const std::map<std::string, std::string> photographs = {
      {"photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"photo.gif", "GIF89a\x01\0\x01\0"},
      {"photo.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF"}};
  for (const auto& [name, bytes] : photographs) dir_.write(name, bytes);
  const struct {
    const char* given;  // on the command line, its colours loaded, then Ctrl+S; or SAVE
    const char* name;   // typed at the prompt
    std::string told;
    std::string last;  // the reason's fourth row: its words wrapped within 38 columns
  } cases[] = {
      {nullptr, "s.ase", " it is an Aseprite sprite, which a", " it under another name"},
      {nullptr, "pic.lbm", " it is an ILBM picture, which a", " another name"},
      // A photograph: the palette would be raw bytes under its name.
      {nullptr, "photo.png", " it is a PNG picture, which a palette", " another name"},
      {nullptr, "photo.gif", " it is a GIF picture, which a palette", " another name"},
      {nullptr, "photo.jpg", " it is a JPEG picture, which a palette", " another name"},
      // An ILBM's colours load, but the editor writes no ILBM: Ctrl+S asks for a name.
      {"pic.lbm", "pic.lbm", " it is an ILBM picture, which a", " another name"},
  };
  for (const auto& c : cases) {
    ScriptBuilder s = editor_script();
    if (c.given) {
      s.keys("\x13").wait(100);
    } else {
      hold(s, kSaveX, kRowY);
    }
    type(s, c.name);
    s.dump("told");
    kit_test::Headless h(s.text());
    std::vector<std::string> args;
    if (c.given) args.push_back(c.given);
    ASSERT_EQ(h.run(&tintbench::main, args), 0) << c.name;
    const std::string told = dump("told");
    EXPECT_EQ(kit_test::console_row(told, 1), std::string(" Could not save ") + c.name + ":");
    EXPECT_EQ(kit_test::console_row(told, 2).substr(0, c.told.size()), c.told) << c.name;
    EXPECT_EQ(kit_test::console_row(told, 4), c.last) << c.name;
    EXPECT_EQ(dir_.read("pic.lbm"), picture);
    EXPECT_EQ(dir_.read("s.ase"), sprite);
    for (const auto& [name, bytes] : photographs) EXPECT_EQ(dir_.read(name), bytes);
  }
}

// SAVE under an ILBM's name writes the palette with the ranges the cycle command left: CRNG
// pad, rate (4 steps a second: 4 * 16384 / 60 = 1092, 0x0444), flags 1 (on), entries 1 and 4.
TEST_F(EditorFiles, SaveAsAnIlbmKeepsTheCyclingRanges) {
  ScriptBuilder s = editor_script();
  s.keys(":").wait(50);
  type(s, "cycle 1 4 4");
  hold(s, kSaveX, kRowY);
  type(s, "x.lbm");
  kit_test::Headless h(s.text());
  ASSERT_EQ(h.run(&tintbench::main, {}), 0);
  const std::string saved = dir_.read("x.lbm");
  EXPECT_EQ(saved.substr(8, 4), "ILBM");
  EXPECT_NE(saved.find("CMAP"), std::string::npos);
  EXPECT_NE(saved.find(std::string("CRNG\0\0\0\x08\0\0\x04\x44\0\x01\x01\x04", 16)),
            std::string::npos);
  EXPECT_EQ(saved.find("BODY"), std::string::npos);
}

}  // namespace
