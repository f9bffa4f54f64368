#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/rgb.h"
#include "tests/tbpconv_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tbpconv_test::Outcome;
using tbpconv_test::Scratch;
using tbpconv_test::tbpconv_run;
using tbpconv_test::tbpconv_run_apart;

// The planar file of these entries, the rest black.
std::string tbp_of(const std::vector<RGB_color>& entries) {
  std::string bytes(768, '\0');
  for (std::size_t i = 0; i < entries.size(); ++i) {
    bytes[i] = char(entries[i].red);
    bytes[256 + i] = char(entries[i].green);
    bytes[512 + i] = char(entries[i].blue);
  }
  return bytes;
}

// Every channel takes all 64 levels over the 256 entries.
std::vector<RGB_color> all_levels() {
  std::vector<RGB_color> entries;
  for (int i = 0; i < 256; ++i) {
    entries.push_back({std::uint8_t(i % 64), std::uint8_t(63 - i % 64), std::uint8_t(i * 7 % 64)});
  }
  return entries;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const { return &rgb[std::size_t((y * width + x) * 3)]; }
};

Image decode_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image result;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return result;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) return result;
  result.width = int(image.width);
  result.height = int(image.height);
  return result;
}

TEST(TbpconvRoundTrip, EveryFormatGivesTheTbpBackExactly) {
  struct Case {
    std::string middle;
    std::vector<std::string> to_options;
    std::vector<std::string> from_options;
  };
  const std::vector<Case> cases = {
      {"mid.pal", {}, {}},
      {"mid.gpl", {}, {}},
      {"MID.ACT", {}, {}},
      {"mid.hex", {}, {}},
      {"mid.png", {}, {}},
      {"mid.raw", {"--to", "vga"}, {"--from=vga"}},
      {"mid.tbp", {}, {}},
      {"riff.pal", {"--to", "riff"}, {}},
      {"mid.rgb", {"--to=rgb"}, {"--from", "rgb"}},
  };
  Scratch dir;
  const std::string original = tbp_of(all_levels());
  dir.write("p.tbp", original);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middle);
    std::vector<std::string> there = c.to_options;
    there.insert(there.end(), {"p.tbp", c.middle});
    const Outcome forth = tbpconv_run(there);
    EXPECT_EQ(forth.status, 0);
    EXPECT_EQ(forth.err, "");
    std::vector<std::string> back = c.from_options;
    back.insert(back.end(), {c.middle, "back.tbp"});
    const Outcome again = tbpconv_run(back);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_TRUE(dir.read("back.tbp") == original);
  }
}

// Entry 0 (1, 62, 63) shows as 8-bit (4, 251, 255), entry 1 (63, 32, 0) as (255, 130, 0).
TEST(TbpconvWrite, EachFormatLaysOutTheEntriesItsReadersExpect) {
  Scratch dir;
  dir.write("p.tbp", tbp_of({{1, 62, 63}, {63, 32, 0}}));
  const auto convert = [](const std::vector<std::string>& args) {
    EXPECT_EQ(tbpconv_run(args).status, 0);
    return Scratch::read(args.back());
  };
  const auto head = [](const std::string& text, const std::string& expected) {
    EXPECT_EQ(text.substr(0, expected.size()), expected);
  };
  head(convert({"p.tbp", "o.pal"}),
       "JASC-PAL\r\n0100\r\n256\r\n4 251 255\r\n255 130 0\r\n0 0 0\r\n");
  head(convert({"p.tbp", "o.gpl"}),
       "GIMP Palette\nName: o\nColumns: 16\n#\n  4 251 255\tIndex 0\n255 130   0\tIndex 1\n");
  const std::string hex = convert({"p.tbp", "o.hex"});
  EXPECT_EQ(hex.size(), 256u * 7);
  head(hex, "04fbff\nff8200\n000000\n");
  const std::string act = convert({"p.tbp", "o.act"});
  EXPECT_EQ(act.size(), 768u);
  head(act, "\x04\xfb\xff\xff\x82\x00\x00\x00\x00"s);
  const std::string vga = convert({"--to", "vga", "p.tbp", "o.raw"});
  EXPECT_EQ(vga.size(), 768u);
  head(vga, "\x01\x3e\x3f\x3f\x20\x00\x00\x00\x00"s);

  const Image swatch = decode_png(convert({"p.tbp", "o.png"}));
  ASSERT_EQ(swatch.width, 256);
  ASSERT_EQ(swatch.height, 256);
  const auto colour_at = [&](int x, int y) {
    const std::uint8_t* p = swatch.at(x, y);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  for (const auto& [x, y] : {std::pair{16, 0}, {31, 0}, {16, 15}, {31, 15}}) {
    EXPECT_EQ(colour_at(x, y), (std::vector<int>{255, 130, 0})) << x << "," << y;
  }
  EXPECT_EQ(colour_at(15, 15), (std::vector<int>{4, 251, 255}));
  EXPECT_EQ(colour_at(16, 16), (std::vector<int>{0, 0, 0}));  // entry 17, row 1
}

TEST(TbpconvWrite, OutputKeepsTheOldFilesModeOrGetsANewFilesMode) {
  Scratch dir;
  dir.write("p.tbp", tbp_of(all_levels()));
  const mode_t saved_mask = ::umask(022);
  EXPECT_EQ(tbpconv_run({"p.tbp", "new.gpl"}).status, 0);
  dir.write("old.hex", "000000\n");
  ::chmod("old.hex", 0600);
  EXPECT_EQ(tbpconv_run({"p.tbp", "old.hex"}).status, 0);
  ::umask(saved_mask);
  EXPECT_EQ(fs::status("new.gpl").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status("old.hex").permissions(), fs::perms(0600));
  EXPECT_EQ(dir.read("old.hex").size(), 256u * 7);
  EXPECT_EQ(dir.files(), (std::set<std::string>{"p.tbp", "new.gpl", "old.hex"}));
}

std::string act_with_count() {
  std::string bytes(768, '\x77');  // beyond the count: not part of the palette
  bytes.replace(0, 6, "\xff\x00\x00\x00\x00\xff"s);
  return bytes + "\x00\x02\xff\xff"s;
}

TEST(TbpconvRead, AcceptsWhatCommonWritersProduce) {
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;
    std::vector<std::string> options;
    std::string expected_tbp;
    std::string expected_err;
  };
  const std::string note2 = ": note: 2 colours; entries 2..255 are black\n";
  std::string high(768, '\x01');
  high[0] = '\x7f';
  high[300] = '\xc1';
  std::string high_masked(768, '\x01');
  high_masked[0] = '\x3f';
  const std::vector<Case> cases = {
      {"JASC with CRLF",
       "in.pal",
       "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255\r\n",
       {},
       tbp_of({{63, 0, 0}, {0, 0, 63}}),
       "tbpconv: in.pal" + note2},
      {"JASC with a BOM, trailing blanks and no final newline",
       "in.pal",
       "\xEF\xBB\xBFJASC-PAL \n0100\n1\n  4 8 12  ",
       {},
       tbp_of({{1, 2, 3}}),
       "tbpconv: in.pal: note: 1 colour; entries 1..255 are black\n"},
      {"JASC count that disagrees with the lines",
       "in.pal",
       "JASC-PAL\n0100\n16\n0 255 0\n\n0 0 0\n",
       {},
       tbp_of({{0, 63, 0}}),
       "tbpconv: in.pal:3: warning: colour count 16 disagrees with the 2 colour lines; the lines "
       "are used\ntbpconv: in.pal" +
           note2},
      {"GIMP Name, Columns, comments, names and tabs",
       "in.gpl",
       "GIMP Palette\nName: Sunset strip\nColumns: 4\n#\n# by hand\n255 255 255\tWhite\n"
       "  0 128   0 Dark green\n\n",
       {},
       tbp_of({{63, 63, 63}, {0, 32, 0}}),
       "tbpconv: in.gpl" + note2},
      {"GIMP RGBA palette with an alpha column, as Aseprite writes it",
       "in.gpl",
       "GIMP Palette\r\nName: Aseprite\r\nChannels: RGBA\r\n#\r\n  0   0   0 255\tblack\r\n"
       "255 255 255 128\twhite\r\n",
       {},
       tbp_of({{0, 0, 0}, {63, 63, 63}}),
       "tbpconv: in.gpl:5: note: an alpha column (RGBA); alpha is dropped\ntbpconv: in.gpl" +
           note2},
      {"GIMP with a BOM and CRLF",
       "in.gpl",
       "\xEF\xBB\xBFGIMP Palette\r\n#\r\n17 34 51\r\n0 0 0\r\n",
       {},
       tbp_of({{4, 8, 13}}),
       "tbpconv: in.gpl" + note2},
      {"hex named by --from, with '#', mixed case and CRLF",
       "list.txt",
       "FF0000\r\n#00ff00\r\n0000Ff",
       {"--from", "hex"},
       tbp_of({{63, 0, 0}, {0, 63, 0}, {0, 0, 63}}),
       "tbpconv: list.txt: note: 3 colours; entries 3..255 are black\n"},
      {"act with a colour count",
       "in.act",
       act_with_count(),
       {},
       tbp_of({{63, 0, 0}, {0, 0, 63}}),
       "tbpconv: in.act" + note2},
      {"vga of fewer colours",
       "in.raw",
       "\x3f\x00\x00\x01\x02\x03"s,
       {"--from", "vga"},
       tbp_of({{63, 0, 0}, {1, 2, 3}}),
       "tbpconv: in.raw" + note2},
      {"short tbp",
       "in.tbp",
       std::string(700, '\x05'),
       {},
       std::string(700, '\x05') + std::string(68, '\0'),
       "tbpconv: in.tbp: warning: 700 bytes, not 768; the missing 68 are taken as 0\n"},
      {"tbp bytes above 63",
       "in.tbp",
       high,
       {},
       high_masked,
       "tbpconv: in.tbp: warning: 2 bytes above 63; only their low six bits are kept\n"},
      {"tbp of one byte above 63 and one missing",
       "in.tbp",
       "\x45"s + std::string(766, '\x05'),
       {},
       "\x05"s + std::string(766, '\x05') + "\0"s,
       "tbpconv: in.tbp: warning: 767 bytes, not 768; the missing 1 is taken as 0\n"
       "tbpconv: in.tbp: warning: 1 byte above 63; only its low six bits are kept\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    dir.write(c.file, c.bytes);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.file, "out.tbp"});
    const Outcome result = tbpconv_run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.expected_err);
    EXPECT_TRUE(dir.read("out.tbp") == c.expected_tbp);
    // Asked to keep them apart, the converter writes the warning lines to their own stream
    // and the notes where they were, and converts the same.
    std::string notes;
    std::string warnings;
    std::istringstream lines(c.expected_err);
    for (std::string line; std::getline(lines, line);) {
      (line.find(": warning: ") != std::string::npos ? warnings : notes) += line + "\n";
    }
    std::filesystem::remove("out.tbp");
    const Outcome apart = tbpconv_run_apart(args);
    EXPECT_EQ(apart.status, 0);
    EXPECT_EQ(apart.err, notes);
    EXPECT_EQ(apart.warnings, warnings);
    EXPECT_TRUE(dir.read("out.tbp") == c.expected_tbp);
  }
}

TEST(TbpconvRead, RefusesBadInputAndLeavesTheOutputAlone) {
  enum class Stands { file, fifo, folder };
  struct Case {
    std::string file;
    std::string bytes;  // "-" for no file at all
    std::vector<std::string> options;
    std::string expected_err;
    Stands stands = Stands::file;  // what stands at the name instead of a file of `bytes`
  };
  std::string many;
  for (int i = 0; i < 257; ++i) many += "000000\n";
  const std::vector<Case> cases = {
      {"in.gpl", "GIMP Palette\n255 0 0\n12 x4 5\n", {}, "in.gpl:3: \"x4\" is not a number"},
      {"in.pal", "JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n0 256 0\r\n", {}, "in.pal:5: 256 is above 255"},
      {"in.hex", many, {}, "in.hex: 257 colours, more than 256 (--first 256 takes the first 256)"},
      {"in.act",
       std::string(700, '\0'),
       {},
       "in.act: 700 bytes; an .act palette is 768 or 772 bytes"},
      {"in.act", "\x01"s, {}, "in.act: 1 byte; an .act palette is 768 or 772 bytes"},
      {"gone.gpl", "-", {}, "gone.gpl: cannot read: No such file or directory"},
      {"in.pal",
       "GIMP Palette\n0 0 0\n",
       {},
       "in.pal:1: not a JASC-PAL palette (the first line is not \"JASC-PAL\")"},
      {"in.pal", "JASC-PAL\n0100\n1\n1 2\n", {}, "in.pal:4: expected \"r g b\""},
      {"in.gpl", "GIMP Palette\n# nothing yet\n", {}, "in.gpl: no colours"},
      {"in.hex", "ff0000\n12345\n", {}, "in.hex:2: \"12345\" is not a colour \"rrggbb\""},
      {"in.raw", "\x00\x00\x40"s, {"--from", "vga"}, "in.raw: byte 2 is 64, above 63"},
      {"in.png", "GIF89a\x10\x00\x10\x00"s, {}, "in.png: not a PNG image"},
      // Nothing that is no regular file is read, and nothing past the bound of the format.
      {"in.tbp", "", {}, "in.tbp: cannot read: not a regular file", Stands::fifo},
      {"in.gpl", "", {}, "in.gpl: cannot read: Is a directory", Stands::folder},
      {"in.hex", std::string((1 << 20) + 1, '\n'), {}, "in.hex: cannot read: larger than 1 MiB"},
      // What the file holds is quoted with its control characters escaped, past a NUL too.
      {"in.hex",
       "ff0000\n\x1b[2J\x00\x7f\x9b\xc2\x9b\xc3\xa9\n"s,
       {},
       "in.hex:2: \"\\x1b[2J\\x00\\x7f\\x9b\\xc2\\x9b\xc3\xa9\" is not a colour \"rrggbb\""},
      {"in.pal",
       "RIFF\x04\x00\x00\x00PAL "s,
       {"--from", "pal"},
       "in.pal:1: a Windows RIFF palette, not JASC-PAL text; read it with --from riff"},
      {"in.pal", "RIFF\x10\x00\x00\x00PAL junk\x00\x00\x00\x00"s, {}, "in.pal: no \"data\" chunk"},
      {"in.pal",
       "RIFF\x18\x00\x00\x00PAL data\x0c\x00\x00\x00\x00\x03\x03\x00"s + std::string(8, '\0'),
       {},
       "in.pal: 3 colours, but the \"data\" chunk holds only 2"},
      {"in.raw",
       "\x01\x02\x03\x04"s,
       {"--from", "rgb"},
       "in.raw: 4 bytes; a raw RGB palette is 3 bytes a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_err);
    Scratch dir;
    if (c.stands == Stands::fifo) {
      ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
    }
    if (c.stands == Stands::folder) fs::create_directory(c.file);
    if (c.stands == Stands::file && c.bytes != "-") dir.write(c.file, c.bytes);
    dir.write("out.tbp", "old");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.file, "out.tbp"});
    const Outcome result = tbpconv_run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tbpconv: " + c.expected_err + "\n");
    EXPECT_EQ(dir.read("out.tbp"), "old");
    std::set<std::string> expected_files{"out.tbp"};
    if (c.bytes != "-") expected_files.insert(c.file);
    EXPECT_EQ(dir.files(), expected_files);
    if (c.stands == Stands::fifo) {
      EXPECT_TRUE(fs::is_fifo(c.file));
    }
  }
}

TEST(TbpconvWrite, AFailedWriteLeavesNoTemporary) {
  Scratch dir;
  dir.write("p.tbp", tbp_of(all_levels()));
  fs::create_directory("taken.gpl");  // the rename over it fails after the data is written
  const Outcome over_directory = tbpconv_run({"p.tbp", "taken.gpl"});
  EXPECT_EQ(over_directory.status, 1);
  EXPECT_EQ(over_directory.err, "tbpconv: taken.gpl: cannot write: Is a directory\n");
  const Outcome nowhere = tbpconv_run({"p.tbp", "none/out.hex"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "tbpconv: none/out.hex: cannot write: No such file or directory\n");
  EXPECT_EQ(dir.files(), (std::set<std::string>{"p.tbp", "taken.gpl"}));
  EXPECT_TRUE(fs::is_empty("taken.gpl"));
}

// Cells of 5 x 3 pixels, white but for the centre pixel of each.
std::string swatch_80x48(const std::vector<std::vector<std::uint8_t>>& centres) {
  std::vector<std::uint8_t> rgb(80 * 48 * 3, 255);
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = std::size_t(((i / 16 * 3 + 1) * 80 + i % 16 * 5 + 2) * 3);
    std::copy(centres[std::size_t(i)].begin(), centres[std::size_t(i)].end(),
              rgb.begin() + long(at));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 80;
  image.height = 48;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 1 << 20;
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

TEST(TbpconvRead, PngSwatchOfAnyScaleIsReadAtTheCellCentres) {
  Scratch dir;
  std::vector<std::vector<std::uint8_t>> centres;
  std::vector<RGB_color> expected;
  for (int i = 0; i < 256; ++i) {
    const int r = i;
    const int g = 255 - i;
    const int b = i * 37 % 256;
    centres.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    expected.push_back({std::uint8_t(std::lround(r * 63.0 / 255.0)),
                        std::uint8_t(std::lround(g * 63.0 / 255.0)),
                        std::uint8_t(std::lround(b * 63.0 / 255.0))});
  }
  dir.write("swatch.png", swatch_80x48(centres));
  const Outcome result = tbpconv_run({"swatch.png", "out.tbp"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(dir.read("out.tbp") == tbp_of(expected));
}

// The option rules the converter shares with the programs are in test_options.cpp.
TEST(TbpconvUsage, MistakesExitTwoBeforeTouchingAFile) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {{}, "give one input and one output file"},
      {{"a.tbp"}, "give one input and one output file"},
      {{"a.tbp", "b.gpl", "c.hex"}, "unexpected argument 'c.hex'"},
      {{"--bogus", "a.tbp", "b.gpl"}, "unknown option '--bogus'"},
      {{"--from=bmp", "a.x", "b.tbp"},
       "option '--from' takes a format: tbp, pal, riff, gpl, act, hex, rgb, vga, png, lbm, "
       "paintnet, ase, aco, aseprite or kpl"},
      {{"--first", "257", "a.tbp", "b.gpl"}, "option '--first' takes a whole number 1..256"},
      {{"a.tbp", "b.txt"}, "cannot tell the format of b.txt from its name; give --to FMT"},
      {{"a.tbp", "b.aseprite"},
       "the kit reads aseprite files but does not write them; give --to FMT of another format"},
      {{"--to=aseprite", "a.tbp", "b.ase"},
       "the kit reads aseprite files but does not write them; give --to FMT of another format"},
      {{"a.vga", "b.tbp"}, "cannot tell the format of a.vga from its name; give --from FMT"},
      {{"-", "b.tbp"}, "cannot tell the format of standard input from its name; give --from FMT"},
      {{"a.tbp", "-"}, "cannot tell the format of standard output from its name; give --to FMT"},
  };
  Scratch dir;
  dir.write("a.tbp", std::string(768, '\0'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    const Outcome result = tbpconv_run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tbpconv: " + c.first_line +
                              "\nUsage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\n"
                              "Try 'tbpconv --help'.\n");
  }
  EXPECT_EQ(dir.files(), (std::set<std::string>{"a.tbp"}));
}

TEST(TbpconvUsage, HelpListsTheFormatsAndOptions) {
  const Outcome result = tbpconv_run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  for (const char* item : {"\n  tbp ", "\n  pal ", "\n  riff ", "\n  gpl ", "\n  act ", "\n  hex ",
                           "\n  rgb ", "\n  vga ", "\n  png ", "\n  --from FMT ", "\n  --to FMT ",
                           "\n  --first N ", "\n  -h,--help ", "\n  -V,--version "}) {
    EXPECT_NE(result.out.find(item), std::string::npos) << item;
  }
}

}  // namespace
