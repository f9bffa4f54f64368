// Reads screenshots that xwd took of a program's window and checks them against what the
// program must show; also converts them to PNG, makes a test palette and closes a window the
// way a window manager does. Used by the real-window tests, tests/window_*.sh.
//
//   xwdprobe size SHOT.xwd                         prints "WIDTH HEIGHT"
//   xwdprobe png SHOT.xwd OUT.png [X Y W H ZOOM]   the part given, enlarged ZOOM times
//   xwdprobe palette OUT.tbp                       256 distinct colours, entry 0 not black
//   xwdprobe check SHOT.xwd PALETTE [options]      exit status 0 when the picture is right
//       --aspect on|off     the picture is 4:3 (default) or 320:200
//       --size WxH          the window must be this size
//       --wavedrop          the screen must hold wavedrop's band (checked in full when the
//                           palette's entries are told apart by colour)
//       --trail             some pixels must show an entry other than 0
//   xwdprobe pixel SHOT.xwd X Y [--aspect on|off]  prints "R G B" of screen pixel X, Y
//   xwdprobe entry PALETTE N                       prints "R G B" of entry N as a window shows it
//   xwdprobe run SHOT.xwd Y X0 X1 PALETTE FIRST [--aspect on|off]
//                                                  exit status 0 when screen pixels X0..X1 of
//                                                  row Y show entries FIRST, FIRST + 1, ...
//   xwdprobe pngcheck FILE.png WxH [options]       exit status 0 when FILE is an 8-bit indexed
//                                                  PNG of that size, each screen pixel a sharp
//                                                  block of (W / 320) x (H / 200)
//       --palette PALETTE   its colours are the palette's, all 256 in order
//       --like SHOT.xwd     it shows what the window shows (shot with 4:3 unless --aspect off)
//       --pointer X Y       except for the 11 x 16 pixels of a pointer with its tip at X, Y
//   xwdprobe shows SHOT.xwd PICTURE.png [--aspect on|off] [--pointer X Y]
//                                                  exit status 0 when the window shows the
//                                                  picture (320 x 200 or a multiple), but for
//                                                  the pointer
//   xwdprobe close WINDOW_ID                      sends WM_DELETE_WINDOW (needs DISPLAY)
#include <X11/Xlib.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kRamp = 254;     // wavedrop's band: entries 1..254
constexpr int kMaxStart = 64;  // its left end swings over columns 0..64
constexpr int kPhases = 72;    // 5-degree steps of one sine period

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};

static_assert(sizeof(Rgb) == 3, "rows of Rgb are handed to libpng as bytes");

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "xwdprobe: %s\n", message.c_str());
  std::exit(2);
}

std::vector<std::uint8_t> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) die("cannot read " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return std::uint32_t{d[at]} << 24 | std::uint32_t{d[at + 1]} << 16 |
         std::uint32_t{d[at + 2]} << 8 | d[at + 3];
}

int shift_of(std::uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A ZPixmap of 24 or 32 bits per pixel with true-colour masks, as Xvfb's 24-bit screen gives.
Image read_xwd(const std::string& name) {
  const std::vector<std::uint8_t> d = read_file(name);
  if (d.size() < 100) die(name + ": too short for an XWD file");
  const auto field = [&](int i) { return big_endian32(d, static_cast<std::size_t>(i) * 4); };
  const std::uint32_t header_size = field(0);
  if (field(1) != 7) die(name + ": not an XWD version 7 file");
  if (field(2) != 2) die(name + ": not a ZPixmap");
  Image img;
  img.width = static_cast<int>(field(4));
  img.height = static_cast<int>(field(5));
  const std::uint32_t byte_order = field(7);
  const std::uint32_t bits_per_pixel = field(11);
  const std::uint32_t bytes_per_line = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  if (bits_per_pixel != 32 && bits_per_pixel != 24) die(name + ": needs 24 or 32 bits a pixel");
  const std::size_t data = header_size + static_cast<std::size_t>(colours) * 12;
  if (d.size() < data + static_cast<std::size_t>(bytes_per_line) * img.height) {
    die(name + ": image data cut short");
  }
  const std::size_t bytes = bits_per_pixel / 8;
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::size_t at = data + static_cast<std::size_t>(y) * bytes_per_line + x * bytes;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint32_t byte = d[at + k];
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
      }
      std::uint8_t c[3];
      for (int i = 0; i < 3; ++i) {
        const std::uint32_t channel = (v & masks[i]) >> shift_of(masks[i]);
        const std::uint32_t top = masks[i] >> shift_of(masks[i]);
        c[i] = static_cast<std::uint8_t>(top == 255 ? channel : channel * 255 / std::max(top, 1u));
      }
      img.pixels[static_cast<std::size_t>(y * img.width + x)] = {c[0], c[1], c[2]};
    }
  }
  return img;
}

void write_png(const Image& img, const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) die("cannot write " + name);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png))) die("libpng failed on " + name);
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&img.at(0, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// An 8-bit indexed PNG: its palette indices and colours as stored.
struct IndexedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<Rgb> colours;
  std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
};

IndexedPng read_indexed_png(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) die("cannot read " + name);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png))) die(name + ": not a readable PNG");
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    die(name + ": not an indexed PNG of 8 bits a pixel");
  }
  IndexedPng img;
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &plte, &count);
  for (int i = 0; i < count; ++i) img.colours.push_back({plte[i].red, plte[i].green, plte[i].blue});
  img.indices.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    png_read_row(png, &img.indices[static_cast<std::size_t>(y) * img.width], nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

// Any PNG as 8-bit RGB.
Image read_png_rgb(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) die("cannot read " + name);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png))) die(name + ": not a readable PNG");
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  Image img;
  img.width = static_cast<int>(png_get_image_width(png, info));
  img.height = static_cast<int>(png_get_image_height(png, info));
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    png_read_row(png,
                 reinterpret_cast<png_bytep>(&img.pixels[static_cast<std::size_t>(y) * img.width]),
                 nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

// A part of the shot, each pixel made a square of `factor`, for looking at edges.
Image zoom(const Image& img, int left, int top, int w, int h, int factor) {
  if (left < 0 || top < 0 || w < 1 || h < 1 || factor < 1 || left + w > img.width ||
      top + h > img.height) {
    die("the part to zoom lies outside the shot");
  }
  Image out;
  out.width = w * factor;
  out.height = h * factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.pixels[static_cast<std::size_t>(y * out.width + x)] =
          img.at(left + x / factor, top + y / factor);
    }
  }
  return out;
}

// The palette file as the window must show it: six-bit levels on the 8-bit wire.
std::array<Rgb, 256> read_palette(const std::string& name) {
  const std::vector<std::uint8_t> d = read_file(name);
  if (d.size() != 768) die(name + ": a palette file has 768 bytes");
  const auto wire = [](std::uint8_t v) {
    const int six = v & 63;
    return static_cast<std::uint8_t>((six * 255 + 31) / 63);
  };
  std::array<Rgb, 256> p{};
  for (int i = 0; i < 256; ++i) {
    const auto u = static_cast<std::size_t>(i);
    p[u] = {wire(d[u]), wire(d[256 + u]), wire(d[512 + u])};
  }
  return p;
}

void make_palette(const std::string& name) {
  std::array<std::uint8_t, 768> d{};
  for (int i = 0; i < 256; ++i) {
    const auto u = static_cast<std::size_t>(i);
    d[u] = static_cast<std::uint8_t>(i & 63);  // red and green tell all 256 apart
    d[256 + u] = static_cast<std::uint8_t>((i >> 6) * 21);
    d[512 + u] = static_cast<std::uint8_t>((32 + i * 5) % 64);  // entry 0 is blue, not black
  }
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(d.data()), d.size());
  if (!out) die("cannot write " + name);
}

struct Rect {
  int x, y, w, h;
};

// The largest rectangle of the picture's proportions in the window, centred.
Rect picture_in(int width, int height, int shown_h) {
  Rect r{};
  if (static_cast<long>(width) * shown_h <= static_cast<long>(height) * kScreenWidth) {
    r.w = width;
    r.h = static_cast<int>(std::lround(static_cast<double>(width) * shown_h / kScreenWidth));
  } else {
    r.h = height;
    r.w = static_cast<int>(std::lround(static_cast<double>(height) * kScreenWidth / shown_h));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// The colour in the middle of screen pixel x, y of a window showing the picture in `r`.
const Rgb& screen_pixel(const Image& img, const Rect& r, int x, int y) {
  return img.at(r.x + static_cast<int>((x + 0.5) * r.w / kScreenWidth),
                r.y + static_cast<int>((y + 0.5) * r.h / kScreenHeight));
}

std::string text(const Rgb& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct Options {
  bool aspect = true;
  std::optional<std::pair<int, int>> size;
  bool wavedrop = false;
  bool trail = false;
  std::optional<std::string> palette;
  std::optional<std::string> like;
  std::optional<std::pair<int, int>> pointer;
};

class Checker {
 public:
  Checker(const Image& img, const std::array<Rgb, 256>& palette, const Options& options)
      : img_(img), palette_(palette), options_(options) {
    for (int i = 0; i < 256; ++i) entry_of_[palette_[static_cast<std::size_t>(i)]].push_back(i);
  }

  int run() {
    check_size();
    picture_ = picture_in(img_.width, img_.height, options_.aspect ? 240 : kScreenHeight);
    std::printf("window %dx%d, picture %dx%d at %d,%d\n", img_.width, img_.height, picture_.w,
                picture_.h, picture_.x, picture_.y);
    check_letterbox();
    sample();
    if (options_.trail) check_trail();
    if (options_.wavedrop) check_wavedrop();
    if (failures_ == 0) std::printf("picture is right\n");
    return failures_ == 0 ? 0 : 1;
  }

 private:
  void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures_;
  }

  void check_size() {
    if (!options_.size) return;
    const auto [w, h] = *options_.size;
    if (img_.width != w || img_.height != h) {
      fail("window is " + std::to_string(img_.width) + "x" + std::to_string(img_.height) +
           ", expected " + std::to_string(w) + "x" + std::to_string(h));
    }
  }

  // Everything more than a pixel outside the picture is black.
  void check_letterbox() {
    int wrong = 0;
    for (int y = 0; y < img_.height; ++y) {
      for (int x = 0; x < img_.width; ++x) {
        const bool near = x >= picture_.x - 1 && x <= picture_.x + picture_.w &&
                          y >= picture_.y - 1 && y <= picture_.y + picture_.h;
        if (near || img_.at(x, y) == Rgb{0, 0, 0}) continue;
        if (wrong++ == 0)
          fail("letterbox not black at " + std::to_string(x) + "," + std::to_string(y) + ": " +
               text(img_.at(x, y)));
      }
    }
    if (wrong > 1) std::printf("  (%d letterbox pixels not black)\n", wrong);
  }

  // The colour in the middle of every screen pixel, and the palette entries it may be.
  void sample() {
    int unknown = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const Rgb c = screen_pixel(img_, picture_, x, y);
        const auto found = entry_of_.find(c);
        const int entry = found == entry_of_.end() ? -1 : found->second.front();
        screen_[static_cast<std::size_t>(y * kScreenWidth + x)] = entry;
        if (entry < 0 && unknown++ < 5) {
          fail("screen pixel " + std::to_string(x) + "," + std::to_string(y) + " shows " + text(c) +
               ", no colour of the palette");
        }
      }
    }
    if (unknown > 5) std::printf("  (%d screen pixels in all show no palette colour)\n", unknown);
  }

  int entry(int x, int y) const { return screen_[static_cast<std::size_t>(y * kScreenWidth + x)]; }

  // No other entry that wavedrop shows has this entry's colour.
  bool unique(int e) const {
    const std::vector<int>& same = entry_of_.at(palette_[static_cast<std::size_t>(e)]);
    return same.size() == 1 || (same.size() == 2 && same[1] == 255);
  }

  void check_trail() {
    const Rgb background = palette_[0];
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int e = entry(x, y);
        if (e >= 0 && palette_[static_cast<std::size_t>(e)] != background) return;
      }
    }
    fail("no pixel of the trail is on the screen");
  }

  // Each drawn row: entry 0, then the 254 ramp entries in cyclic order from the same first
  // entry on every row, then entry 0; the ramp's start follows 32 + 32 sin(5 degrees x phase),
  // one phase step a row.
  void check_wavedrop() {
    for (int e = 0; e <= kRamp; ++e) {
      if (!unique(e)) {
        std::printf("palette repeats colours: band checked by colour only\n");
        return;
      }
    }
    std::array<int, kScreenHeight> start{};
    int first_entry = -1;
    int drawn = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      start[static_cast<std::size_t>(y)] = ramp_start(y, first_entry);
      if (start[static_cast<std::size_t>(y)] == -2) break;  // not drawn yet: all entry 0
      if (start[static_cast<std::size_t>(y)] < 0) return;
      ++drawn;
    }
    for (int y = drawn; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (entry(x, y) != 0) {
          fail("row " + std::to_string(y) + " below the band is not all entry 0");
          return;
        }
      }
    }
    if (drawn < 100) {
      fail("only " + std::to_string(drawn) + " rows of the band are drawn");
      return;
    }
    for (int phase = 0; phase < kPhases; ++phase) {
      bool all = true;
      for (int y = 0; y < drawn && all; ++y) {
        const int p = ((phase - y) % kPhases + kPhases) % kPhases;
        const int expected =
            32 + static_cast<int>(std::lround(32 * std::sin(5.0 * p * std::acos(-1.0) / 180)));
        all = start[static_cast<std::size_t>(y)] == expected;
      }
      if (all) {
        std::printf("band: %d rows, top row at phase %d, colours rotated to entry %d\n", drawn,
                    phase, first_entry);
        return;
      }
    }
    fail("the band's left edge does not follow the sine wave");
  }

  // The ramp's first column; -2 for a row of entry 0 only, -1 after a failure.
  int ramp_start(int y, int& first_entry) {
    int s = 0;
    while (s < kScreenWidth && entry(0 + s, y) == 0) ++s;
    if (s == kScreenWidth) return -2;
    const std::string row = "row " + std::to_string(y) + ": ";
    if (s > kMaxStart) {
      fail(row + "band starts at column " + std::to_string(s));
      return -1;
    }
    const int e0 = entry(s, y);
    if (first_entry < 0) first_entry = e0;
    if (e0 != first_entry) {
      fail(row + "band starts with entry " + std::to_string(e0) + ", row 0 with " +
           std::to_string(first_entry));
      return -1;
    }
    for (int k = 0; k < kRamp; ++k) {
      const int expected = (e0 - 1 + k) % kRamp + 1;
      if (s + k >= kScreenWidth || entry(s + k, y) != expected) {
        fail(row + "column " + std::to_string(s + k) + " is not entry " + std::to_string(expected));
        return -1;
      }
    }
    for (int x = s + kRamp; x < kScreenWidth; ++x) {
      if (entry(x, y) != 0) {
        fail(row + "column " + std::to_string(x) + " right of the band is not entry 0");
        return -1;
      }
    }
    return s;
  }

  const Image& img_;
  const std::array<Rgb, 256>& palette_;
  const Options& options_;
  std::map<Rgb, std::vector<int>> entry_of_;  // lowest entry first
  std::array<int, kScreenWidth * kScreenHeight> screen_{};
  Rect picture_{};
  int failures_ = 0;
};

Options parse_options(int argc, char** argv, int first) {
  Options o;
  for (int i = first; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--aspect" && i + 1 < argc) {
      o.aspect = std::string_view(argv[++i]) != "off";
    } else if (a == "--size" && i + 1 < argc) {
      int w = 0, h = 0;
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) die("--size takes WxH");
      o.size = std::pair{w, h};
    } else if (a == "--wavedrop") {
      o.wavedrop = true;
    } else if (a == "--trail") {
      o.trail = true;
    } else if (a == "--palette" && i + 1 < argc) {
      o.palette = argv[++i];
    } else if (a == "--like" && i + 1 < argc) {
      o.like = argv[++i];
    } else if (a == "--pointer" && i + 2 < argc) {
      o.pointer = std::pair{std::atoi(argv[i + 1]), std::atoi(argv[i + 2])};
      i += 2;
    } else {
      die("unknown option " + std::string(a));
    }
  }
  return o;
}

// Entries first, first + 1, ... along row y from column x0 to x1.
int check_run(const Image& img, const Options& o, int y, int x0, int x1,
              const std::array<Rgb, 256>& palette, int first) {
  if (y < 0 || y >= kScreenHeight || x0 < 0 || x1 >= kScreenWidth || x0 > x1 || first < 0 ||
      first + (x1 - x0) > 255) {
    die("no such run of screen pixels or entries");
  }
  const Rect r = picture_in(img.width, img.height, o.aspect ? 240 : kScreenHeight);
  int wrong = 0;
  for (int x = x0; x <= x1; ++x) {
    const Rgb& seen = screen_pixel(img, r, x, y);
    const Rgb& expected = palette[static_cast<std::size_t>(first + x - x0)];
    if (seen != expected && wrong++ < 5) {
      std::printf("FAIL: screen pixel %d,%d shows %s, entry %d is %s\n", x, y, text(seen).c_str(),
                  first + x - x0, text(expected).c_str());
    }
  }
  if (wrong > 0) return 1;
  std::printf("row %d, columns %d..%d show entries %d..%d\n", y, x0, x1, first, first + x1 - x0);
  return 0;
}

// Failures where the window's screen pixels differ from the picture's (of 320 x 200 or a
// multiple), outside the pointer given.
int compare_screens(const Image& picture, const std::string& name, const Image& shot,
                    const Options& o) {
  if (picture.width % kScreenWidth != 0 || picture.height % kScreenHeight != 0) {
    die(name + " is no multiple of 320x200");
  }
  const int bw = picture.width / kScreenWidth;
  const int bh = picture.height / kScreenHeight;
  const Rect r = picture_in(shot.width, shot.height, o.aspect ? 240 : kScreenHeight);
  int failures = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (o.pointer && x >= o.pointer->first && x < o.pointer->first + 11 &&
          y >= o.pointer->second && y < o.pointer->second + 16) {
        continue;
      }
      const Rgb& in_picture = picture.at(x * bw, y * bh);
      const Rgb& in_window = screen_pixel(shot, r, x, y);
      if (in_picture != in_window && failures++ < 5) {
        std::printf("FAIL: screen pixel %d,%d is %s in %s, %s in the window\n", x, y,
                    text(in_picture).c_str(), name.c_str(), text(in_window).c_str());
      }
    }
  }
  return failures;
}

// The screenshot a program saved: its form, its palette, and what it shows.
int check_png(const std::string& name, int width, int height, const Options& o) {
  const IndexedPng png = read_indexed_png(name);
  int failures = 0;
  const auto fail = [&](const std::string& what) {
    if (failures++ < 5) std::printf("FAIL: %s\n", what.c_str());
  };
  if (png.width != width || png.height != height) {
    fail(name + " is " + std::to_string(png.width) + "x" + std::to_string(png.height));
    return 1;
  }
  if (width % kScreenWidth != 0 || height % kScreenHeight != 0) die("not a multiple of 320x200");
  const int bw = width / kScreenWidth;
  const int bh = height / kScreenHeight;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (png.at(x, y) != png.at(x - x % bw, y - y % bh)) {
        fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from its block");
      }
    }
  }
  if (o.palette) {
    const std::array<Rgb, 256> palette = read_palette(*o.palette);
    if (png.colours.size() != palette.size()) {
      fail("the palette has " + std::to_string(png.colours.size()) + " colours");
    } else {
      for (std::size_t i = 0; i < palette.size(); ++i) {
        if (png.colours[i] != palette[i]) {
          fail("colour " + std::to_string(i) + " is " + text(png.colours[i]) + ", expected " +
               text(palette[i]));
        }
      }
    }
  }
  if (o.like) failures += compare_screens(read_png_rgb(name), name, read_xwd(*o.like), o);
  if (failures > 5) std::printf("  (%d failures in all)\n", failures);
  if (failures == 0)
    std::printf("%s: %dx%d, indexed, blocks of %dx%d\n", name.c_str(), width, height, bw, bh);
  return failures == 0 ? 0 : 1;
}

int close_window(const char* id_text) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) die("cannot open the display");
  const auto window = static_cast<Window>(std::strtoul(id_text, nullptr, 0));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "size" && argc == 3) {
    const Image img = read_xwd(argv[2]);
    std::printf("%d %d\n", img.width, img.height);
    return 0;
  }
  if (command == "png" && (argc == 4 || argc == 9)) {
    const Image img = read_xwd(argv[2]);
    write_png(argc == 9 ? zoom(img, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                               std::atoi(argv[7]), std::atoi(argv[8]))
                        : img,
              argv[3]);
    return 0;
  }
  if (command == "palette" && argc == 3) {
    make_palette(argv[2]);
    return 0;
  }
  if (command == "check" && argc >= 4) {
    const Image img = read_xwd(argv[2]);
    const std::array<Rgb, 256> palette = read_palette(argv[3]);
    const Options options = parse_options(argc, argv, 4);
    return Checker(img, palette, options).run();
  }
  if (command == "pixel" && argc >= 5) {
    const Image img = read_xwd(argv[2]);
    const Options options = parse_options(argc, argv, 5);
    const Rect r = picture_in(img.width, img.height, options.aspect ? 240 : kScreenHeight);
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) die("no such screen pixel");
    const Rgb& c = screen_pixel(img, r, x, y);
    std::printf("%d %d %d\n", c.r, c.g, c.b);
    return 0;
  }
  if (command == "entry" && argc == 4) {
    const int n = std::atoi(argv[3]);
    if (n < 0 || n > 255) die("no such entry");
    const Rgb c = read_palette(argv[2])[static_cast<std::size_t>(n)];
    std::printf("%d %d %d\n", c.r, c.g, c.b);
    return 0;
  }
  if (command == "run" && argc >= 8) {
    const Image img = read_xwd(argv[2]);
    return check_run(img, parse_options(argc, argv, 8), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]), read_palette(argv[6]), std::atoi(argv[7]));
  }
  if (command == "pngcheck" && argc >= 4) {
    int w = 0, h = 0;
    if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2) die("pngcheck takes WxH");
    return check_png(argv[2], w, h, parse_options(argc, argv, 4));
  }
  if (command == "shows" && argc >= 4) {
    const std::string reference = argv[3];
    const int failures = compare_screens(read_png_rgb(reference), reference, read_xwd(argv[2]),
                                         parse_options(argc, argv, 4));
    if (failures == 0) std::printf("the window shows %s\n", argv[3]);
    return failures == 0 ? 0 : 1;
  }
  if (command == "close" && argc == 3) return close_window(argv[2]);
  std::fprintf(
      stderr,
      "usage: xwdprobe size SHOT | png SHOT OUT.png [X Y W H ZOOM] | palette OUT.tbp |\n"
      "       check SHOT PALETTE [--aspect on|off] [--size WxH] [--wavedrop] [--trail] |\n"
      "       pixel SHOT X Y [--aspect on|off] | entry PALETTE N |\n"
      "       run SHOT Y X0 X1 PALETTE FIRST [--aspect on|off] |\n"
      "       pngcheck FILE.png WxH [--palette P] [--like SHOT [--aspect on|off]]\n"
      "                             [--pointer X Y] |\n"
      "       shows SHOT PICTURE.png [--aspect on|off] [--pointer X Y] | close WINDOW_ID\n");
  return 2;
}
