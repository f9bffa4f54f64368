// tbpconv with pictures: --colors N makes a palette for a true-colour picture, --remap PALETTE
// writes the picture as an indexed PNG in the palette's colours; and what they refuse.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "colour/colour_space.h"
#include "tests/tbpconv_test_util.h"

namespace {

using tbpconv_test::Outcome;
using tbpconv_test::Scratch;
using tbpconv_test::tbpconv_run;
using Rgb = std::array<std::uint8_t, 3>;

// A PNG of 8-bit RGB (or, with a colour map, indexes) in libpng's simple form.
std::string png_of(int width, int height, const std::vector<std::uint8_t>& pixels,
                   bool indexed = false) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
  image.colormap_entries = indexed ? 256 : 0;
  std::vector<std::uint8_t> colormap(256 * 3, 7);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap.data());
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colormap.data());
  bytes.resize(size);
  return bytes;
}

// An indexed PNG as its file holds it: the PLTE colours and the index of every pixel.
struct IndexedPng {
  bool indexed = false;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indexes;
};

IndexedPng read_indexed(const std::string& path) {
  IndexedPng out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  out.indexed =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i)
    out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  out.indexes.resize(std::size_t(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, &out.indexes[y * width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return out;
}

std::vector<std::uint8_t> pixels_of(const std::vector<Rgb>& colours, std::size_t count,
                                    std::mt19937& random) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb& c = colours[random() % colours.size()];
    rgb.insert(rgb.end(), c.begin(), c.end());
  }
  return rgb;
}

std::vector<Rgb> hex_colours(const std::string& text) {
  std::vector<Rgb> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const unsigned v = unsigned(std::stoul(line, nullptr, 16));
    out.push_back({std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
  }
  return out;
}

const std::vector<Rgb> kFive = {
    {0, 0, 0}, {255, 255, 255}, {200, 30, 40}, {20, 40, 200}, {90, 91, 92}};

TEST(TbpconvPictures, ColorsOfAPictureOfNColoursAreThoseN) {
  Scratch dir;
  std::mt19937 random(3);
  dir.write("five.png", png_of(40, 30, pixels_of(kFive, 40 * 30, random)));
  const auto made = tbpconv_run({"--colors", "5", "five.png", "five.hex"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  std::vector<Rgb> got = hex_colours(dir.read("five.hex")), want = kFive;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // At entry 10 of a .tbp: ten black before them, black after, each colour at six bits.
  const auto at = tbpconv_run({"--colors", "5", "--at", "10", "five.png", "five.tbp"});
  ASSERT_EQ(at.status, 0) << at.err;
  EXPECT_EQ(at.err, "tbpconv: five.png: note: 15 colours; entries 15..255 are black\n");
  const std::string tbp = dir.read("five.tbp");
  ASSERT_EQ(tbp.size(), 768u);
  std::vector<Rgb> entries;
  for (int i = 0; i < 256; ++i) {
    entries.push_back({std::uint8_t(tbp[std::size_t(i)]), std::uint8_t(tbp[std::size_t(256 + i)]),
                       std::uint8_t(tbp[std::size_t(512 + i)])});
  }
  std::vector<Rgb> placed(entries.begin() + 10, entries.begin() + 15);
  for (Rgb& c : want) {
    for (auto& v : c) v = std::uint8_t((v * 126 + 255) / 510);  // the nearest six-bit level
  }
  std::sort(placed.begin(), placed.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(placed, want);
  for (int i = 0; i < 256; ++i) {
    if (i < 10 || i >= 15) {
      EXPECT_EQ(entries[std::size_t(i)], (Rgb{0, 0, 0})) << i;
    }
  }
}

// --colors N --depth 4: an Amiga's palette, each colour on its 4-bit grid (l x 17): 200 is
// 11.76 steps, so 204; 30 is 1.76, so 34; 40, 2.35, 34; 90..92, 5.3..5.4, 85.
TEST(TbpconvPictures, ColorsWithADepthStayOnItsGrid) {
  Scratch dir;
  std::mt19937 random(3);
  dir.write("five.png", png_of(40, 30, pixels_of(kFive, 40 * 30, random)));
  const auto made = tbpconv_run({"--colors", "5", "--depth", "4", "five.png", "five.hex"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::vector<Rgb> got = hex_colours(dir.read("five.hex"));
  std::vector<Rgb> want = {{0, 0, 0}, {255, 255, 255}, {204, 34, 34}, {17, 34, 204}, {85, 85, 85}};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// 256 colours, the most a palette holds: --colors 256 alone, and --colors N --at K with
// N + K = 256, fill the table to its last entry.
TEST(TbpconvPictures, ColorsUpToTheLastEntryAreTaken) {
  Scratch dir;
  // 256 distinct colours, one a pixel: red i, green 255 - i, blue 7 i mod 256.
  std::vector<std::uint8_t> rgb;
  std::vector<Rgb> all;
  for (int i = 0; i < 256; ++i) {
    all.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(7 * i % 256)});
    rgb.insert(rgb.end(), all.back().begin(), all.back().end());
  }
  dir.write("all.png", png_of(16, 16, rgb));
  const auto whole = tbpconv_run({"--colors", "256", "all.png", "all.hex"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  std::vector<Rgb> got = hex_colours(dir.read("all.hex")), want = all;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);  // a picture of N colours or fewer gets exactly its own
  // N + K = 256 at every K that leaves one colour or more: K black entries, then the picture's
  // first N colours' palette, 256 lines in all and no note of black padding.
  for (const int at : {1, 128, 200, 255}) {
    const int colours = 256 - at;
    std::vector<std::uint8_t> some(rgb.begin(), rgb.begin() + 3 * colours);
    dir.write("some.png", png_of(colours, 1, some));
    const auto placed = tbpconv_run(
        {"--colors", std::to_string(colours), "--at", std::to_string(at), "some.png", "some.hex"});
    ASSERT_EQ(placed.status, 0) << at << ": " << placed.err;
    EXPECT_EQ(placed.err, "") << at;
    const std::vector<Rgb> entries = hex_colours(dir.read("some.hex"));
    ASSERT_EQ(entries.size(), 256u) << at;
    for (int i = 0; i < at; ++i) EXPECT_EQ(entries[std::size_t(i)], (Rgb{0, 0, 0})) << i;
    std::vector<Rgb> made(entries.begin() + at, entries.end());
    std::vector<Rgb> own(all.begin(), all.begin() + colours);
    std::sort(made.begin(), made.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(made, own) << at;
    // One past the last entry is refused in words.
    const auto past = tbpconv_run({"--colors", std::to_string(colours + 1), "--at",
                                   std::to_string(at), "some.png", "past.hex"});
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.err.substr(0, past.err.find('\n')),
              "tbpconv: --at " + std::to_string(at) + " leaves room for " +
                  std::to_string(colours) + (colours == 1 ? " colour" : " colours") + ", not " +
                  std::to_string(colours + 1));
  }
  // A picture of more colours than that is cut into 256, into 56 after 200 black, into 1 after
  // 255: a palette of 256 entries each time, the first K black.
  std::vector<std::uint8_t> many;
  for (int i = 0; i < 64 * 64; ++i) {
    many.insert(many.end(),
                {std::uint8_t(i % 64 * 4), std::uint8_t(i / 64 * 4), std::uint8_t(i % 7 * 36)});
  }
  dir.write("many.png", png_of(64, 64, many));
  for (const auto& [colours, at] : {std::pair{256, 0}, std::pair{56, 200}, std::pair{1, 255}}) {
    std::vector<std::string> args = {"--colors", std::to_string(colours)};
    if (at > 0) args.insert(args.end(), {"--at", std::to_string(at)});
    args.insert(args.end(), {"many.png", "many.hex"});
    const auto cut = tbpconv_run(args);
    ASSERT_EQ(cut.status, 0) << colours << ": " << cut.err;
    EXPECT_EQ(cut.err, "") << colours;
    const std::vector<Rgb> entries = hex_colours(dir.read("many.hex"));
    ASSERT_EQ(entries.size(), 256u) << colours;
    for (int i = 0; i < at; ++i) EXPECT_EQ(entries[std::size_t(i)], (Rgb{0, 0, 0})) << i;
  }
  // A .tbp of the 256 needs no black after them, and says nothing of any.
  std::vector<std::uint8_t> fifty_six(rgb.begin(), rgb.begin() + 3 * 56);
  dir.write("56.png", png_of(56, 1, fifty_six));
  const auto tbp = tbpconv_run({"--colors", "56", "--at", "200", "56.png", "56.tbp"});
  ASSERT_EQ(tbp.status, 0) << tbp.err;
  EXPECT_EQ(tbp.err, "");
  EXPECT_EQ(dir.read("56.tbp").size(), 768u);
}

TEST(TbpconvPictures, RemapWritesAnIndexedPngOfThePalettesNearestColours) {
  Scratch dir;
  std::mt19937 random(4);
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 32 * 16 * 3; ++i) rgb.push_back(std::uint8_t(random()));
  dir.write("photo.png", png_of(32, 16, rgb));
  dir.write("five.hex", "000000\nffffff\nc81e28\n1428c8\n5a5b5c\n");
  const auto done = tbpconv_run({"--remap", "five.hex", "photo.png", "out.png"});
  ASSERT_EQ(done.status, 0) << done.err;
  const IndexedPng png = read_indexed("out.png");
  EXPECT_TRUE(png.indexed);
  EXPECT_EQ(png.palette, kFive);
  ASSERT_EQ(png.indexes.size(), 32u * 16);
  for (std::size_t i = 0; i < png.indexes.size(); ++i) {
    const vga::Oklab p = vga::oklab_from_srgb8(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    std::size_t best = 0;
    for (std::size_t e = 1; e < kFive.size(); ++e) {
      const auto lab = [](const Rgb& c) { return vga::oklab_from_srgb8(c[0], c[1], c[2]); };
      if (vga::distance2(p, lab(kFive[e])) < vga::distance2(p, lab(kFive[best]))) best = e;
    }
    ASSERT_EQ(png.indexes[i], best) << "pixel " << i;
  }
  // Dithered it still takes the palette's entries only, and from --entries only.
  const auto dithered = tbpconv_run(
      {"--remap", "five.hex", "--entries", "1-3", "--dither", "diffusion", "photo.png", "d.png"});
  ASSERT_EQ(dithered.status, 0) << dithered.err;
  for (const std::uint8_t i : read_indexed("d.png").indexes) ASSERT_TRUE(i >= 1 && i <= 3);
}

// --colors N --remap-to OUT.png: the palette, and the picture in that palette as it reads it
// back, so a .tbp's six-bit levels and black padding are the PNG's too (its black pixels take
// entry 0, the lowest of the equal blacks).
TEST(TbpconvPictures, RemapToWritesThePictureInTheNewPalette) {
  Scratch dir;
  std::mt19937 random(6);
  const std::vector<std::uint8_t> rgb = pixels_of(kFive, 24 * 8, random);
  dir.write("five.png", png_of(24, 8, rgb));
  const auto six_bit = [](Rgb c) {
    for (auto& v : c) v = std::uint8_t(((v * 126 + 255) / 510 * 255 + 31) / 63);
    return c;
  };
  const struct {
    const char* palette;
    int at;
    bool six;  // the palette's levels as a .tbp keeps them
    std::size_t entries;
  } cases[] = {{"p.hex", 0, false, 5}, {"p.tbp", 3, true, 256}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--colors", "5", "--remap-to", "pic.png"};
    if (c.at > 0) args.insert(args.end(), {"--at", std::to_string(c.at)});
    args.insert(args.end(), {"five.png", c.palette});
    const auto made = tbpconv_run(args);
    ASSERT_EQ(made.status, 0) << made.err;
    const IndexedPng png = read_indexed("pic.png");
    ASSERT_TRUE(png.indexed) << c.palette;
    ASSERT_EQ(png.palette.size(), c.entries) << c.palette;
    ASSERT_EQ(png.indexes.size(), 24u * 8);
    for (std::size_t i = 0; i < png.indexes.size(); ++i) {
      const Rgb own = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
      ASSERT_EQ(png.palette[png.indexes[i]], c.six ? six_bit(own) : own) << c.palette << i;
    }
  }
}

TEST(TbpconvPictures, Refusals) {
  Scratch dir;
  std::mt19937 random(5);
  dir.write("pic.png", png_of(4, 4, pixels_of(kFive, 16, random)));
  dir.write("indexed.png", png_of(4, 4, std::vector<std::uint8_t>(16, 3), true));
  dir.write("p.hex", "000000\nffffff\n");
  dir.write("one.hex", "000000\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;  // the first line of what it says
  } cases[] = {
      {{"--colors", "5", "--remap", "p.hex", "pic.png", "o.gpl"},
       2,
       "--colors makes a palette and --remap a picture; give one of them"},
      {{"--at", "3", "p.hex", "o.gpl"}, 2, "--at goes with --colors N"},
      {{"--dither", "ordered", "p.hex", "o.gpl"},
       2,
       "--entries and --dither go with --remap PALETTE"},
      {{"--remap", "p.hex", "pic.png", "o.gpl"},
       2,
       "--remap writes a PNG picture; give OUT a name ending .png"},
      {{"--colors", "300", "pic.png", "o.gpl"}, 2, "option '--colors' takes a whole number 1..256"},
      {{"--colors", "10", "--at", "250", "pic.png", "o.gpl"},
       2,
       "--at 250 leaves room for 6 colours, not 10"},
      {{"--colors", "10", "--at", "255", "pic.png", "o.gpl"},
       2,
       "--at 255 leaves room for 1 colour, not 10"},
      {{"--remap", "p.hex", "--dither", "floyd", "pic.png", "o.png"},
       2,
       "option '--dither' takes none, ordered or diffusion"},
      {{"--remap", "p.hex", "--entries", "9-3", "pic.png", "o.png"},
       2,
       "option '--entries' takes entries FIRST-LAST, 0 <= FIRST <= LAST <= 255"},
      {{"--colors", "4", "-", "o.gpl"},
       2,
       "--colors reads its picture from a file, not standard input"},
      {{"--colors", "4", "indexed.png", "o.gpl"},
       1,
       "indexed.png: cannot read: it is an indexed picture; --colors takes a true-colour one"},
      {{"--remap", "p.hex", "--entries", "5-9", "pic.png", "o.png"},
       1,
       "p.hex: it has 2 colours, none at entry 5"},
      {{"--remap", "one.hex", "--entries", "5-9", "pic.png", "o.png"},
       1,
       "one.hex: it has 1 colour, none at entry 5"},
      {{"--remap-to", "o.png", "pic.png", "o.gpl"}, 2, "--remap-to goes with --colors N"},
      {{"--colors", "2", "--remap-to", "o.gif", "pic.png", "o.gpl"},
       2,
       "--remap-to writes a PNG picture; give it a name ending .png"},
      {{"--colors", "2", "--remap-to", "-", "pic.png", "-"},
       2,
       "--remap-to names OUT itself; give the picture a name of its own"},
      {{"--colors", "2", "--remap-to", "o.png", "--entries", "5-9", "pic.png", "o.gpl"},
       1,
       "o.gpl: it has 2 colours, none at entry 5"},
      // A command line found wrong only once a mode has begun is still a usage mistake.
      {{"--colors", "2", "pic.png", "o.zzz"},
       2,
       "cannot tell the format of o.zzz from its name; give --to FMT"},
      {{"--remap", "p.zzz", "pic.png", "o.png"},
       2,
       "cannot tell the format of p.zzz from its name; give --from FMT"},
      {{"--remap", "gone.hex", "pic.png", "o.png"},
       1,
       "gone.hex: cannot read: No such file or directory"},
  };
  const std::string usage =
      "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT\nTry 'tbpconv --help'.\n";
  for (const auto& c : cases) {
    const auto result = tbpconv_run(c.args);
    EXPECT_EQ(result.status, c.status) << c.said;
    const std::string first = result.err.substr(0, result.err.find('\n'));
    EXPECT_EQ(first.substr(0, std::string("tbpconv: ").size() + std::string(c.said).size()),
              "tbpconv: " + std::string(c.said))
        << result.err;
    // A usage mistake is followed by the usage line; a conversion that failed says one line.
    EXPECT_EQ(result.err.substr(first.size() + 1), c.status == 2 ? usage : "") << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists("o.gpl"));
  EXPECT_FALSE(std::filesystem::exists("o.png"));
}

}  // namespace

// --scene: an indexed picture of Pillow's through ILBM, GIF and PCX and back to PNG keeps its
// indexes and palette (Pillow reads both ends); --cycle's range and --do's command go into it,
// the CRNG bytes worked out by hand (8.5 steps a second: 8.5 * 16384 / 60 = 2321, 0x0911).
TEST(TbpconvPictures, SceneKeepsAnIndexedPictureWholeThroughEveryFormat) {
  Scratch dir;
  ASSERT_EQ(
      std::system("/usr/bin/python3 -c \"from PIL import Image\n"
                  "im = Image.new('P', (6, 4))\n"
                  "im.putdata([(x + y) % 8 for y in range(4) for x in range(6)])\n"
                  "im.putpalette([v for i in range(256) for v in (i, 255 - i, i * 3 % 256)])\n"
                  "im.save('p.png')\" 2>py.txt"),
      0)
      << dir.read("py.txt");
  const Outcome lbm =
      tbpconv_run({"--scene", "--cycle", "1-4:8.5", "--do", "set 7 #ff0000", "p.png", "s.lbm"});
  ASSERT_EQ(lbm.status, 0) << lbm.err;
  EXPECT_NE(dir.read("s.lbm").find(std::string("CRNG\0\0\0\x08\0\0\x09\x11\0\x01\x01\x04", 16)),
            std::string::npos);
  ASSERT_EQ(tbpconv_run({"--scene", "s.lbm", "s.gif"}).status, 0);
  const Outcome pcx = tbpconv_run({"--scene", "s.gif", "s.pcx"});
  EXPECT_EQ(pcx.status, 0);
  EXPECT_EQ(pcx.err,
            "tbpconv: s.pcx: warning: a PCX keeps no cycling ranges: the range is not "
            "written\n");
  ASSERT_EQ(tbpconv_run({"--scene", "s.pcx", "back.png"}).status, 0);
  ASSERT_EQ(std::system("/usr/bin/python3 -c \"from PIL import Image\n"
                        "a, b = Image.open('p.png'), Image.open('back.png')\n"
                        "pa, pb = a.getpalette()[:768], b.getpalette()[:768]\n"
                        "pa[21:24] = [255, 0, 0]\n"
                        "print(list(a.getdata()) == list(b.getdata()), pa == pb)\" >same.txt"),
            0);
  EXPECT_EQ(dir.read("same.txt"), "True True\n");
  ASSERT_EQ(std::system("ilbmtoppm s.lbm >s.ppm 2>/dev/null"), 0);
  // The page's link to the ILBM's scene, taken apart by Python's base64 and zlib: its size,
  // the range (8.5 steps a second: 8500 thousandths, flags 2 for on), the indexes.
  const Outcome link = tbpconv_run({"--scene", "--link", "s.lbm"});
  ASSERT_EQ(link.status, 0) << link.err;
  ASSERT_TRUE(link.out.starts_with("#scene=")) << link.out;
  dir.write("link.txt", link.out.substr(7));
  ASSERT_EQ(
      std::system("/usr/bin/python3 -c \"import base64, zlib\n"
                  "t = open('link.txt').read().strip()\n"
                  "b = zlib.decompress(base64.urlsafe_b64decode(t + '=' * (-len(t) % 4)))\n"
                  "print(b[:8].hex(), b[776], b[777:784].hex(), list(b[784:]))\" >link.py.txt"),
      0);
  EXPECT_EQ(dir.read("link.py.txt"),
            "5442530100060004 1 01040000213402 [0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, "
            "7, 3, 4, 5, 6, 7, 0]\n");
}

TEST(TbpconvPictures, SceneRefusals) {
  Scratch dir;
  std::mt19937 random(5);
  dir.write("rgb.png", png_of(4, 4, pixels_of(kFive, 16, random)));
  dir.write("indexed.png", png_of(4, 4, std::vector<std::uint8_t>(16, 3), true));
  dir.write("wide.png", png_of(321, 1, std::vector<std::uint8_t>(321, 3), true));
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;
  } cases[] = {
      {{"--scene", "indexed.png", "s.jpg"},
       2,
       "tbpconv: --scene writes OUT as its name says: .lbm, .iff, .ilbm, .bbm, .gif, .png or "
       ".pcx"},
      {{"--scene", "-", "s.lbm"},
       2,
       "tbpconv: --scene reads and writes picture files, not standard input or output"},
      {{"--scene", "--to", "gpl", "indexed.png", "s.lbm"},
       2,
       "tbpconv: --scene keeps a picture whole; it takes no --from, --to, --first, --colors, "
       "--remap, --simulate or --picture"},
      {{"--link", "indexed.png"}, 2, "tbpconv: --link goes with --scene"},
      {{"--scene", "--link", "indexed.png", "s.lbm"}, 2, "tbpconv: unexpected argument 's.lbm'"},
      {{"--scene", "--link", "wide.png"},
       1,
       "tbpconv: wide.png: the picture is 321 x 1 pixels; a link holds a scene of at most 320 x "
       "200"},
      {{"--scene", "rgb.png", "s.lbm"},
       1,
       "tbpconv: rgb.png: cannot read: it is a true-colour picture: it has no palette entries to "
       "keep"},
  };
  for (const auto& c : cases) {
    const Outcome done = tbpconv_run(c.args);
    EXPECT_EQ(done.status, c.status) << c.said;
    EXPECT_EQ(done.err.substr(0, done.err.find('\n')), c.said);
    EXPECT_FALSE(dir.files().contains("s.lbm")) << c.said;
  }
}

// cycle works on a palette whose file keeps ranges (an ILBM written): the CRNG as worked out
// above; a file that keeps none refuses it in words.
TEST(TbpconvPictures, CycleOnAnIlbmPaletteAddsItsRange) {
  Scratch dir;
  dir.write("p.hex", "000000\nffffff\n");
  ASSERT_EQ(tbpconv_run({"p.hex", "p.lbm"}).status, 0);
  const Outcome added = tbpconv_run({"--do", "cycle 0 1 8.5", "p.lbm", "c.lbm"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(dir.read("c.lbm").find(std::string("CRNG\0\0\0\x08\0\0\x09\x11\0\x01\0\x01", 16)),
            std::string::npos);
  const Outcome refused = tbpconv_run({"--do", "cycle 0 1 8.5", "p.lbm", "c.gpl"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "tbpconv: cannot do 'cycle 0 1 8.5': this palette keeps no cycling ranges\n");
}
