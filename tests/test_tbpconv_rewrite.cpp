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
    EXPECT_EQ(*vga::rewrite_palette(r.format, file.bytes, r.palette, r.palette.colours), file.bytes)
        << file.name;
    std::vector<Colour> colours = r.palette.colours;
    colours[1] = {40, 81, 243};
    EXPECT_EQ(*vga::rewrite_palette(r.format, file.bytes, r.palette, colours), file.changed)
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
    EXPECT_EQ(*vga::rewrite_palette(r.format, c.before, r.palette, colours), c.after) << c.name;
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
  EXPECT_EQ(*vga::rewrite_palette(Format::tbp, planar, palette, colours), want);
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
      // Paint.NET's .txt by its first colour line; a hex list's comes first in the table.
      {"p.txt", ";paint.net Palette File\r\nFF112233\r\n", Format::paintnet},
      {"p.hex", ";paint.net Palette File\r\nFF112233\r\n", std::nullopt},
      // Adobe's swatches by their signature under any name; an Aseprite sprite's two bytes of
      // magic at byte 4 only under its own names, and a zip only as a .kpl.
      {"s.ase", "ASEF\0\x01\0\0"s, Format::ase},
      {"swatches", "ASEF\0\x01\0\0"s, Format::ase},
      {"s.ase", "\x80\0\0\0\xE0\xA5\x01\0"s, Format::aseprite},
      {"s.ASEPRITE", "\x80\0\0\0\xE0\xA5\x01\0"s, Format::aseprite},
      {"s.tbp", "\x80\0\0\0\xE0\xA5\x01\0"s, std::nullopt},
      {"k.kpl", "PK\x03\x04"s, Format::kpl},
      {"k.zip", "PK\x03\x04"s, std::nullopt},
      {"p.aco", "\0\x01\0\x02"s, Format::aco},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vga::other_palette_format(c.name, c.head), c.format) << c.name;
  }
}

// SAVE writes what the table says a name's extension is, and the loaded file's own format where
// the editor takes that under the name: RIFF for a .pal, Paint.NET's for a .txt. The formats
// the kit only reads, and names of none, are not SAVE's.
TEST(TbpconvRewrite, SaveWritesTheFormatTheNameAndTheLoadedFileSay) {
  const struct {
    const char* name;
    std::optional<Format> loaded;
    std::optional<Format> saved;
  } cases[] = {
      {"a.pal", std::nullopt, Format::pal},
      {"a.pal", Format::riff, Format::riff},
      {"a.pal", Format::gpl, Format::pal},
      {"a.TXT", std::nullopt, Format::hex},
      {"a.txt", Format::paintnet, Format::paintnet},
      {"a.hex", Format::paintnet, Format::hex},
      {"a.ase", std::nullopt, Format::ase},
      {"a.ase", Format::aseprite, Format::ase},
      {"a.aseprite", Format::aseprite, std::nullopt},
      {"a.aco", std::nullopt, Format::aco},
      {"a.kpl", std::nullopt, Format::kpl},
      {"a.lbm", Format::lbm, Format::lbm},
      {"a.iff", std::nullopt, Format::lbm},
      {"a.png", std::nullopt, std::nullopt},
      {"a", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vga::saved_format(c.name, c.loaded), c.saved) << c.name;
  }
  EXPECT_EQ(vga::listed_patterns(), (std::vector<std::string>{"*.gpl", "*.pal", "*.lbm"}));
}

}  // namespace
