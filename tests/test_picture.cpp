// The user's picture (--picture): reading indexed PNG and PCX files and true-colour PNG and JPEG
// ones, refusing what cannot be shown, the picture as shown through the colour table, its layout
// and scaling in a window, and the headless picture command following the editor's colours.
#include <gtest/gtest.h>
#include <png.h>
#ifdef KIT_JPEG
#include <jpeglib.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/panel.h"
#include "editor/tintbench.h"
#include "formats/picture.h"
#include "hosts/core/picture_view.h"
#include "hosts/core/scaler.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

// A PNG of `width` x `height` pixels in libpng's own words: `format` PNG_FORMAT_*, `pixels`
// as that format lays them out, and a colour map of `entries` colours for a colour-mapped one.
std::string png_file(int width, int height, png_uint_32 format,
                     const std::vector<std::uint8_t>& pixels, int entries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  image.colormap_entries = png_uint_32(entries);
  std::vector<std::uint8_t> colormap(std::size_t(entries) * 3);
  for (std::size_t i = 0; i < colormap.size(); ++i) colormap[i] = std::uint8_t(i * 7);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap.data());
  std::string bytes(size, '\0');
  EXPECT_TRUE(
      png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colormap.data()))
      << image.message;
  bytes.resize(size);
  return bytes;
}

std::string indexed_png(int width, int height, const std::vector<std::uint8_t>& pixels,
                        int entries) {
  return png_file(width, height, PNG_FORMAT_RGB_COLORMAP, pixels, entries);
}

// A PCX header: manufacturer 10, version 5, `encoding`, `bits` a pixel, the window, `planes`
// and the bytes of a scan line.
std::string pcx_header(int width, int height, int line_bytes, int bits = 8, int planes = 1,
                       int encoding = 1) {
  std::string header(128, '\0');
  header[0] = 0x0A;
  header[1] = 5;
  header[2] = char(encoding);
  header[3] = char(bits);
  header[8] = char(width - 1);
  header[10] = char(height - 1);
  header[65] = char(planes);
  header[66] = char(line_bytes);
  return header;
}

// A PNG of 16-bit RGB in libpng's full form (the simple form writes 16 bits as linear light).
std::string png16_rgb(int width, int height, const std::vector<std::uint16_t>& values) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row;  // big-endian, as PNG keeps them
    for (int i = 0; i < width * 3; ++i) {
      const std::uint16_t v = values[std::size_t(y * width * 3 + i)];
      row.push_back(std::uint8_t(v >> 8));
      row.push_back(std::uint8_t(v & 0xFF));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// A PNG of 8-bit RGB and alpha, interlaced (Adam7): its rows come in seven passes.
std::string png_interlaced_rgba(int width, int height, const std::vector<std::uint8_t>& values) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> copy(values);
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) rows.push_back(&copy[std::size_t(y * width * 4)]);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

#ifdef KIT_JPEG
// A JPEG of `components` (1 grey, 3 RGB, 4 CMYK) at quality 95 without chroma subsampling.
std::string jpeg_file(int width, int height, int components,
                      const std::vector<std::uint8_t>& pixels) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &out, &size);
  jpeg.image_width = JDIMENSION(width);
  jpeg.image_height = JDIMENSION(height);
  jpeg.input_components = components;
  jpeg.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 95, TRUE);
  for (int c = 0; c < jpeg.num_components; ++c) {
    jpeg.comp_info[c].h_samp_factor = 1;
    jpeg.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&jpeg, TRUE);
  while (jpeg.next_scanline < jpeg.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(
        &pixels[std::size_t(jpeg.next_scanline) * std::size_t(width * components)]);
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

// An 8 x 8 grey progressive JPEG of the first `scans` scans of a script that sends every
// coefficient, the DC first, in 11 scans: its top ten bits at once, then one more bit a scan.
// Every prefix of it is a valid JPEG: each scan refines only what an earlier one sent.
std::string progressive_jpeg(int scans) {
  std::vector<jpeg_scan_info> script;
  for (int k = 0; k < 64; ++k) {
    script.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
    for (int bit = 10; bit > 0; --bit) script.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
  }
  script.resize(std::size_t(scans));
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &out, &size);
  jpeg.image_width = 8;
  jpeg.image_height = 8;
  jpeg.input_components = 1;
  jpeg.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&jpeg);
  jpeg.scan_info = script.data();
  jpeg.num_scans = scans;
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<std::uint8_t> row(8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) row[std::size_t(x)] = std::uint8_t(x * 30 + y * 3);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&jpeg, &line, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

// The JPEG with the size its frame header gives changed to `width` x `height`; the rest as it
// was.
std::string with_header_size(std::string jpeg, int width, int height) {
  const std::size_t frame = jpeg.find("\xFF\xC0");  // baseline start of frame: FFC0, length, 8
  EXPECT_NE(frame, std::string::npos);
  jpeg[frame + 5] = char(height >> 8), jpeg[frame + 6] = char(height & 0xFF);
  jpeg[frame + 7] = char(width >> 8), jpeg[frame + 8] = char(width & 0xFF);
  return jpeg;
}

// 64 x 64 of noise in RGB: a JPEG of some kilobytes, most of them its pixels.
std::vector<std::uint8_t> noise(int width, int height) {
  std::vector<std::uint8_t> pixels(std::size_t(width * height * 3));
  unsigned seed = 7;
  for (std::uint8_t& p : pixels) p = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  return pixels;
}
#endif

struct ReadCase {
  const char* what;
  std::string bytes;
  int width, height;
  std::vector<std::uint8_t> pixels;  // empty when refused or true colour
  const char* error;                 // the start of the reason when refused
  std::vector<std::uint8_t> rgb{};   // of a true-colour picture
};

// A damaged JPEG is told so where the build reads JPEG, and refused as one it cannot where not.
constexpr const char* kReadsJpegWords =
    vga::kReadsJpeg ? "a damaged JPEG (" : "it is a JPEG, and this build reads no JPEG";

TEST(Picture, ReadsPicturesAndRefusesWhatCannotBeShown) {
  const std::vector<std::uint8_t> eight = {0, 17, 34, 255, 128, 1, 2, 3, 200, 100};
  std::vector<std::uint8_t> sixteen;  // 7 x 2, every index of a 16-colour map (4 bits)
  for (int i = 0; i < 14; ++i) sixteen.push_back(std::uint8_t(i + 2));
  // 3 x 2 in lines of 4 bytes: a run of two 7s, a 9, the pad; a run of four 5s over the pad.
  const std::string pcx = pcx_header(3, 2, 4) + "\xC2\x07\x09" + std::string(1, '\0') + "\xC4\x05" +
                          "\x0C" + std::string(768, '\x11');
  // One line of 175 in runs of 32, 33, 47 and 63: counts that need the count's 20h bit.
  const std::string long_runs = pcx_header(175, 1, 175) + "\xE0\x07\xE1\x08\xEF\x09\xFF\x0A" +
                                "\x0C" + std::string(768, '\x11');
  std::vector<std::uint8_t> long_run_pixels;
  for (const auto& [count, colour] : {std::pair{32, 7}, {33, 8}, {47, 9}, {63, 10}}) {
    long_run_pixels.insert(long_run_pixels.end(), std::size_t(count), std::uint8_t(colour));
  }
  const ReadCase cases[] = {
      {"8-bit PNG", indexed_png(5, 2, eight, 256), 5, 2, eight, ""},
      {"4-bit PNG", indexed_png(7, 2, sixteen, 16), 7, 2, sixteen, ""},
      {"PCX", pcx, 3, 2, {7, 7, 9, 5, 5, 5}, ""},
      {"PCX of long runs", long_runs, 175, 1, long_run_pixels, ""},
      {"RGB PNG",
       png_file(2, 1, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}),
       2,
       1,
       {},
       "",
       {1, 2, 3, 4, 5, 6}},
      // Over black: 200 * 128 / 255 = 100.4, 100 * 128 / 255 = 50.2, 50 * 128 / 255 = 25.1.
      {"RGBA PNG",
       png_file(3, 1, PNG_FORMAT_RGBA, {200, 100, 50, 255, 200, 100, 50, 128, 10, 20, 30, 0}),
       3,
       1,
       {},
       "",
       {200, 100, 50, 100, 50, 25, 0, 0, 0}},
      {"grey PNG", png_file(2, 1, PNG_FORMAT_GRAY, {1, 2}), 2, 1, {}, "", {1, 1, 1, 2, 2, 2}},
      // Rows of their own in each pass; over black as above (9 * 128 / 255 = 4.5, 60 / 2 = 30).
      {"interlaced RGBA PNG",
       png_interlaced_rgba(
           3, 3, {1,  2,   3,  255, 4,  5,   6,  255, 7,  8,   9,  255, 10, 11, 12, 255, 200, 100,
                  50, 128, 13, 14,  15, 255, 16, 17,  18, 255, 19, 20,  21, 0,  9,  60,  255, 128}),
       3,
       3,
       {},
       "",
       {1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 100, 50,
        25, 13, 14, 15, 16, 17, 18, 0, 0, 0,  5,  30, 128}},
      {"the widest RGB PNG",
       png_file(16384, 1, PNG_FORMAT_RGB, std::vector<std::uint8_t>(16384 * 3, 7)),
       16384,
       1,
       {},
       "",
       std::vector<std::uint8_t>(16384 * 3, 7)},
      // 100 * 51 / 255 = 20.
      {"grey and alpha PNG",
       png_file(2, 1, PNG_FORMAT_GA, {100, 255, 100, 51}),
       2,
       1,
       {},
       "",
       {100, 100, 100, 20, 20, 20}},
      {"16-bit RGB PNG",
       png16_rgb(1, 2, {0x1234, 0xFFFF, 0x00FF, 0x8000, 0x7FFF, 0x0100}),
       1,
       2,
       {},
       "",
       {0x12, 0xFF, 0x00, 0x80, 0x7F, 0x01}},
      {"too wide RGB PNG",
       png_file(16385, 1, PNG_FORMAT_RGB, std::vector<std::uint8_t>(16385 * 3, 1)),
       0,
       0,
       {},
       "it is 16385 x 1 pixels; at most 16384 x 16384 can be shown"},
#ifdef KIT_JPEG
      {"too tall JPEG",
       jpeg_file(1, 16385, 1, std::vector<std::uint8_t>(16385, 9)),
       0,
       0,
       {},
       "it is 1 x 16385 pixels; at most 16384 x 16384 can be shown"},
      {"CMYK JPEG",
       jpeg_file(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 9)),
       0,
       0,
       {},
       "it is a CMYK JPEG; it needs RGB or grey"},
      // libjpeg would make up the missing two thirds in grey; djpeg warns "Premature end of
      // JPEG file" for it.
      {"JPEG cut to its first third",
       jpeg_file(64, 64, 3, noise(64, 64))
           .substr(0, jpeg_file(64, 64, 3, noise(64, 64)).size() / 3),
       0,
       0,
       {},
       "a damaged JPEG (the file ends early)"},
      // The data of 8 x 8 pixels ends at the first block row of 1024: djpeg warns so.
      {"8 x 8 JPEG whose header says 1024 x 1024",
       with_header_size(jpeg_file(8, 8, 1, std::vector<std::uint8_t>(64, 90)), 1024, 1024),
       0,
       0,
       {},
       "a damaged JPEG (Corrupt JPEG data: premature end of data segment)"},
#endif
      {"damaged JPEG",
       std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(20, '\x01'),
       0,
       0,
       {},
       kReadsJpegWords},
      {"too wide",
       indexed_png(16385, 1, std::vector<std::uint8_t>(16385, 1), 256),
       0,
       0,
       {},
       "it is 16385 x 1 pixels; at most 16384 x 16384 can be shown"},
      {"24-bit PCX",
       pcx_header(3, 2, 4, 8, 3) + std::string(24, '\x01'),
       0,
       0,
       {},
       "it is an RGB picture; it needs an indexed picture"},
      {"16-colour PCX",
       pcx_header(3, 2, 2, 1, 4),
       0,
       0,
       {},
       "a PCX of 1 bit a pixel in 4 planes; it needs 256 colours"},
      {"PCX cut short",
       pcx_header(3, 2, 4) + "\xC2",
       0,
       0,
       {},
       "a PCX picture cut short inside its pixels"},
      {"text", "hello", 0, 0, {}, "it is not a PNG, JPEG, PCX, ILBM, PBM or GIF picture"},
  };
  kit_test::ScratchDir dir;
  for (const ReadCase& c : cases) {
    dir.write("pic", c.bytes);
    const auto picture = vga::read_picture("pic");
    if (c.pixels.empty() && c.rgb.empty()) {
      ASSERT_FALSE(picture) << c.what;
      EXPECT_EQ(picture.failure().file, "pic") << c.what;
      const std::string& error = picture.failure().reason;
      EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(picture) << c.what << ": " << picture.failure().reason;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, c.height) << c.what;
    EXPECT_EQ(picture->pixels, c.pixels) << c.what;
    EXPECT_EQ(picture->rgb, c.rgb) << c.what;
  }
  const auto missing = vga::read_picture("missing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure(), (vga::Failure{.action = "cannot read",
                                             .file = "missing.png",
                                             .reason = "No such file or directory"}));
}

#ifdef KIT_JPEG
// A JPEG in blocks of one colour each decodes to those colours, give or take the rounding of
// its transform: an RGB one of a red and a blue block, a grey one of a single block.
TEST(Picture, ReadsJpegPictures) {
  std::vector<std::uint8_t> two;  // 16 x 8: red on the left, blue on the right
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::vector<std::uint8_t> c =
          x < 8 ? std::vector<std::uint8_t>{220, 30, 40} : std::vector<std::uint8_t>{20, 40, 200};
      two.insert(two.end(), c.begin(), c.end());
    }
  }
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;
    std::vector<std::uint8_t> rgb;
  };
  const Case cases[] = {
      {"RGB", jpeg_file(16, 8, 3, two), 16, 8, two},
      {"grey", jpeg_file(8, 8, 1, std::vector<std::uint8_t>(64, 77)), 8, 8,
       std::vector<std::uint8_t>(64 * 3, 77)},
  };
  for (const Case& c : cases) {
    const auto picture = vga::picture_from_bytes(c.bytes);
    ASSERT_TRUE(picture) << c.what << ": " << picture.failure().reason;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, c.height) << c.what;
    EXPECT_TRUE(picture->pixels.empty()) << c.what;
    ASSERT_EQ(picture->rgb.size(), c.rgb.size()) << c.what;
    for (std::size_t i = 0; i < c.rgb.size(); ++i) {
      ASSERT_NEAR(picture->rgb[i], c.rgb[i], 2) << c.what << ", byte " << i;
    }
  }
}
#endif

#ifdef KIT_JPEG
// A JPEG of more scans than any encoder writes is refused before the picture is decoded: every
// scan walks the whole picture again. djpeg -maxscans 500 reads the 500 and refuses the 501.
TEST(Picture, RefusesJpegsOfMoreThan500Scans) {
  const std::pair<int, const char*> cases[] = {
      {500, ""},
      {501, "a damaged JPEG (more than 500 scans)"},
      {704, "a damaged JPEG (more than 500 scans)"},
  };
  for (const auto& [scans, refusal] : cases) {
    const auto picture = vga::picture_from_bytes(progressive_jpeg(scans));
    if (*refusal == '\0') {
      ASSERT_TRUE(picture) << scans << ": " << picture.failure().reason;
      EXPECT_EQ(picture->width, 8);
      EXPECT_EQ(picture->rgb.size(), 8u * 8u * 3u);
    } else {
      ASSERT_FALSE(picture) << scans;
      EXPECT_EQ(picture.failure().reason, refusal) << scans;
    }
  }
}
#endif

// A PNG file read back as 8-bit RGB, row after row.
std::vector<std::uint8_t> rgb_of(const std::string& bytes, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = int(image.width);
  height = int(image.height);
  return rgb;
}

int eight_bit(int six) {
  return int(std::lround(six * 255.0 / 63.0));
}

TEST(Picture, WrittenAsShownThroughTheColourTable) {
  kit_test::ScratchDir dir;
  const vga::Picture picture{"p", 2, 1, {3, 200}, {}};
  std::array<RGB_color, 256> dac{};
  dac[3] = {63, 0, 32};
  dac[200] = {1, 2, 3};
  const vga::Result<void> written = vga::write_picture(picture, dac, "out.png");
  ASSERT_TRUE(written) << vga::failure_text(written.failure());
  int w = 0, h = 0;
  const auto rgb = rgb_of(dir.read("out.png"), w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 0, std::uint8_t(eight_bit(32)), 4, 8, 12}));
}

TEST(PictureView, LayoutOfAnyPictureSize) {
  using vga::Layout;
  EXPECT_EQ(vga::shown_rows(200, true), 240);
  EXPECT_EQ(vga::shown_rows(40, true), 48);
  EXPECT_EQ(vga::shown_rows(1024, true), 1229);  // 1228.8, rounded
  EXPECT_EQ(vga::shown_rows(1024, false), 1024);
  // 64 x 40 at ten times, 4:3; 1024 x 1229 squeezed into 100 x 100, centred across.
  EXPECT_EQ(vga::layout_for(640, 480, 64, 40, 48), (Layout{{0, 0, 640, 480}, 10, 12}));
  EXPECT_EQ(vga::layout_for(100, 100, 1024, 1024, 1229), (Layout{{8, 0, 83, 100}, 1, 1}));
  // The screen's own layout is the same rule.
  EXPECT_EQ(vga::layout_for(1000, 500, 320, 200, 240), vga::layout_for(1000, 500, 240));
}

TEST(PictureView, PointsOntoThePicture) {
  const vga::Layout l{{10, 0, 80, 48}, 10, 12};  // an 8 x 4 picture
  using P = vga::PicturePoint;
  EXPECT_EQ(vga::picture_point(l, 8, 4, 10, 0), (P{0, 0}));
  EXPECT_EQ(vga::picture_point(l, 8, 4, 89, 47), (P{7, 3}));
  EXPECT_EQ(vga::picture_point(l, 8, 4, 50, 24), (P{4, 2}));
  EXPECT_FALSE(vga::picture_point(l, 8, 4, 9, 10));   // left of it
  EXPECT_FALSE(vga::picture_point(l, 8, 4, 90, 10));  // right of it
}

TEST(PictureView, WholeMultiplesAreSharpBlocksInTheColoursOfNow) {
  const vga::Picture picture{"p", 2, 2, {1, 2, 3, 4}, {}};
  vga::ColourLut lut{};
  for (std::uint32_t i = 0; i < 256; ++i) lut[i] = 0xFF000000u | i * 0x010101u;
  // A 5 x 4 buffer: the picture twice over in 4 x 4, one margin column.
  std::vector<std::uint32_t> out(5 * 4, 0);
  vga::PictureScaler scaler;
  scaler.draw(picture, lut, 0xFF000000u, {{0, 0, 4, 4}, 2, 2},
              reinterpret_cast<std::uint8_t*>(out.data()), 5 * 4, 5, 4);
  const std::vector<std::uint32_t> want = {
      lut[1], lut[1], lut[2], lut[2], 0xFF000000u, lut[1], lut[1], lut[2], lut[2], 0xFF000000u,
      lut[3], lut[3], lut[4], lut[4], 0xFF000000u, lut[3], lut[3], lut[4], lut[4], 0xFF000000u};
  EXPECT_EQ(out, want);
  lut[4] = 0xFF123456u;  // a new colour table: the next frame shows it
  scaler.draw(picture, lut, 0xFF000000u, {{0, 0, 4, 4}, 2, 2},
              reinterpret_cast<std::uint8_t*>(out.data()), 5 * 4, 5, 4);
  EXPECT_EQ(out[3 * 5 + 3], 0xFF123456u);
}

// At whole multiples, with margins on every side of a buffer that held something else: each
// output pixel is the colour of the picture's pixel it falls in, or the margin.
TEST(PictureView, WholeMultiplesFillEveryPixelOfTheBuffer) {
  const struct {
    int width, height, sx, sy;
    vga::Rect at;
  } cases[] = {
      {131, 7, 1, 1, {5, 3, 131, 7}},  // 1:1, wider than the widest lanes
      {9, 5, 3, 2, {2, 1, 27, 10}},
      {4, 3, 1, 4, {0, 2, 4, 12}},
  };
  for (const auto& c : cases) {
    vga::Picture picture{"p", c.width, c.height, {}, {}};
    for (int i = 0; i < c.width * c.height; ++i) picture.pixels.push_back(std::uint8_t(i * 37));
    vga::ColourLut lut{};
    for (std::uint32_t i = 0; i < 256; ++i) lut[i] = 0xFF000000u | (i * 0x9E3779u & 0xFFFFFFu);
    const int w = c.at.x + c.at.w + 3, h = c.at.y + c.at.h + 2;
    constexpr std::uint32_t kMargin = 0xFF0A0B0Cu;
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h), 0x12345678u);
    vga::PictureScaler scaler;
    scaler.draw(picture, lut, kMargin, {c.at, c.sx, c.sy},
                reinterpret_cast<std::uint8_t*>(out.data()), w * 4, w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = x - c.at.x, py = y - c.at.y;
        const bool on = px >= 0 && py >= 0 && px < c.at.w && py < c.at.h;
        const std::uint32_t want = on ? lut[picture.at(px / c.sx, py / c.sy)] : kMargin;
        ASSERT_EQ(out[std::size_t(y * w + x)], want)
            << c.sx << "x" << c.sy << " at " << x << ", " << y;
      }
    }
  }
}

// A channel of p and q mixed, `weight` 256ths of q, rounded to nearest.
int mixed_channel(std::uint32_t p, std::uint32_t q, int weight, int shift) {
  const int a = int(p >> shift & 0xFF), b = int(q >> shift & 0xFF);
  return (a * (256 - weight) + b * weight + 128) >> 8;
}
std::uint32_t mixed(std::uint32_t p, std::uint32_t q, int weight) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= std::uint32_t(mixed_channel(p, q, weight, shift)) << shift;
  }
  return out;
}
// Where output pixel i of `output` falls between source pixels a and b of `source`, and the
// weight of b in 256ths: linear sampling with pixel centres at half-way points.
struct Between {
  int a, b, weight;
};
Between between(int i, int output, int source) {
  const double u = std::clamp((i + 0.5) * source / output - 0.5, 0.0, source - 1.0);
  Between t{int(u), std::min(int(u) + 1, source - 1), int(std::lround((u - int(u)) * 256))};
  if (t.a == t.b) t.weight = 0;
  if (t.weight == 256) t = {t.b, t.b, 0};
  return t;
}

// Shown at a size that is not a whole multiple, each pixel is its row's two neighbours mixed
// across, and the two rows then mixed down, rounded at each step: shrunk by less than half (the
// widest lanes' way), by more, and enlarged.
TEST(PictureView, FractionsMixTheNeighbouringPixels) {
  const struct {
    int width, height, w, h;
  } cases[] = {{100, 37, 61, 23}, {100, 37, 30, 11}, {50, 20, 77, 31}, {1024, 3, 640, 2}};
  for (const auto& c : cases) {
    vga::Picture picture{"p", c.width, c.height, {}, {}};
    for (int i = 0; i < c.width * c.height; ++i) {
      picture.pixels.push_back(std::uint8_t((i * 2654435761u) >> 13));
    }
    vga::ColourLut lut{};
    for (std::uint32_t i = 0; i < 256; ++i) lut[i] = 0xFF000000u | (i * 0x9E3779u & 0xFFFFFFu);
    std::vector<std::uint32_t> out(std::size_t(c.w) * std::size_t(c.h));
    vga::PictureScaler scaler;
    scaler.draw(picture, lut, 0xFF000000u, {{0, 0, c.w, c.h}, 1, 1},
                reinterpret_cast<std::uint8_t*>(out.data()), c.w * 4, c.w, c.h);
    for (int y = 0; y < c.h; ++y) {
      const Between down = between(y, c.h, c.height);
      for (int x = 0; x < c.w; ++x) {
        const Between across = between(x, c.w, c.width);
        const auto at = [&](int row, int column) { return lut[picture.at(column, row)]; };
        const std::uint32_t upper =
            mixed(at(down.a, across.a), at(down.a, across.b), across.weight);
        const std::uint32_t lower =
            mixed(at(down.b, across.a), at(down.b, across.b), across.weight);
        ASSERT_EQ(out[std::size_t(y * c.w + x)], mixed(upper, lower, down.weight))
            << c.width << " x " << c.height << " at " << c.w << " x " << c.h << ", pixel " << x
            << ", " << y;
      }
    }
  }
}

// Taps in any order and any distance apart, and the neighbours a scale gives, by every way of
// the mix the processor has.
TEST(PictureView, TapsAnywhereInTheRow) {
  std::vector<std::uint32_t> row(300);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::uint32_t(i * 0x9E3779B9u);
  std::vector<vga::Tap> taps;
  for (std::uint32_t k = 0; k < 70; ++k) {
    const auto a = std::uint16_t(k < 32 ? 299 - k * 9 : (k * 37) % 300);
    const auto b = std::uint16_t(k % 3 == 0 ? a : (a * 7 + 11) % 300);
    taps.push_back({a, b, (k * 53) % 256});
  }
  // And a scale's own: 300 pixels shrunk to 190, each lane's way.
  for (int i = 0; i < 190; ++i) {
    const Between t = between(i, 190, 300);
    taps.push_back({std::uint16_t(t.a), std::uint16_t(t.b), std::uint32_t(t.weight)});
  }
  for (const auto lanes :
       {vga::ConversionLanes::portable, vga::ConversionLanes::avx2, vga::ConversionLanes::avx512}) {
    if (!vga::has_conversion_lanes(lanes)) continue;
    std::vector<std::uint32_t> out(taps.size());
    vga::mix_taps_with(lanes, row, taps, out.data());
    for (std::size_t k = 0; k < taps.size(); ++k) {
      ASSERT_EQ(out[k], mixed(row[taps[k].a], row[taps[k].b], int(taps[k].weight_b)))
          << "tap " << k << ", lanes " << int(lanes);
    }
  }
}

// Two rows mixed, each channel of each pixel, by every way of the mix the processor has, for
// lengths across the lanes' steps.
TEST(PictureView, RowsMixEveryChannel) {
  std::vector<std::uint32_t> upper(70), lower(70);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    upper[i] = std::uint32_t(i * 0x9E3779B9u);
    lower[i] = std::uint32_t(~i * 0x85EBCA6Bu);
  }
  for (const auto lanes :
       {vga::ConversionLanes::portable, vga::ConversionLanes::avx2, vga::ConversionLanes::avx512}) {
    if (!vga::has_conversion_lanes(lanes)) continue;
    for (const std::size_t length : {1u, 7u, 8u, 16u, 17u, 70u}) {
      for (const std::uint32_t weight : {0u, 1u, 128u, 255u}) {
        std::vector<std::uint32_t> out(length + 1, 0xDEADBEEF);
        vga::mix_rows_with(lanes, out.data(), upper.data(), lower.data(), length, weight);
        for (std::size_t i = 0; i < length; ++i) {
          ASSERT_EQ(out[i], mixed(upper[i], lower[i], int(weight)))
              << length << " pixels, weight " << weight << ", lanes " << int(lanes);
        }
        EXPECT_EQ(out[length], 0xDEADBEEF) << "wrote past " << length;
      }
    }
  }
}

TEST(PictureCommand, FollowsTheEditorsColourTable) {
  kit_test::ScratchDir dir;
  std::vector<std::uint8_t> every;  // 16 x 16: index y * 16 + x
  for (int i = 0; i < 256; ++i) every.push_back(std::uint8_t(i));
  auto picture = std::make_shared<vga::Picture>(vga::Picture{"every", 16, 16, every, {}});
  constexpr auto kClear = tintbench::button_middle(28);
  kit_test::ScriptBuilder s = editor_test::editor_script();
  s.picture("start.png").dump("start");
  editor_test::hold(s, kClear.x, kClear.y);
  s.picture("cleared.png").dump("cleared");
  kit_test::Headless h(s.text(), picture);
  ASSERT_EQ(h.run(&tintbench::main), 0);
  for (const char* name : {"start", "cleared"}) {
    const editor_test::Dump d{dir.read(name)};
    int w = 0, h2 = 0;
    const auto rgb = rgb_of(dir.read(std::string(name) + ".png"), w, h2);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h2, 16);
    for (int i = 0; i < 256; ++i) {
      const RGB_color c = d.entry(i);
      const std::vector<std::uint8_t> want = {std::uint8_t(eight_bit(c.red)),
                                              std::uint8_t(eight_bit(c.green)),
                                              std::uint8_t(eight_bit(c.blue))};
      ASSERT_EQ(std::vector<std::uint8_t>(rgb.begin() + 3 * i, rgb.begin() + 3 * i + 3), want)
          << name << " index " << i;
    }
  }
  // Between the two pictures the clear made entries 1..254 black.
  const editor_test::Dump cleared{dir.read("cleared")};
  for (int i = 1; i <= 254; ++i)
    ASSERT_EQ(editor_test::rgb(cleared.entry(i)), (editor_test::Rgb{}));
  EXPECT_NE(dir.read("start.png"), dir.read("cleared.png"));
}

}  // namespace
