// Scenes written whole and read back: by the kit's own readers, and by readers that are not
// ours (Pillow for GIF, PNG and PCX; netpbm's ilbmtoppm for ILBM and PBM). The range chunks'
// bytes are worked out by hand from the ILBM document's CRNG and GrafX2's extension.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formats/scene.h"
#include "kit_test.h"

namespace {

using vga::CycleRange;
using vga::Scene;

// Runs of every length around ByteRun1's 128 and PCX's 63, literals longer than 128, and
// indexes of 192 and over, which PCX must always count.
Scene scene_of(int width, int height) {
  Scene scene;
  scene.picture.width = width;
  scene.picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = x < 150 ? (y % 2 == 0 ? 200 : 7) : (x * 7 + y * 13) % 256;
      scene.picture.pixels.push_back(std::uint8_t(index));
    }
  }
  for (int i = 0; i < 256; ++i) {
    scene.colours[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i),
                                     std::uint8_t(i * 37 % 256)};
  }
  scene.ranges = {CycleRange{.first = 32, .last = 47, .steps_per_second = 8.5},
                  CycleRange{.first = 200, .last = 210, .steps_per_second = 60, .reverse = true}};
  return scene;
}

std::string run_output(const std::string& command) {
  const int status = std::system((command + " > out.txt 2> err.txt").c_str());
  EXPECT_EQ(status, 0) << command << ": " << kit_test::ScratchDir::read_file("err.txt");
  return kit_test::ScratchDir::read_file("out.txt");
}

// The indexes and the colours each pixel shows, as Pillow reads them.
std::string pillow_view(const std::string& file) {
  return run_output(
      "/usr/bin/python3 -c \"from PIL import Image\n"
      "im = Image.open('" +
      file +
      "')\n"
      "print(im.format, im.mode, im.size)\n"
      "print(list(im.getdata()))\n"
      "print(im.getpalette()[:768])\"");
}

std::string expected_view(const Scene& scene, const char* format) {
  std::ostringstream out;
  out << format << " P (" << scene.picture.width << ", " << scene.picture.height << ")\n[";
  for (std::size_t i = 0; i < scene.picture.pixels.size(); ++i) {
    out << (i ? ", " : "") << int(scene.picture.pixels[i]);
  }
  out << "]\n[";
  for (std::size_t i = 0; i < 768; ++i) {
    out << (i ? ", " : "") << int(scene.colours[i / 3][i % 3]);
  }
  out << "]\n";
  return out.str();
}

// Each pixel in its colour, as a plain PPM (P3) writes them.
std::vector<int> expected_rgb(const Scene& scene) {
  std::vector<int> values;
  for (const std::uint8_t index : scene.picture.pixels) {
    for (const std::uint8_t c : scene.colours[index]) values.push_back(c);
  }
  return values;
}

std::vector<int> ppm_values(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  std::vector<int> values;
  for (int v = 0; magic == "P3" && in >> v;) values.push_back(v);
  return values;
}

TEST(Scene, EachFormatReadsBackWholeByOursAndAnotherReader) {
  kit_test::ScratchDir dir;
  const struct {
    const char* name;
    const char* pillow_format;  // null: ilbmtoppm reads it
    bool keeps_ranges;
  } cases[] = {{"s.lbm", nullptr, true},
               {"s.bbm", nullptr, true},
               {"s.gif", "GIF", true},
               {"s.png", "PNG", false},
               {"s.pcx", "PCX", false}};
  for (const auto& c : cases) {
    // 300 wide for the long runs; 5 wide (odd) for the pad of each row.
    for (const int width : {300, 5}) {
      const Scene scene = scene_of(width, 3);
      const auto saved = vga::save_scene(scene, c.name);
      ASSERT_TRUE(saved) << c.name;
      EXPECT_EQ(saved->empty(), c.keeps_ranges) << c.name;
      const auto back = vga::read_scene(c.name);
      ASSERT_TRUE(back) << c.name << ": " << back.failure().reason;
      EXPECT_EQ(back->picture.pixels, scene.picture.pixels) << c.name << " " << width;
      EXPECT_EQ(back->colours, scene.colours) << c.name;
      if (c.keeps_ranges) {
        EXPECT_EQ(back->ranges.size(), 2u) << c.name;
      }
      if (c.pillow_format) {
        EXPECT_EQ(pillow_view(c.name), expected_view(scene, c.pillow_format)) << c.name;
      } else if (width % 2 == 0) {  // ilbmtoppm reads odd PBM rows without their pad byte
        EXPECT_EQ(ppm_values(run_output(std::string("ilbmtoppm -plain ") + c.name)),
                  expected_rgb(scene))
            << c.name;
      }
    }
  }
}

// CRNG: pad, rate (8.5 steps a second * 16384 / 60 = 2321.07: 0x0911; 60: 0x4000), flags (1 on,
// 2 reverse), first, last. GrafX2's sub-block: rate, flags, first, last a range.
TEST(Scene, RangesAreWrittenAsTheirChunksSay) {
  kit_test::ScratchDir dir;
  const Scene scene = scene_of(4, 2);
  ASSERT_TRUE(vga::save_scene(scene, "s.lbm"));
  ASSERT_TRUE(vga::save_scene(scene, "s.gif"));
  const std::string lbm = dir.read("s.lbm"), gif = dir.read("s.gif");
  const std::string crng1("CRNG\0\0\0\x08\0\0\x09\x11\0\x01\x20\x2f", 16);
  const std::string crng2("CRNG\0\0\0\x08\0\0\x40\0\0\x03\xc8\xd2", 16);
  EXPECT_NE(lbm.find(crng1 + crng2), std::string::npos);
  const std::string grafx2(
      "\x21\xff\x0b"
      "CRNG\0\0\0\0"
      "1.0\x0c\x09\x11\0\x01\x20\x2f\x40\0\0\x03\xc8\xd2\0",
      27);
  EXPECT_NE(gif.find(grafx2), std::string::npos);
}

TEST(Scene, SaysWhatItCannotKeepOrWrite) {
  kit_test::ScratchDir dir;
  const auto png = vga::save_scene(scene_of(4, 2), "s.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, std::vector<std::string>{
                      "a PNG keeps no cycling ranges: the 2 ranges are not written"});
  const auto other = vga::save_scene(scene_of(4, 2), "s.jpg");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.failure().reason,
            "it needs a name ending .lbm, .iff, .ilbm, .bbm, .gif, .png or .pcx");
  dir.write("rgb.ppm", "P6\n1 1\n255\n\x01\x02\x03");
  EXPECT_FALSE(vga::read_scene("rgb.ppm"));
}

}  // namespace
