// A palette file written again over its own bytes (formats/rewrite.cpp), and the formats of
// other tools' files told by their first bytes and names.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "tests/other_palette_files.h"

namespace {

using vga::Colour;
using vga::Format;
using namespace std::string_literals;

struct Read {
  Format format;
  vga::Palette palette;
};

Read read(const char* name, const std::string& bytes) {
  std::ostringstream messages;
  const vga::Source source(name, messages);
  const std::optional<Format> format = vga::other_palette_format(name, bytes);
  EXPECT_TRUE(format.has_value()) << name;
  vga::Result<vga::Palette> palette =
      vga::read_palette(format.value_or(Format::gpl), bytes, source);
  EXPECT_TRUE(palette.ok()) << name;
  return {*format, palette ? std::move(*palette) : vga::Palette{}};
}

// The same colours give the same bytes, whatever else the file holds; one colour changed
// changes its numbers alone.
TEST(TbpconvRewrite, TheSameColoursGiveTheSameBytesAndAChangedOneOnlyItsOwn) {
  for (const auto& file : other_palette_test::other_files()) {
    const Read r = read(file.name, file.bytes);
    ASSERT_EQ(r.palette.colours.size(), file.count) << file.name;
    EXPECT_EQ(vga::rewrite_palette(r.format, file.bytes, r.palette, r.palette.colours), file.bytes)
        << file.name;
    std::vector<Colour> colours = r.palette.colours;
    colours[1] = {40, 81, 243};
    EXPECT_EQ(vga::rewrite_palette(r.format, file.bytes, r.palette, colours), file.changed)
        << file.name;
  }
}

// How a changed number takes the place of the old one in the lines other tools write.
TEST(TbpconvRewrite, ANewNumberKeepsTheLinesColumnsOrItsBlanks) {
  const struct {
    const char* name;
    std::string before;
    Colour now;  // colour 0
    std::string after;
  } cases[] = {
      // Columns (a number has more spaces than it needs): right-aligned in the old room.
      {"a.gpl",
       "GIMP Palette\n252 233  79\tButter 1\n",
       {5, 233, 100},
       "GIMP Palette\n  5 233 100\tButter 1\n"},
      {"b.gpl", "GIMP Palette\n  0   0   0\n", {255, 255, 255}, "GIMP Palette\n255 255 255\n"},
      // A number too wide for its room gets the one space it needs.
      {"c.gpl", "GIMP Palette\n  7 8 9\n", {7, 8, 200}, "GIMP Palette\n  7 8 200\n"},
      // No columns: the numbers change between the blanks that were there.
      {"d.gpl", "GIMP Palette\n1 2 3 name\n", {100, 2, 3}, "GIMP Palette\n100 2 3 name\n"},
      // Tabs are as wide as the reader makes them: kept as they are.
      {"e.gpl", "GIMP Palette\n10\t\t20\t30\tx\n", {5, 20, 255}, "GIMP Palette\n5\t\t20\t255\tx\n"},
      // An alpha column stays as it was, in both text formats.
      {"f.gpl",
       "GIMP Palette\nChannels: RGBA\n1 2 3 128 name\n",
       {1, 99, 3},
       "GIMP Palette\nChannels: RGBA\n1 99 3 128 name\n"},
      {"g.pal",
       "JASC-PAL\r\n0100\r\n1\r\n1 2 3 255\r\n",
       {9, 2, 3},
       "JASC-PAL\r\n0100\r\n1\r\n9 2 3 255\r\n"},
      // A byte order mark before the first line.
      {"h.hex",
       "\xEF\xBB\xBF"
       "0a0b0c\n",
       {0xFF, 11, 12},
       "\xEF\xBB\xBF"
       "ff0b0c\n"},
  };
  for (const auto& c : cases) {
    const Read r = read(c.name, c.before);
    std::vector<Colour> colours = r.palette.colours;
    colours[0] = c.now;
    EXPECT_EQ(vga::rewrite_palette(r.format, c.before, r.palette, colours), c.after) << c.name;
  }
}

// A format whose reader tells no places is written whole: the kit's own 768 bytes.
TEST(TbpconvRewrite, AFormatWithoutPlacesIsWrittenWhole) {
  std::string planar(768, '\0');
  std::ostringstream messages;
  const vga::Palette palette = *vga::read_tbp(planar, vga::Source("k.tbp", messages));
  std::vector<Colour> colours = palette.colours;
  colours[2] = {1, 2, 3};
  std::string want = planar;
  want[2] = 1;
  want[256 + 2] = 2;
  want[512 + 2] = 3;
  EXPECT_EQ(vga::rewrite_palette(Format::tbp, planar, palette, colours), want);
}

TEST(TbpconvRewrite, OtherToolsFilesAreToldByTheirFirstBytesAndNames) {
  const std::string zeros(768, '\0');
  const struct {
    const char* name;
    std::string head;
    std::optional<Format> format;
  } cases[] = {
      {"a.gpl", "GIMP Palette\n0 0 0\n", Format::gpl},
      {"any.name", "\xEF\xBB\xBFJASC-PAL\r\n", Format::pal},
      {"w.pal", "RIFF\x10\0\0\0PAL data"s, Format::riff},
      {"w.pal", "RIFF\x10\0\0\0WAVEdata"s, std::nullopt},
      {"dp.lbm", "FORM\0\0\0\x04ILBM"s, Format::lbm},
      {"t.act", zeros, Format::act},
      {"T.ACT", zeros, Format::act},
      {"t.bin", zeros, std::nullopt},
      {"l.hex", "\n#ff0000\n", Format::hex},
      {"l.TXT", "ff0000\r\n", Format::hex},
      {"notes.txt", "ff0000 is red\n", std::nullopt},
      {"l.gpl", "ff0000\n", std::nullopt},
      // A .gpl name without the signature is the kit's own file, as it always was.
      {"k.gpl", zeros, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vga::other_palette_format(c.name, c.head), c.format) << c.name;
  }
}

}  // namespace
