// Deluxe Paint's IFF pictures and GIF pictures as --picture reads them, and the cycling ranges
// their files keep: fixtures built byte by byte, ByteRun1 worked out by hand, netpbm's
// ilbmtoppm as a second reader of the ILBMs, and GrafX2's GIF extension in its own bytes.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/cycle_range.h"
#include "formats/gif_picture.h"
#include "formats/lbm.h"
#include "formats/picture.h"
#include "pictures/cycling.h"
#include "pictures/picture_show.h"
#include "tests/kit_test.h"
#include "tests/tbpconv_test_util.h"

namespace {

using namespace std::string_literals;
using Indexes = std::vector<std::uint8_t>;

std::string be(unsigned value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i) & 0xFF);
  return out;
}

std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += char(v);
  return out;
}

std::string chunk(const std::string& id, const std::string& data) {
  return id + be(unsigned(data.size()), 4) + data + (data.size() % 2 != 0 ? "\0"s : ""s);
}

std::string form(const std::string& kind, const std::string& chunks) {
  return "FORM" + be(unsigned(4 + chunks.size()), 4) + kind + chunks;
}

// BMHD: width, height, x, y, planes, masking, compression, pad, transparent colour, aspect x
// and y, page width and height.
std::string bmhd(int width, int height, int planes, int compression, int masking = 0) {
  return chunk("BMHD", be(unsigned(width), 2) + be(unsigned(height), 2) + be(0, 4) +
                           bytes_of({planes, masking, compression, 0}) + be(0, 2) +
                           bytes_of({1, 1}) + be(unsigned(width), 2) + be(unsigned(height), 2));
}

// Eight colours, distinct in every channel, for ilbmtoppm to tell the indexes by.
std::string cmap_of(int count) {
  std::string colours;
  for (int i = 0; i < count; ++i) colours += bytes_of({i * 30 % 256, 255 - i * 29 % 256, i * 7});
  return chunk("CMAP", colours);
}

// The 4 x 2 picture 0 1 2 3 / 4 5 6 7 in 3 planes, each plane's row one word (2 bytes).
// Plane 0 holds bit 0 of each pixel: row 0 is 0 1 0 1 -> 0101 0000 = 50h; row 1 the same.
// Plane 1: 0 0 1 1 -> 30h in both rows. Plane 2: row 0 is 00h, row 1 is 1111 0000 = F0h.
const Indexes kEight = {0, 1, 2, 3, 4, 5, 6, 7};
const std::string kPlanesRow0 = bytes_of({0x50, 0, 0x30, 0, 0x00, 0});
const std::string kPlanesRow1 = bytes_of({0x50, 0, 0x30, 0, 0xF0, 0});
// ByteRun1, a plane's row at a time: 50 00 as two literal bytes (count 1: 01 50 00), 00 00 as a
// run of two (count -1: FF 00), F0 00 as literals (01 F0 00).
const std::string kPacked = bytes_of({0x01, 0x50, 0x00, 0x01, 0x30, 0x00, 0xFF, 0x00,  //
                                      0x01, 0x50, 0x00, 0x01, 0x30, 0x00, 0x01, 0xF0, 0x00});

std::string ilbm_4x2(int compression, const std::string& body, int masking = 0) {
  return form("ILBM", bmhd(4, 2, 3, compression, masking) + cmap_of(8) + chunk("BODY", body));
}

// A PBM of 5 x 2, rows padded to 6 bytes. Row 0 packed: FD 07 is a run of 1 - (-3) = 4 sevens,
// 80 is nothing, 01 09 00 two literals (9 and the pad). Row 1: 05 and six literals 1..6.
const std::string kPbmBody = bytes_of({0xFD, 0x07, 0x80, 0x01, 0x09, 0x00, 0x05, 1, 2, 3, 4, 5, 6});
const Indexes kPbmPixels = {7, 7, 7, 7, 9, 1, 2, 3, 4, 5};

// A 20 x 1 ILBM of 2 planes: two words a plane's row, uncompressed. Plane 0 is AAAAh FFFFh:
// pixels 0..15 alternate 1 0, 16..19 are 1; plane 1 is FF00h F000h: 0..7 and 16..19 get 2.
const std::string kWide =
    form("ILBM", bmhd(20, 1, 2, 0) + cmap_of(4) +
                     chunk("BODY", bytes_of({0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0x00, 0xF0, 0x00})));
const Indexes kWidePixels = {3, 2, 3, 2, 3, 2, 3, 2, 1, 0, 1, 0, 1, 0, 1, 0, 3, 3, 3, 3};

struct ReadCase {
  const char* what;
  std::string bytes;
  int width, height;
  Indexes pixels;
};

std::vector<ReadCase> read_cases() {
  return {
      {"ILBM, ByteRun1", ilbm_4x2(1, kPacked), 4, 2, kEight},
      {"ILBM, uncompressed", ilbm_4x2(0, kPlanesRow0 + kPlanesRow1), 4, 2, kEight},
      // A mask plane after the three of each row (masking 1), passed over: FF FF is a run of
      // two FFh bytes, the mask's first row, FF 00 a run of two 00h, its second.
      {"ILBM with a mask plane",
       ilbm_4x2(1, kPacked.substr(0, 8) + "\xFF\xFF"s + kPacked.substr(8) + "\xFF\x00"s, 1), 4, 2,
       kEight},
      {"ILBM with a transparent colour (masking 2)", ilbm_4x2(1, kPacked, 2), 4, 2, kEight},
      {"ILBM of 20 pixels a row", kWide, 20, 1, kWidePixels},
      {"PBM, ByteRun1", form("PBM ", bmhd(5, 2, 8, 1) + chunk("BODY", kPbmBody)), 5, 2, kPbmPixels},
      {"PBM, uncompressed",
       form("PBM ",
            bmhd(5, 2, 8, 0) + chunk("BODY", bytes_of({7, 7, 7, 7, 9, 0, 1, 2, 3, 4, 5, 6}))),
       5, 2, kPbmPixels},
      {"PBM of even width",
       form("PBM ",
            bmhd(4, 2, 8, 0) + cmap_of(8) + chunk("BODY", bytes_of({0, 1, 2, 3, 4, 5, 6, 7}))),
       4, 2, kEight},
      // Chunks the reader does not know, one of odd length and its pad byte, come first.
      {"ILBM with other chunks",
       form("ILBM", chunk("ANNO", "odd") + bmhd(4, 2, 3, 1) + chunk("CAMG", be(0x80, 4)) +
                        cmap_of(8) + chunk("BODY", kPacked)),
       4, 2, kEight},
  };
}

TEST(Lbm, ReadsIlbmAndPbmPictures) {
  for (const ReadCase& c : read_cases()) {
    const auto picture = vga::picture_from_bytes(c.bytes);
    ASSERT_TRUE(picture) << c.what << ": " << picture.failure().reason;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, c.height) << c.what;
    EXPECT_EQ(picture->pixels, c.pixels) << c.what;
    EXPECT_TRUE(picture->ranges.empty()) << c.what;
  }
}

// The numbers of a plain PPM (P3) after its header, or none.
std::vector<int> ppm_values(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  std::vector<int> values;
  for (int v = 0; magic == "P3" && in >> v;) values.push_back(v);
  return values;
}

// netpbm's reader of the same files: each pixel in the CMAP's colour of the index read. (It
// reads the rows of a PBM of odd width without the pad byte that DPaint and FFmpeg put after
// them, so only even widths are asked of it.)
TEST(Lbm, IlbmtoppmReadsTheSameIndexes) {
  if (std::system("command -v ilbmtoppm >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ilbmtoppm (Debian's netpbm) is not installed";
  }
  kit_test::ScratchDir dir;
  for (const ReadCase& c : read_cases()) {
    if (c.width % 2 != 0) continue;
    dir.write("in.iff", c.bytes);
    ASSERT_EQ(std::system("ilbmtoppm -plain in.iff > out.ppm 2>/dev/null"), 0) << c.what;
    std::vector<int> expected;
    for (const std::uint8_t index : c.pixels) {
      expected.insert(expected.end(), {index * 30 % 256, 255 - index * 29 % 256, index * 7});
    }
    EXPECT_EQ(ppm_values(dir.read("out.ppm")), expected) << c.what;
  }
}

TEST(Lbm, RefusesWhatItCannotShowInWords) {
  const std::string cmap = cmap_of(8), body = chunk("BODY", kPacked);
  const std::pair<const char*, std::string> cases[] = {
      {"a damaged ILBM (its BODY chunk runs past the end of the file)",
       ilbm_4x2(1, kPacked).substr(0, 90)},
      {"it is 16385 x 1 pixels; at most 16384 x 16384 can be shown",
       form("ILBM", bmhd(16385, 1, 1, 0) + chunk("BODY", std::string(130, '\0')))},
      {"an ILBM of compression 2; it needs none (0) or ByteRun1 (1)",
       form("ILBM", bmhd(4, 2, 3, 2) + body)},
      {"a damaged ILBM (the picture's rows run past its BODY)",
       form("ILBM", bmhd(4, 2, 3, 1) + chunk("BODY", kPacked.substr(0, 12)))},
      {"a damaged ILBM (the picture's rows run past its BODY)",
       form("ILBM", bmhd(4, 2, 3, 0) + chunk("BODY", kPlanesRow0))},
      // 03 is four literals: two more than a plane's row of 2 bytes holds.
      {"a damaged ILBM (a run of its BODY crosses the end of a row)",
       form("ILBM", bmhd(4, 2, 3, 1) + chunk("BODY", bytes_of({3, 1, 2, 3, 4})))},
      // FD is a run of four.
      {"a damaged PBM (a run of its BODY crosses the end of a row)",
       form("PBM ", bmhd(2, 1, 8, 1) + chunk("BODY", bytes_of({0xFD, 1})))},
      {"an ILBM of 0 planes; it needs 1 to 8 planes, 256 colours at most",
       form("ILBM", bmhd(4, 2, 0, 1) + body)},
      {"an ILBM of 9 planes; it needs 1 to 8 planes, 256 colours at most",
       form("ILBM", bmhd(4, 2, 9, 1) + body)},
      {"a PBM of 4 planes; it needs 8 planes, 256 colours at most",
       form("PBM ", bmhd(4, 2, 4, 1) + body)},
      {"a PBM of 1 plane; it needs 8 planes, 256 colours at most",
       form("PBM ", bmhd(4, 2, 1, 1) + body)},
      {"it is an RGB picture; it needs an indexed picture", form("ILBM", bmhd(4, 2, 24, 1) + body)},
      {"it is a HAM picture (the Amiga's hold-and-modify); it needs an indexed picture",
       form("ILBM", bmhd(4, 2, 6, 1) + chunk("CAMG", be(0x800, 4)) + body)},
      {"an ILBM picture with no pixels", form("ILBM", bmhd(0, 2, 3, 1) + body)},
      {"a damaged ILBM (no BMHD, the picture's size)", form("ILBM", cmap + body)},
      {"a damaged ILBM (no BODY, the picture's pixels)", form("ILBM", bmhd(4, 2, 3, 1) + cmap)},
      {"a damaged ILBM (its BMHD is 4 bytes, not 20)", form("ILBM", chunk("BMHD", "abcd") + body)},
      {"a damaged ILBM (its BMHD is 1 byte, not 20)", form("ILBM", chunk("BMHD", "a") + body)},
      {"an IFF FORM of kind \"ANIM\"; it needs an ILBM or PBM picture",
       form("ANIM", chunk("FORM", ""))},
  };
  kit_test::ScratchDir dir;
  for (const auto& [reason, bytes] : cases) {
    dir.write("pic.lbm", bytes);
    const auto picture = vga::read_picture("pic.lbm");
    ASSERT_FALSE(picture) << reason;
    EXPECT_EQ(picture.failure().file, "pic.lbm");
    const std::string& got = picture.failure().reason;
    EXPECT_EQ(got.substr(0, std::string(reason).size()), reason);
  }
}

TEST(CycleRanges, RatesOnTheFilesScales) {
  // The ILBM's "16384 = 60 steps/second", and DPaint's slowest named rates.
  EXPECT_EQ(vga::steps_per_second_of_crng_rate(16384), 60.0);
  EXPECT_EQ(vga::steps_per_second_of_crng_rate(8192), 30.0);
  EXPECT_EQ(vga::steps_per_second_of_crng_rate(0), 0.0);
  EXPECT_EQ(vga::crng_rate_of_steps_per_second(60), 16384);
  EXPECT_EQ(vga::crng_rate_of_steps_per_second(1), 273);  // 16384 / 60 = 273.07
  EXPECT_EQ(vga::crng_rate_of_steps_per_second(1000), 65535);
  // GrafX2 offers speeds 1..64 and keeps a speed s in its files as the rate 78 s:
  // 78 * 60 / 16384 = 0.28564453125 steps a second a speed. (Its own cycling runs a range at
  // s * 0.2856 steps a second, the same to four places.)
  const std::pair<int, double> grafx2[] = {
      {1, 0.28564453125}, {2, 0.5712890625}, {32, 9.140625}, {64, 18.28125}};
  for (const auto& [speed, steps] : grafx2) {
    EXPECT_EQ(vga::steps_per_second_of_crng_rate(78 * speed), steps) << speed;
  }
}

std::string crng(int rate, int flags, int low, int high) {
  return chunk("CRNG",
               be(0, 2) + be(unsigned(rate), 2) + be(unsigned(flags), 2) + bytes_of({low, high}));
}

std::string ccrt(int direction, int low, int high, unsigned seconds, unsigned microseconds) {
  return chunk("CCRT", be(unsigned(direction) & 0xFFFF, 2) + bytes_of({low, high}) +
                           be(seconds, 4) + be(microseconds, 4) + be(0, 2));
}

// DRNG: min, max, rate, flags, the counts of true-colour and register cells, then the cells.
std::string drng(int min, int max, int rate, int flags, const std::string& true_cells,
                 const std::vector<std::pair<int, int>>& register_cells) {
  std::string data = bytes_of({min, max}) + be(unsigned(rate), 2) + be(unsigned(flags), 2) +
                     bytes_of({int(true_cells.size() / 4), int(register_cells.size())}) +
                     true_cells;
  for (const auto& [cell, index] : register_cells) data += bytes_of({cell, index});
  return chunk("DRNG", data);
}

TEST(CycleRanges, IlbmKeepsItsCrngCcrtAndContiguousDrng) {
  using vga::CycleRange;
  struct Case {
    const char* what;
    std::string chunks;
    std::vector<CycleRange> ranges;
  };
  const std::vector<Case> cases = {
      {"CRNG at 60 steps, on", crng(16384, 1, 32, 47), {{32, 47, 60.0, false, true}}},
      {"CRNG reversed", crng(8192, 3, 1, 3), {{1, 3, 30.0, true, true}}},
      {"CRNG not active", crng(8192, 0, 1, 3), {{1, 3, 30.0, false, false}}},
      {"CRNG of no rate", crng(0, 1, 1, 3), {{1, 3, 0.0, false, false}}},
      {"CRNG at DPaint's no-rate 36", crng(36, 1, 1, 3), {{1, 3, 36 * 60.0 / 16384, false, false}}},
      // DPaint writes unused ranges as 0..0: nothing to turn, not kept; nor a low above high.
      {"empty CRNG", crng(2730, 0, 0, 0) + crng(2730, 1, 9, 9) + crng(2730, 1, 9, 8), {}},
      {"the same CRNG twice",
       crng(16384, 1, 4, 8) + crng(16384, 1, 4, 8),
       {{4, 8, 60.0, false, true}}},
      // A quarter of a second between steps: 4 steps a second; -1 the other way.
      {"CCRT backwards", ccrt(-1, 16, 31, 0, 250000), {{16, 31, 4.0, true, true}}},
      {"CCRT forward, 2 s a step", ccrt(1, 16, 31, 2, 0), {{16, 31, 0.5, false, true}}},
      {"CCRT still", ccrt(0, 16, 31, 0, 250000), {{16, 31, 4.0, false, false}}},
      // Cells 0..3 holding registers 10..13, given out of order: a range 10..13.
      {"DRNG of climbing registers",
       drng(0, 3, 16384, 1, "", {{2, 12}, {0, 10}, {1, 11}, {3, 13}}),
       {{10, 13, 60.0, false, true}}},
      {"DRNG of falling registers",
       drng(4, 6, 8192, 1, "", {{4, 22}, {5, 21}, {6, 20}}),
       {{20, 22, 30.0, true, true}}},
      {"DRNG with a true colour",
       drng(0, 2, 8192, 1, bytes_of({1, 255, 0, 0}), {{0, 1}, {2, 3}}),
       {}},
      {"DRNG with a gap", drng(0, 2, 8192, 1, "", {{0, 1}, {2, 3}}), {}},
      {"DRNG of scattered registers", drng(0, 2, 8192, 1, "", {{0, 1}, {1, 3}, {2, 8}}), {}},
      {"DRNG cut short", chunk("DRNG", bytes_of({0, 3, 0x40, 0, 0, 1, 0, 4, 0, 10})), {}},
  };
  for (const Case& c : cases) {
    const auto picture =
        vga::picture_from_bytes(form("ILBM", bmhd(4, 2, 3, 1) + c.chunks + chunk("BODY", kPacked)));
    ASSERT_TRUE(picture) << c.what << ": " << picture.failure().reason;
    EXPECT_EQ(picture->ranges, c.ranges) << c.what;
  }
  // Seventeen ranges: the first sixteen kept.
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += crng(273 * (i + 1), 1, i, 200);
  const auto many =
      vga::picture_from_bytes(form("PBM ", bmhd(5, 2, 8, 1) + seventeen + chunk("BODY", kPbmBody)));
  ASSERT_TRUE(many) << many.failure().reason;
  ASSERT_EQ(many->ranges.size(), 16u);
  EXPECT_EQ(many->ranges.back().first, 15);
}

// A GIF of 2 x 2 pixels 0 1 / 2 3 on a screen of `width` x `height` with 4 colours, the image
// at `left`, `top`, `extensions` before it. Its LZW data worked by hand, codes of 3 bits from
// the clear code: 4 (clear), 0, 1, 2 -- after which the table's next code is 8 and codes take
// 4 bits -- 3, 5 (end). Low bits first: 100 000 01|0 010 0011 |0101 -> 44h 34h 05h.
std::string gif_2x2(const std::string& extensions = "", int width = 2, int height = 2, int left = 0,
                    int top = 0, int background = 0) {
  std::string gif = "GIF89a";
  gif += char(width) + "\0"s + char(height) + "\0"s;
  gif += bytes_of({0x81, background, 0});  // a global table of 4 colours
  gif += bytes_of({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  gif += extensions;
  gif += "\x2C"s + char(left) + "\0"s + char(top) + "\0"s + bytes_of({2, 0, 2, 0, 0});
  gif += bytes_of({2, 3, 0x44, 0x34, 0x05, 0});
  return gif + "\x3B";
}

// GrafX2's extension: its name, then one sub-block of rate, flags, first, last a range.
std::string grafx2_extension(const std::vector<std::array<int, 4>>& ranges) {
  std::string block;
  for (const auto& [rate, flags, first, last] : ranges) {
    block += be(unsigned(rate), 2) + be(unsigned(flags), 2) + bytes_of({first, last});
  }
  return "\x21\xFF\x0B"s + "CRNG\0\0\0\0"s + "1.0" + char(block.size()) + block + "\0"s;
}

// A comment, the extensions, the image, then the image again (its descriptor and data are the
// 16 bytes after the colour table).
std::string among_others(const std::string& extensions) {
  std::string gif = gif_2x2("\x21\xFE\x02hi\x00"s + extensions);
  return gif.insert(gif.size() - 1, gif_2x2().substr(25, 16));
}

// The ranges of a PBM as the converter reads and writes them: sixteen at most, each one past
// them told once; a CCRT step of 1 us (a million steps a second) and one of 1000 s (0.001)
// kept as they are in memory, and told where an ILBM's CRNG cannot say them. The fastest CRNG
// rate, 65535, and the slowest DPaint cycles, 37, are kept and told nothing.
std::string pbm_of_twenty_ranges() {
  std::string ranges =
      ccrt(1, 1, 5, 0, 1) + ccrt(1, 6, 9, 1000, 0) + crng(65535, 1, 10, 11) + crng(37, 1, 12, 13);
  for (int i = 0; i < 16; ++i) ranges += crng(16384, 1, 20 + i, 30 + i);
  // Told again: a range kept (as a DRNG) and one dropped.
  ranges += drng(0, 1, 65535, 1, "", {{0, 10}, {1, 11}}) + crng(16384, 1, 32, 42);
  return form("PBM ", bmhd(5, 2, 8, 1) + cmap_of(8) + ranges + chunk("BODY", kPbmBody));
}

TEST(CycleRanges, RangesAFileCannotKeepAreToldOnce) {
  const auto picture = vga::picture_from_bytes(pbm_of_twenty_ranges());
  ASSERT_TRUE(picture) << picture.failure().reason;
  EXPECT_EQ(picture->ranges.size(), 16u);
  const std::vector<std::string> dropped = {
      "range 17 (entries 32-42) dropped: at most 16 are read",
      "range 18 (entries 33-43) dropped: at most 16 are read",
      "range 19 (entries 34-44) dropped: at most 16 are read",
      "range 20 (entries 35-45) dropped: at most 16 are read",
  };
  EXPECT_EQ(picture->warnings, dropped);
  const auto palette = vga::read_lbm_palette(pbm_of_twenty_ranges());
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->warnings, dropped);
  // The ILBM's rate of 65535 is 65535 * 60 / 16384 = 239.996 steps a second, 37 is 0.1355;
  // GrafX2's rate of 1 in a GIF is 60 / 16384 = 0.003662.
  EXPECT_EQ(vga::lbm_range_changes(picture->ranges),
            (std::vector<std::string>{
                "range 1 (entries 1-5) written at 240 steps a second, the fastest an ILBM keeps, "
                "not 1000000",
                "range 2 (entries 6-9) will read as off: 0.001 steps a second is slower than an "
                "ILBM keeps (0.1355 at the least)"}));
  std::vector<vga::CycleRange> seventeen(17, {1, 3, 2.0, false, true});
  seventeen[0].steps_per_second = 500;
  seventeen[1].steps_per_second = 0.001;
  seventeen[2].steps_per_second = 0.002;       // the GIF's rate 1: kept
  seventeen[3] = {4, 8, 0.001, false, false};  // off already
  seventeen[16] = {200, 210, 2.0, true, true};
  EXPECT_EQ(vga::gif_range_changes(seventeen),
            (std::vector<std::string>{
                "range 1 (entries 1-3) written at 240 steps a second, the fastest a GIF keeps, "
                "not 500",
                "range 2 (entries 1-3) will read as off: 0.001 steps a second is slower than a "
                "GIF keeps (0.003662 at the least)",
                "range 17 (entries 200-210) dropped: a GIF keeps 16"}));
  // GrafX2's extension of eighteen ranges: the last two told.
  std::vector<std::array<int, 4>> grafx2;
  for (int i = 0; i < 18; ++i) grafx2.push_back({780, 1, i, 100});
  const auto gif = vga::picture_from_bytes(gif_2x2(grafx2_extension(grafx2)));
  ASSERT_TRUE(gif) << gif.failure().reason;
  EXPECT_EQ(gif->ranges.size(), 16u);
  EXPECT_EQ(gif->warnings,
            (std::vector<std::string>{"range 17 (entries 16-100) dropped: at most 16 are read",
                                      "range 18 (entries 17-100) dropped: at most 16 are read"}));
}

// A file of hundreds of thousands of ranges is told in 17 sentences: the first 16 dropped, then
// the rest at once.
TEST(CycleRanges, ManyDroppedRangesAreToldInSeventeenSentences) {
  std::string ranges;
  for (int low = 0; low < 200; ++low) {
    for (int high = low + 1; high < low + 40; ++high) ranges += crng(16384, 1, low, high);
  }
  const auto picture =
      vga::picture_from_bytes(form("PBM ", bmhd(5, 2, 8, 1) + ranges + chunk("BODY", kPbmBody)));
  ASSERT_TRUE(picture) << picture.failure().reason;
  ASSERT_EQ(picture->warnings.size(), 17u);
  EXPECT_EQ(picture->warnings[15], "range 32 (entries 0-32) dropped: at most 16 are read");
  EXPECT_EQ(picture->warnings[16], "more ranges after those dropped as well");
}

TEST(Gif, ReadsTheFirstImageAndGrafx2sRanges) {
  const std::string speeds =
      grafx2_extension({{78 * 64, 1, 1, 3}, {78, 3, 32, 47}, {156, 0, 5, 5}});
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;
    Indexes pixels;
    std::vector<vga::CycleRange> ranges;
  };
  const Case cases[] = {
      {"plain", gif_2x2(), 2, 2, {0, 1, 2, 3}, {}},
      {"GrafX2's ranges",
       gif_2x2(speeds),
       2,
       2,
       {0, 1, 2, 3},
       {{1, 3, 18.28125, false, true}, {32, 47, 0.28564453125, true, true}}},
      // A comment before and a second image after are passed over.
      {"among other blocks",
       among_others(speeds),
       2,
       2,
       {0, 1, 2, 3},
       {{1, 3, 18.28125, false, true}, {32, 47, 0.28564453125, true, true}}},
      {"on a larger screen", gif_2x2("", 3, 3, 1, 1, 2), 3, 3, {2, 2, 2, 2, 0, 1, 2, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    const auto picture = vga::picture_from_bytes(c.bytes);
    ASSERT_TRUE(picture) << c.what << ": " << picture.failure().reason;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, c.height) << c.what;
    EXPECT_EQ(picture->pixels, c.pixels) << c.what;
    EXPECT_EQ(picture->ranges, c.ranges) << c.what;
  }
}

// One range alone in GrafX2's extension, its sub-block six bytes, is read and cycles: entries
// 1..3 at the CRNG rate 16384, 60 steps a second, forward.
TEST(Gif, AnExtensionOfOneRangeCyclesThatRange) {
  for (const auto& [flags, reverse] : {std::pair{1, false}, std::pair{3, true}}) {
    const std::string bytes = gif_2x2(grafx2_extension({{16384, flags, 1, 3}}));
    ASSERT_EQ(bytes[25 + 14], '\x06');  // the one sub-block: six bytes
    const auto picture = vga::picture_from_bytes(bytes);
    ASSERT_TRUE(picture) << picture.failure().reason;
    ASSERT_EQ(picture->ranges, (std::vector<vga::CycleRange>{{1, 3, 60.0, reverse, true}}));
    // Shown a step in (1/60 s), entry 1 + (j + 1) mod 3 in 1 + j's colour forward: entries 1, 2,
    // 3 show the colours of 3, 1, 2; in reverse 2, 3, 1. Entry 0 is outside the range.
    vga::PictureShow show(std::make_shared<const vga::Picture>(*picture));
    EXPECT_EQ(show.moving_ranges(), 1);
    vga::ColourTable dac{};
    for (std::uint8_t i = 0; i < 4; ++i) dac[i] = {std::uint8_t(10 + i), 0, 0};
    show.update(dac, 1, 16'666'667);
    const std::vector<int> want =
        reverse ? std::vector<int>{10, 12, 13, 11} : std::vector<int>{10, 13, 11, 12};
    std::vector<int> shown;
    for (std::size_t i = 0; i < 4; ++i) shown.push_back(show.colours()[i].red);
    EXPECT_EQ(shown, want) << reverse;
    EXPECT_EQ(show.next_change_ns(16'666'667), 33'333'334);  // 2/60 s, to the ns above
  }
}

int append_to_string(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(bytes), std::size_t(size));
  return size;
}

// giflib's writer of an interlaced 3 x 11 picture, pixel (x, y) index 3 y + x: the rows given
// in the order of the four passes (0, 8; 4; 2, 6, 10; 1, 3, 5, 7, 9), as an interlaced GIF
// keeps them.
std::string interlaced_gif() {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, append_to_string, &error);
  ColorMapObject* colours = GifMakeMapObject(64, nullptr);
  EGifPutScreenDesc(gif, 3, 11, 6, 0, colours);
  EGifPutImageDesc(gif, 0, 0, 3, 11, true, nullptr);
  for (const int y : {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}) {
    GifPixelType row[3] = {GifPixelType(3 * y), GifPixelType(3 * y + 1), GifPixelType(3 * y + 2)};
    EGifPutLine(gif, row, 3);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(colours);
  return bytes;
}

TEST(Gif, ReadsAnInterlacedPictureInItsRows) {
  const auto picture = vga::picture_from_bytes(interlaced_gif());
  ASSERT_TRUE(picture) << picture.failure().reason;
  Indexes expected;
  for (int i = 0; i < 33; ++i) expected.push_back(std::uint8_t(i));
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 11);
  EXPECT_EQ(picture->pixels, expected);
}

TEST(Gif, RefusesWhatItCannotShow) {
  std::string wide = gif_2x2();
  wide[6] = char(0x01), wide[7] = char(0x40);  // a screen 16385 pixels wide
  const std::string header = gif_2x2().substr(0, 25);
  std::string flat = gif_2x2();
  flat[32] = '\0';  // the image's height

  const std::pair<const char*, std::string> cases[] = {
      {"it is 16385 x 2 pixels; at most 16384 x 16384 can be shown", wide},
      {"a GIF with no picture in it", header + "\x3B"},
      {"a GIF picture with no pixels", flat},
      {"a damaged GIF (", gif_2x2().substr(0, 37)},
  };
  for (const auto& [reason, bytes] : cases) {
    const auto picture = vga::picture_from_bytes(bytes);
    ASSERT_FALSE(picture) << reason;
    EXPECT_EQ(picture.failure().reason.substr(0, std::string(reason).size()), reason);
  }
}

TEST(Gif, WritesGrafx2sExtensionAfterTheColourTable) {
  const std::vector<vga::CycleRange> ranges = {
      {1, 3, 18.28125, false, true}, {32, 47, 0.28564453125, true, true}, {8, 9, 60, false, false}};
  // 18.28125 steps are the rate 4992 (1380h), 0.2856 the rate 78 (004Eh), 60 the rate 16384.
  const std::string extension =
      grafx2_extension({{0x1380, 1, 1, 3}, {0x4E, 3, 32, 47}, {16384, 0, 8, 9}});
  const std::string plain = gif_2x2();
  const auto written = vga::gif_with_cycle_ranges(plain, ranges);
  ASSERT_TRUE(written) << written.failure().reason;
  EXPECT_EQ(*written, plain.substr(0, 25) + extension + plain.substr(25));
  // Written again over its own: one extension, the new one; a GIF87a becomes GIF89a.
  std::string old = gif_2x2(grafx2_extension({{100, 1, 2, 3}}));
  old.replace(3, 3, "87a");
  const auto again = vga::gif_with_cycle_ranges(old, ranges);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *written);
  // No ranges take the extension out.
  EXPECT_EQ(*vga::gif_with_cycle_ranges(*written, {}), plain);
  EXPECT_FALSE(vga::gif_with_cycle_ranges("GIF89a\x02", ranges));
  EXPECT_EQ(vga::grafx2_cycle_block(ranges), extension.substr(15, 18));
}

// The CMAP as a palette, read back from the palette writer by ilbmtoppm too.
TEST(Lbm, PaletteWriterAndReader) {
  const std::vector<vga::Rgb8> colours = {{255, 0, 0}, {0, 128, 1}, {7, 8, 9}};
  const std::vector<vga::CycleRange> ranges = {{0, 2, 60, true, true}};
  const std::string written = vga::write_lbm_palette(colours, ranges);
  const std::string expected = form(
      "ILBM", chunk("BMHD", be(320, 2) + be(200, 2) + be(0, 4) + bytes_of({8, 0, 0, 0}) + be(0, 2) +
                                bytes_of({1, 1}) + be(320, 2) + be(200, 2)) +
                  chunk("CMAP", bytes_of({255, 0, 0, 0, 128, 1, 7, 8, 9})) + crng(16384, 3, 0, 2));
  EXPECT_EQ(written, expected);
  const auto read = vga::read_lbm_palette(written);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->colours, colours);
  EXPECT_EQ(read->ranges, ranges);
  if (std::system("command -v ilbmtoppm >/dev/null 2>&1") != 0) return;
  kit_test::ScratchDir dir;
  dir.write("p.lbm", written);
  ASSERT_EQ(std::system("ilbmtoppm -plain p.lbm > p.ppm 2>/dev/null"), 0);
  EXPECT_EQ(ppm_values(dir.read("p.ppm")), (std::vector<int>{255, 0, 0, 0, 128, 1, 7, 8, 9}));
}

}  // namespace

namespace {

// tbpconv from an ILBM to an ILBM tells each range it cannot keep as the file had it: those
// past sixteen as it reads them (naming IN), the rates a CRNG cannot say as it writes (naming
// OUT), each once; what it wrote reads back as it said.
TEST(Lbm, TbpconvTellsTheRangesItChanges) {
  using tbpconv_test::Scratch;
  Scratch dir;
  dir.write("x.lbm", pbm_of_twenty_ranges());
  const auto converted = tbpconv_test::tbpconv_run_apart({"x.lbm", "--to", "lbm", "y.lbm"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err, "");
  EXPECT_EQ(converted.warnings,
            "tbpconv: x.lbm: warning: range 17 (entries 32-42) dropped: at most 16 are read\n"
            "tbpconv: x.lbm: warning: range 18 (entries 33-43) dropped: at most 16 are read\n"
            "tbpconv: x.lbm: warning: range 19 (entries 34-44) dropped: at most 16 are read\n"
            "tbpconv: x.lbm: warning: range 20 (entries 35-45) dropped: at most 16 are read\n"
            "tbpconv: y.lbm: warning: range 1 (entries 1-5) written at 240 steps a second, the "
            "fastest an ILBM keeps, not 1000000\n"
            "tbpconv: y.lbm: warning: range 2 (entries 6-9) will read as off: 0.001 steps a "
            "second is slower than an ILBM keeps (0.1355 at the least)\n");
  const auto back = vga::read_lbm_palette(Scratch::read("y.lbm"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ranges.size(), 16u);
  EXPECT_EQ(back->ranges[0].steps_per_second, 65535 * 60.0 / 16384);
  EXPECT_FALSE(back->ranges[1].on);
  EXPECT_TRUE(back->ranges[3].on);  // the rate 37
  EXPECT_EQ(tbpconv_test::tbpconv_run_apart({"y.lbm", "--to", "lbm", "z.lbm"}).warnings, "");
}

// tbpconv --cycle: the ranges as GrafX2 keeps them, the GIF's own bytes otherwise as they were.
TEST(Gif, TbpconvWritesRangesIntoAGif) {
  using tbpconv_test::Scratch;
  Scratch dir;
  dir.write("in.gif", gif_2x2());
  // 8.5 steps a second is the rate 8.5 * 16384 / 60 = 2321.07 -> 0911h; 2 steps 546 -> 0222h.
  const std::string extension = grafx2_extension({{0x0911, 1, 32, 47}, {0x0222, 3, 64, 79}});
  const std::vector<std::string> args = {"--cycle",         "32-47:8.5", "--cycle",
                                         "64-79:2:reverse", "in.gif",    "out.gif"};
  const auto written = tbpconv_test::tbpconv_run(args);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.err, "");
  EXPECT_EQ(Scratch::read("out.gif"), gif_2x2().substr(0, 25) + extension + gif_2x2().substr(25));
  const std::vector<std::string> none = {"--cycle=none", "out.gif", "back.gif"};
  EXPECT_EQ(tbpconv_test::tbpconv_run(none).status, 0);
  EXPECT_EQ(Scratch::read("back.gif"), gif_2x2());
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--cycle", "47-32:1", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes a FIRST entry below the LAST"},
      {{"--cycle", "1-300:1", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes entries 0..255 in FIRST-LAST"},
      {{"--cycle", "1-3:0", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes a RATE of steps a second above 0"},
      {{"--cycle", "1-3:1x", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes a RATE of steps a second above 0"},
      {{"--cycle", "1-3:250", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes a RATE a GIF can keep: below 240 steps a second"},
      // 0.001 steps a second is the rate 0.27, which rounds to 0: a range that is off.
      {{"--cycle", "1-3:0.001", "in.gif", "x.gif"},
       "tbpconv: option '--cycle' takes a RATE a GIF can keep: at least 0.002 steps a second"},
      {{"--cycle", "1-3:1", "--to", "gpl", "in.gif", "x.gif"},
       "tbpconv: --cycle writes a GIF's ranges; it takes no --from, --to, --first, --do, --colors "
       "or --remap\n"},
  };
  for (const auto& [refused_args, words] : refused) {
    const auto result = tbpconv_test::tbpconv_run(refused_args);
    EXPECT_EQ(result.status, 2) << words;
    EXPECT_EQ(result.err.substr(0, std::string(words).size()), words);
  }
  dir.write("text.gif", "hello");
  const std::vector<std::string> text = {"--cycle", "1-3:1", "text.gif", "x.gif"};
  const auto not_gif = tbpconv_test::tbpconv_run(text);
  EXPECT_EQ(not_gif.status, 1);
  EXPECT_EQ(not_gif.err,
            "tbpconv: text.gif: not a GIF (it does not begin with \"GIF87a\" or "
            "\"GIF89a\"); --cycle writes ranges into a GIF\n");
  EXPECT_EQ(dir.files(), (std::set<std::string>{"back.gif", "in.gif", "out.gif", "text.gif"}));
}

}  // namespace
