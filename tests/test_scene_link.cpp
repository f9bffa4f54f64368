// A scene in the page's link: read back by the kit, and by Python's own base64 and zlib with the
// form's fields taken apart by hand; hostile links refused in words before anything past the
// largest scene is inflated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/scene_link.h"
#include "kit_test.h"

namespace {

using vga::CycleRange;
using vga::Scene;

// Rings round the middle, as a pixel artist's cycling scene has them: entries 1..32.
Scene rings(int width, int height, std::vector<CycleRange> ranges) {
  Scene scene;
  scene.picture.width = width;
  scene.picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - width / 2.0, (y - height / 2.0) * 1.2);
      scene.picture.pixels.push_back(std::uint8_t(1 + int(r / 2) % 32));
    }
  }
  for (int i = 0; i < 256; ++i) {
    scene.colours[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i),
                                     std::uint8_t(i * 37 % 256)};
  }
  scene.ranges = std::move(ranges);
  return scene;
}

// What Python reads from the link with its own base64 and zlib, the form's fields by hand.
std::string python_view(const std::string& link) {
  std::ofstream("link.txt") << link;
  const int status = std::system(
      "/usr/bin/python3 -c \"import base64, zlib\n"
      "t = open('link.txt').read()\n"
      "b = zlib.decompress(base64.urlsafe_b64decode(t + '=' * (-len(t) % 4)))\n"
      "assert b[:4] == b'TBS\\x01'\n"
      "w, h = int.from_bytes(b[4:6], 'big'), int.from_bytes(b[6:8], 'big')\n"
      "n = b[776]\n"
      "r = [(b[777 + 7 * i], b[778 + 7 * i], int.from_bytes(b[779 + 7 * i:783 + 7 * i], 'big'),"
      " b[783 + 7 * i]) for i in range(n)]\n"
      "print(w, h, list(b[8:776]), r, list(b[777 + 7 * n:]))\" > view.txt");
  EXPECT_EQ(status, 0);
  return kit_test::ScratchDir::read_file("view.txt");
}

std::string expected_view(const Scene& scene) {
  std::ostringstream out;
  out << scene.picture.width << ' ' << scene.picture.height << " [";
  for (std::size_t i = 0; i < 768; ++i) out << (i ? ", " : "") << int(scene.colours[i / 3][i % 3]);
  out << "] [";
  for (std::size_t i = 0; i < scene.ranges.size(); ++i) {
    const CycleRange& r = scene.ranges[i];
    out << (i ? ", " : "") << '(' << int(r.first) << ", " << int(r.last) << ", "
        << std::lround(r.steps_per_second * 1000) << ", " << (r.reverse ? 1 : 0) + (r.on ? 2 : 0)
        << ')';
  }
  out << "] [";
  for (std::size_t i = 0; i < scene.picture.pixels.size(); ++i) {
    out << (i ? ", " : "") << int(scene.picture.pixels[i]);
  }
  out << "]\n";
  return out.str();
}

TEST(SceneLink, RoundTripsAndPythonReadsTheSameFields) {
  kit_test::ScratchDir dir;
  const CycleRange slow{.first = 32, .last = 47, .steps_per_second = 8.5};
  const CycleRange back{.first = 1, .last = 32, .steps_per_second = 16, .reverse = true};
  const CycleRange off{.first = 200, .last = 255, .steps_per_second = 0.001, .on = false};
  const struct {
    int width, height;
    std::vector<CycleRange> ranges;
  } cases[] = {{1, 1, {}}, {320, 200, {slow, back, off}}, {7, 3, {back}}, {160, 100, {slow}}};
  for (const auto& c : cases) {
    const Scene scene = rings(c.width, c.height, c.ranges);
    const auto link = vga::scene_link(scene);
    ASSERT_TRUE(link) << link.failure().reason;
    const auto read = vga::scene_of_link(*link);
    ASSERT_TRUE(read) << read.failure().reason;
    EXPECT_EQ(read->picture.width, c.width);
    EXPECT_EQ(read->picture.height, c.height);
    EXPECT_EQ(read->picture.pixels, scene.picture.pixels);
    EXPECT_EQ(read->colours, scene.colours);
    EXPECT_EQ(read->ranges, c.ranges);
    EXPECT_EQ(python_view(*link), expected_view(scene)) << c.width << " x " << c.height;
  }
}

TEST(SceneLink, AWholeScreenSceneFitsThePagesBudgetAndNoiseStillFitsALink) {
  const auto rings_link = vga::scene_link(
      rings(320, 200,
            {CycleRange{.first = 1, .last = 32, .steps_per_second = 16},
             CycleRange{.first = 40, .last = 47, .steps_per_second = 2.5, .reverse = true}}));
  ASSERT_TRUE(rings_link);
  EXPECT_LE(rings_link->size(), 32u * 1024);
  // Pixels no deflater can shrink: the largest link there is, still read.
  Scene noise = rings(320, 200, {});
  std::uint32_t seed = 12345;
  for (std::uint8_t& p : noise.picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    p = std::uint8_t(seed >> 24);
  }
  const auto noise_link = vga::scene_link(noise);
  ASSERT_TRUE(noise_link);
  EXPECT_LE(noise_link->size(), vga::kLongestSceneLink);
  EXPECT_TRUE(vga::scene_of_link(*noise_link));
}

// ---- Hostile links, made by hand: the form's bytes, deflated and in base64url.

std::string be(std::uint32_t value, int bytes) {
  std::string out;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(char(value >> shift));
  return out;
}

std::string form(int width, int height, std::string ranges, int count, std::size_t pixels) {
  return std::string("TBS\x01", 4) + be(std::uint32_t(width), 2) + be(std::uint32_t(height), 2) +
         std::string(768, '\x10') + char(count) + ranges + std::string(pixels, '\x01');
}

std::string deflated(const std::string& bytes) {
  std::string out(compressBound(uLong(bytes.size())), '\0');
  uLongf size = uLongf(out.size());
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

std::string base64url(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : bytes) {
    group = group << 8 | std::uint8_t(c);
    for (bits += 8; bits >= 6; bits -= 6) text.push_back(digits[(group >> (bits - 6)) & 63]);
  }
  if (bits > 0) text.push_back(digits[(group << (6 - bits)) & 63]);
  return text;
}

std::string link_of(const std::string& bytes) {
  return base64url(deflated(bytes));
}

TEST(SceneLink, HostileLinksAreRefusedInWords) {
  const std::string range = std::string("\x20\x2f", 2) + be(8500, 4) + "\x02";
  const struct {
    std::string link;
    const char* said;
  } cases[] = {
      {"", "empty"},
      {std::string(vga::kLongestSceneLink + 1, 'A'), "characters; a scene's link has at most"},
      {"AAAAA", "not whole"},
      {"AA+A", "character 3 is not one of URL-safe base64's"},
      {base64url("not deflated at all"), "do not inflate"},
      {link_of("TBS\x02 and more"), "no scene of a form"},
      {link_of(form(0, 5, "", 0, 0)), "0 x 5 pixels"},
      {link_of(form(321, 1, "", 0, 321)), "321 x 1 pixels"},
      {link_of(form(1, 201, "", 0, 201)), "1 x 201 pixels"},
      {link_of(form(2, 2, "", 17, 4)), "17 ranges"},
      {link_of(form(2, 2, "", 0, 3)), "bytes inflated where its size"},
      {link_of(form(2, 2, "", 0, 5)), "bytes inflated where its size"},
      {link_of(form(2, 2, range.substr(0, 6), 1, 4)), "bytes inflated where its size"},
      {link_of(form(2, 2, std::string("\x2f\x2f", 2) + be(8500, 4) + "\x02", 1, 4)),
       "range 1 of the scene in this link runs from entry 47 to 47"},
      {link_of(form(2, 2, range.substr(0, 2) + be(0, 4) + "\x02", 1, 4)), "turns 0 thousandths"},
      {link_of(form(2, 2, range.substr(0, 2) + be(1'000'001, 4) + "\x02", 1, 4)),
       "turns 1000001 thousandths"},
      {link_of(form(2, 2, range.substr(0, 6) + "\x04", 1, 4)), "has flags 4"},
      {base64url(deflated(form(1, 1, "", 0, 1)) + "extra"), "bytes after its end"},
      // A megabyte of zeros behind a whole-screen header: inflating stops at the largest scene.
      {link_of(form(320, 200, "", 0, 1 << 20)), "inflates to more than a scene of 320 x 200"},
  };
  for (const auto& c : cases) {
    const auto read = vga::scene_of_link(c.link);
    ASSERT_FALSE(read) << c.said;
    EXPECT_NE(read.failure().reason.find(c.said), std::string::npos)
        << read.failure().reason << " / " << c.said;
  }
}

TEST(SceneLink, ScenesALinkCannotHoldAreRefusedInWords) {
  Scene wide = rings(321, 1, {});
  EXPECT_EQ(vga::scene_link(wide).failure().reason,
            "the picture is 321 x 1 pixels; a link holds a scene of at most 320 x 200");
  Scene fast = rings(2, 2, {CycleRange{.first = 1, .last = 2, .steps_per_second = 1000.5}});
  EXPECT_FALSE(vga::scene_link(fast));
}

}  // namespace
