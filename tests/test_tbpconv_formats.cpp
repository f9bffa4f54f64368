// The converter's formats against fixtures made here, byte by byte as each format lays out its
// colours: every 8-bit format to every 8-bit format exactly, the readers of what other tools
// write, and "-" for standard input and output.
#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "tests/tbpconv_test_util.h"

namespace {

using namespace std::string_literals;
using tbpconv_test::Outcome;
using tbpconv_test::Scratch;
using tbpconv_test::tbpconv_run;

struct Rgb {
  int r, g, b;
};

// 27 colours (not a multiple of 16, fewer than 256) whose 8-bit values six bits cannot hold;
// the first is Tango's "Butter 1".
std::vector<Rgb> reference_colours() {
  std::vector<Rgb> colours;
  for (int i = 0; i < 27; ++i)
    colours.push_back({(252 + 37 * i) % 256, (233 + 91 * i) % 256, (79 + 53 * i) % 256});
  return colours;
}

std::string name_of(int i) {
  return "Tango " + std::to_string(i) + " light";
}

std::string le(unsigned value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(value >> (8 * i) & 0xFF);
  return s;
}

std::string interleaved(const std::vector<Rgb>& colours) {
  std::string bytes;
  for (const Rgb& c : colours) bytes += {char(c.r), char(c.g), char(c.b)};
  return bytes;
}

std::string jasc_of(const std::vector<Rgb>& colours) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
  for (const Rgb& c : colours) {
    text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
  }
  return text;
}

std::string riff_of(const std::vector<Rgb>& colours) {
  const unsigned data = 4 + 4 * unsigned(colours.size());
  std::string bytes = "RIFF" + le(4 + 8 + data, 4) + "PAL data" + le(data, 4) + le(0x300, 2) +
                      le(unsigned(colours.size()), 2);
  for (const Rgb& c : colours) bytes += {char(c.r), char(c.g), char(c.b), '\0'};
  return bytes;
}

// Names: the colours' own, or GIMP's "Index N" for a palette that had none.
std::string gimp_of(const std::vector<Rgb>& colours, const std::string& title, bool named) {
  std::string text = "GIMP Palette\nName: " + title + "\nColumns: 16\n#\n";
  for (std::size_t i = 0; i < colours.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%3d %3d %3d\t", colours[i].r, colours[i].g, colours[i].b);
    text += line + (named ? name_of(int(i)) : "Index " + std::to_string(i)) + "\n";
  }
  return text;
}

std::string act_of(const std::vector<Rgb>& colours) {
  std::string bytes = interleaved(colours);
  bytes.resize(768, '\0');
  return bytes + char(colours.size() >> 8) + char(colours.size() & 0xFF) + "\xFF\xFF";
}

std::string hex_of(const std::vector<Rgb>& colours) {
  std::string text;
  for (const Rgb& c : colours) {
    char line[8];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
    text += line;
  }
  return text;
}

// Paint.NET's own header of comments, then "aarrggbb" lines, opaque.
std::string paintnet_of(const std::vector<Rgb>& colours, const std::string& title) {
  std::string text =
      "; paint.net Palette File\r\n; Lines that start with a semicolon are comments.\r\n"
      "; Colors are written as 8-digit hexadecimal numbers: aarrggbb.\r\n";
  if (!title.empty()) text += "; " + title + "\r\n";
  for (const Rgb& c : colours) {
    char line[12];
    std::snprintf(line, sizeof line, "FF%02X%02X%02X\r\n", c.r, c.g, c.b);
    text += line;
  }
  return text;
}

std::string be(unsigned value, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(value >> (8 * i) & 0xFF);
  return s;
}

// Adobe's swatch exchange as Carl Camera's description lays it out, big-endian: "ASEF", 1, 0,
// the block count; a colour block is 0x0001, its length, the name's length in UTF-16 units
// with the NUL, the name, the model, its floats and the kind (2, normal).
std::string utf16_name(const std::string& ascii) {
  std::string bytes = be(unsigned(ascii.size() + 1), 2);
  for (char c : ascii) bytes += "\0"s + c;
  return bytes + "\0\0"s;
}

std::string ase_float(float value) {
  return be(std::bit_cast<std::uint32_t>(value), 4);
}

std::string ase_block(unsigned type, const std::string& body) {
  return be(type, 2) + be(unsigned(body.size()), 4) + body;
}

std::string ase_colour(const std::string& name, const std::string& model,
                       const std::vector<float>& values) {
  std::string body = utf16_name(name) + model;
  for (float v : values) body += ase_float(v);
  return ase_block(0x0001, body + be(2, 2));
}

std::string ase_file(unsigned blocks, const std::string& body) {
  return "ASEF"s + be(1, 2) + be(0, 2) + be(blocks, 4) + body;
}

std::string ase_of(const std::vector<Rgb>& colours, bool named) {
  std::string body;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = colours[i];
    body += ase_colour(named ? name_of(int(i)) : "", "RGB ",
                       {float(c.r) / 255, float(c.g) / 255, float(c.b) / 255});
  }
  return ase_file(unsigned(colours.size()), body);
}

// Photoshop's swatches as Adobe's file formats document lays them out, big-endian u16: version,
// count, then space and four values a colour; version 2 adds a u32 length in UTF-16 units with
// the NUL, and the name. RGB is 0..65535 (v * 257 for an 8-bit v). Photoshop writes version 1,
// then version 2.
std::string aco_record(unsigned space, unsigned w, unsigned x, unsigned y, unsigned z) {
  return be(space, 2) + be(w, 2) + be(x, 2) + be(y, 2) + be(z, 2);
}

std::string aco_of(const std::vector<Rgb>& colours, bool named) {
  std::string one = be(1, 2) + be(unsigned(colours.size()), 2);
  std::string two = be(2, 2) + be(unsigned(colours.size()), 2);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = colours[i];
    const std::string record = aco_record(0, c.r * 257u, c.g * 257u, c.b * 257u, 0);
    const std::string name = named ? name_of(int(i)) : "";
    one += record;
    two += record + be(0, 2) + utf16_name(name);  // the u32 length is 0 and the u16 of utf16_name
  }
  return one + two;
}

// An Aseprite sprite of one frame as Aseprite's file format document lays it out, little-endian:
// a 128-byte header (file size, magic A5E0h, 1 frame, 4 x 4 pixels, 8 bits, ...), then the
// frame's 16-byte header (its size, magic F1FAh, the old chunk count, duration, 2 bytes, the
// chunk count) and its chunks, each its size with its 6-byte head, its type and data.
std::string aseprite_chunk(unsigned type, const std::string& data) {
  return le(unsigned(6 + data.size()), 4) + le(type, 2) + data;
}

std::string aseprite_of(const std::vector<std::string>& chunks) {
  std::string body;
  for (const std::string& chunk : chunks) body += chunk;
  const std::string frame = le(unsigned(16 + body.size()), 4) + le(0xF1FA, 2) +
                            le(unsigned(chunks.size()), 2) + le(100, 2) + "\0\0"s +
                            le(unsigned(chunks.size()), 4) + body;
  std::string header = le(unsigned(128 + frame.size()), 4) + le(0xA5E0, 2) + le(1, 2) + le(4, 2) +
                       le(4, 2) + le(8, 2);
  header.resize(128, '\0');
  return header + frame;
}

// The palette chunk (2019h) of entries 0..2, the second named "Slate", the third half opaque:
// the palette's size, the first and last entry, 8 bytes, then flags, r, g, b, a [, name].
std::string aseprite_palette_chunk() {
  return aseprite_chunk(0x2019, le(3, 4) + le(0, 4) + le(2, 4) + std::string(8, '\0') + le(0, 2) +
                                    "\xFC\xE9\x4F\xFF"s + le(1, 2) + "\x2E\x34\x36\xFF"s +
                                    le(5, 2) + "Slate" + le(0, 2) + "\xEE\xEE\xEC\x80"s);
}

std::string iff_chunk(const std::string& id, const std::string& data) {
  return id + be(unsigned(data.size()), 4) + data + (data.size() % 2 != 0 ? "\0"s : ""s);
}

// A palette as DPaint keeps one: FORM ILBM of a BMHD (8 planes, a picture of 320 x 200, square
// pixels), the CMAP, and `after` (CRNG chunks, say).
std::string lbm_of(const std::vector<Rgb>& colours, const std::string& after = "") {
  const std::string bmhd = be(320, 2) + be(200, 2) + be(0, 4) + "\x08\0\0\0"s + be(0, 2) +
                           "\x01\x01" + be(320, 2) + be(200, 2);
  const std::string chunks =
      iff_chunk("BMHD", bmhd) + iff_chunk("CMAP", interleaved(colours)) + after;
  return "FORM" + be(unsigned(4 + chunks.size()), 4) + "ILBM" + chunks;
}

// An 8 x 8 picture in the colours' indexes, through libpng's own writer.
std::string indexed_png_of(const std::vector<Rgb>& colours) {
  std::vector<std::uint8_t> indexes(64);
  for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = std::uint8_t(i % colours.size());
  const std::string map = interleaved(colours);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 8;
  image.height = 8;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = png_uint_32(colours.size());
  png_alloc_size_t size = 1 << 16;
  std::string bytes(size, '\0');
  EXPECT_TRUE(
      png_image_write_to_memory(&image, bytes.data(), &size, 0, indexes.data(), 8, map.data()));
  bytes.resize(size);
  return bytes;
}

std::uint32_t be(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
         std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// What a PNG holds for a palette tool: its size, colour type and PLTE chunk, read chunk by chunk.
std::string png_palette_facts(const std::string& bytes) {
  std::string facts;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t size = be(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR") {
      facts += std::to_string(be(bytes, at + 8)) + " x " + std::to_string(be(bytes, at + 12)) +
               " type " + std::to_string(int(bytes[at + 17])) + " ";
    }
    if (type == "PLTE") facts += "PLTE " + bytes.substr(at + 8, size);
    at += 12 + size;
  }
  return facts;
}

struct EightBitFormat {
  const char* name;
  const char* file;  // the extension tells the format, or the options do
  std::vector<std::string> from;
  std::vector<std::string> to;
};

const std::vector<EightBitFormat> kEightBit = {
    {"pal", "x.pal", {}, {}},
    {"riff", "x.pal", {}, {"--to", "riff"}},  // a .pal of RIFF bytes reads as RIFF
    {"gpl", "x.gpl", {}, {}},
    {"act", "x.act", {}, {}},
    {"hex", "x.hex", {}, {}},
    {"rgb", "x.raw", {"--from", "rgb"}, {"--to=rgb"}},
    {"png", "x.png", {}, {}},
    {"lbm", "x.lbm", {}, {}},
    {"paintnet", "x.txt", {"--from", "paintnet"}, {"--to", "paintnet"}},
    {"ase", "x.ase", {}, {}},
    {"aco", "x.aco", {}, {}},
};

// The formats whose files keep a name for each colour; their fixtures have them.
bool keeps_names(const std::string& format) {
  return format == "gpl" || format == "ase" || format == "aco";
}

std::string fixture(const std::string& format, const std::vector<Rgb>& colours) {
  if (format == "pal") return jasc_of(colours);
  if (format == "riff") return riff_of(colours);
  if (format == "gpl") return gimp_of(colours, "Tango", true);
  if (format == "act") return act_of(colours);
  if (format == "hex") return hex_of(colours);
  if (format == "rgb") return interleaved(colours);
  if (format == "lbm") return lbm_of(colours);
  if (format == "paintnet") return paintnet_of(colours, "");
  if (format == "ase") return ase_of(colours, true);
  if (format == "aco") return aco_of(colours, true);
  return indexed_png_of(colours);
}

// What the converter must write: the same colours, count and, from GIMP to GIMP, names and
// title; a palette with no title of its own is named after the file written.
std::string expected(const std::string& format, const std::string& source,
                     const std::vector<Rgb>& colours) {
  if (format == "gpl") {
    return gimp_of(colours, source == "gpl" ? "Tango" : "out", keeps_names(source));
  }
  if (format == "ase") return ase_of(colours, keeps_names(source));
  if (format == "aco") return aco_of(colours, keeps_names(source));
  if (format == "png") {
    return "256 x 32 type 3 PLTE " + interleaved(colours);  // 16 cells a row, 2 rows
  }
  if (format == "paintnet") return paintnet_of(colours, source == "gpl" ? "Tango" : "out");
  return fixture(format, colours);
}

TEST(TbpconvFormats, EveryEightBitFormatToEveryOtherIsExact) {
  const std::vector<Rgb> colours = reference_colours();
  for (const EightBitFormat& source : kEightBit) {
    for (const EightBitFormat& target : kEightBit) {
      SCOPED_TRACE(std::string(source.name) + " to " + target.name);
      Scratch dir;
      const std::string in = std::string("in") + (source.file + 1);
      const std::string out = std::string("out") + (target.file + 1);
      dir.write(in, fixture(source.name, colours));
      std::vector<std::string> args = source.from;
      args.insert(args.end(), target.to.begin(), target.to.end());
      args.insert(args.end(), {in, out});
      const Outcome result = tbpconv_run(args);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      const std::string written = Scratch::read(out);
      const std::string want = expected(target.name, source.name, colours);
      EXPECT_TRUE((target.name == "png"s ? png_palette_facts(written) : written) == want);
    }
  }
}

// Six-bit levels as the DAC holds them, to 8 bits by (v * 255 + 31) / 63.
int to_8bit(int six) {
  return (six * 255 + 31) / 63;
}

std::string planar_of(const std::vector<Rgb>& six_bit) {
  std::string bytes(768, '\0');
  for (std::size_t i = 0; i < six_bit.size(); ++i) {
    bytes[i] = char(six_bit[i].r);
    bytes[256 + i] = char(six_bit[i].g);
    bytes[512 + i] = char(six_bit[i].b);
  }
  return bytes;
}

std::vector<Rgb> three_hundred() {
  std::vector<Rgb> colours;
  for (int i = 0; i < 300; ++i) colours.push_back({i % 256, i / 256, 7});
  return colours;
}

TEST(TbpconvFormats, ReadsWhatOtherToolsWrite) {
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;
    std::vector<std::string> options;  // before IN and OUT
    std::string out_file;
    int status;
    std::string expected_out;
    std::string expected_err;
  };
  std::vector<Rgb> nes;  // 64 colours, as an emulator keeps them: 192 bytes
  for (int i = 0; i < 64; ++i) nes.push_back({i * 4, 255 - i * 4, i});
  std::vector<Rgb> screen_six;  // a screenshot's palette: six-bit entries shown at 8 bits
  std::vector<Rgb> screen_eight;
  for (int i = 0; i < 256; ++i) {
    screen_six.push_back({i % 64, 63 - i % 64, i * 7 % 64});
    screen_eight.push_back({to_8bit(i % 64), to_8bit(63 - i % 64), to_8bit(i * 7 % 64)});
  }
  std::vector<Rgb> first_256 = three_hundred();
  first_256.resize(256);
  const std::vector<Rgb> two = {{255, 0, 0}, {0, 0, 255}};
  // CRNG: pad, rate (16384: 60 steps a second), flags (1 on, 2 reverse), low, high.
  const std::string crng_bytes =
      iff_chunk("CRNG", be(0, 2) + be(16384, 2) + be(1, 2) + "\x00\x01"s) +
      iff_chunk("CRNG", be(0, 2) + be(8192, 2) + be(3, 2) + "\x02\x09"s);
  const std::string riff_with_a_chunk_first =
      "RIFF" + le(4 + 10 + 8 + 12, 4) + "PAL " + "note" + le(1, 4) + "x" + '\0' + "data" +
      le(12, 4) + le(0x300, 2) + le(2, 2) + "\xff\x00\x00\x00"s + "\x00\x00\xff\x04"s;
  // A size field near 4 GiB claims more than the file has: the file is read as far as it goes.
  std::string riff_of_huge_size = riff_of(two);
  riff_of_huge_size.replace(4, 4, "\xf8\xff\xff\xff"s);
  const std::string three_hundred_gpl = gimp_of(three_hundred(), "Big", false);
  const std::vector<Case> cases = {
      {"JASC with an alpha column, said once",
       "in.pal",
       "JASC-PAL\n0100\n2\n255 0 0 255\n0 0 255 128\n",
       {},
       "out.hex",
       0,
       hex_of(two),
       "tbpconv: in.pal:4: note: a fourth (alpha) column; alpha is dropped\n"},
      {"RIFF with another chunk of odd size before the data",
       "in.pal",
       riff_with_a_chunk_first,
       {},
       "out.hex",
       0,
       hex_of(two),
       ""},
      {"RIFF whose size field is near 4 GiB",
       "in.pal",
       riff_of_huge_size,
       {},
       "out.hex",
       0,
       hex_of(two),
       ""},
      {"192 raw bytes under .pal",
       "nes.pal",
       interleaved(nes),
       {},
       "out.hex",
       0,
       hex_of(nes),
       "tbpconv: nes.pal: note: not JASC-PAL text; read as raw 8-bit RGB, 3 bytes a colour\n"},
      {"192 raw bytes named by --from",
       "nes.bin",
       interleaved(nes),
       {"--from", "rgb"},
       "out.hex",
       0,
       hex_of(nes),
       ""},
      {"an indexed PNG's own palette",
       "in.png",
       indexed_png_of(two),
       {},
       "out.hex",
       0,
       hex_of(two),
       ""},
      {"a screenshot's palette back to the six-bit entries",
       "shot.png",
       indexed_png_of(screen_eight),
       {},
       "out.tbp",
       0,
       planar_of(screen_six),
       ""},
      {"300 colours refused",
       "in.gpl",
       three_hundred_gpl,
       {},
       "out.hex",
       1,
       "",
       "tbpconv: in.gpl: 300 colours, more than 256 (--first 256 takes the first 256)\n"},
      {"300 colours, the first 256 taken",
       "in.gpl",
       three_hundred_gpl,
       {"--first", "256"},
       "out.hex",
       0,
       hex_of(first_256),
       "tbpconv: in.gpl: note: 300 colours; the first 256 are used\n"},
      {"an ILBM's CMAP of 4-bit Amiga levels, widened",
       "amiga.iff",
       lbm_of({{0xF0, 0x00, 0x70}, {0x10, 0x20, 0x30}}),
       {},
       "out.hex",
       0,
       hex_of({{0xFF, 0x00, 0x77}, {0x11, 0x22, 0x33}}),
       "tbpconv: amiga.iff: note: every level is a multiple of 16, as the Amiga's 4-bit CMAPs "
       "were written; read as 4-bit levels (F0h as FFh)\n"},
      {"an ILBM's colours and its ranges, kept",
       "dp.ilbm",
       lbm_of(two, crng_bytes),
       {},
       "out.lbm",
       0,
       lbm_of(two, crng_bytes),
       ""},
      {"an ILBM's ranges where the format has none",
       "dp.ilbm",
       lbm_of(two, crng_bytes),
       {},
       "out.hex",
       0,
       hex_of(two),
       "tbpconv: dp.ilbm: note: its 2 cycling ranges are not kept in hex\n"},
      {"a PBM picture's colours",
       "pic.lbm",
       "FORM"s + be(4 + 8 + 6, 4) + "PBM " + iff_chunk("CMAP", interleaved(two)),
       {},
       "out.hex",
       0,
       hex_of(two),
       ""},
      {"an ILBM without colours",
       "pic.lbm",
       "FORM"s + be(4 + 8 + 20, 4) + "ILBM" + iff_chunk("BMHD", std::string(20, '\0')),
       {},
       "out.hex",
       1,
       "",
       "tbpconv: pic.lbm: an ILBM without colours (no CMAP chunk)\n"},
      {"the first 2 of 27",
       "in.hex",
       hex_of(reference_colours()),
       {"--first=2"},
       "out.hex",
       0,
       hex_of({reference_colours()[0], reference_colours()[1]}),
       "tbpconv: in.hex: note: 27 colours; the first 2 are used\n"},
      // Worked by hand: Gray 0.5 is 127.5, rounded up; CMYK 0, .5, 1, .2 is 0.8 x (1, .5, 0);
      // L* 50 is Y = (66 / 116)^3 = 0.18419, which sRGB encodes as 0.46633, 118.9 of 255.
      // The group's name is a comment; a group's end and a block of an unknown type are passed.
      {"an Adobe swatch file of Gray, CMYK and Lab swatches in a group",
       "in.ase",
       ase_file(6, ase_block(0xC001, utf16_name("Skin")) + ase_colour("half", "Gray", {0.5f}) +
                       ase_colour("ink", "CMYK", {0, 0.5f, 1, 0.2f}) + ase_block(0xC002, "") +
                       ase_block(0x7777, "?") + ase_colour("mid", "LAB ", {0.5f, 0, 0})),
       {},
       "out.gpl",
       0,
       "GIMP Palette\nName: out\nColumns: 16\n#\n# Skin\n128 128 128\thalf\n"
       "204 102   0\tink\n119 119 119\tmid\n",
       "tbpconv: in.ase: note: CMYK colours are read without a printer's profile: red = (1 - "
       "cyan) x (1 - black), and so for green and blue\n"
       "tbpconv: in.ase: note: Lab colours are read as CIE L*a*b* under D50 and shown in sRGB; "
       "those outside sRGB are clipped\n"},
      // Worked by hand: hue a third of a turn at full saturation and brightness is green;
      // CMYK stores 65535 - ink, so 0, 50, 100, 20 % is 65535, 32768, 0, 52428: 0.8 x (1, .5, 0);
      // L* 50 is 119 as above; Grayscale 2500 is a quarter black, 191.25.
      {"a Photoshop swatch file of version 1 in HSB, CMYK, Lab and Grayscale",
       "in.aco",
       be(1, 2) + be(4, 2) + aco_record(1, 21845, 65535, 65535, 0) +
           aco_record(2, 65535, 32768, 0, 52428) + aco_record(7, 5000, 0, 0, 0) +
           aco_record(8, 2500, 0, 0, 0),
       {},
       "out.hex",
       0,
       "00ff00\ncc6600\n777777\nbfbfbf\n",
       "tbpconv: in.aco: note: HSB colours are read as HSV in sRGB\n"
       "tbpconv: in.aco: note: CMYK colours are read without a printer's profile: red = (1 - "
       "cyan) x (1 - black), and so for green and blue\n"
       "tbpconv: in.aco: note: Lab colours are read as CIE L*a*b* under D50 and shown in sRGB; "
       "those outside sRGB are clipped\n"
       "tbpconv: in.aco: note: Grayscale colours are read as the share of black ink\n"},
      {"a Photoshop swatch of a colour book's",
       "in.aco",
       be(2, 2) + be(1, 2) + aco_record(3, 1, 2, 3, 4) + be(0, 2) + utf16_name("PMS 100"),
       {},
       "out.hex",
       1,
       "",
       "tbpconv: in.aco: colour 1 is in colour space 3, a colour book's, whose values the file "
       "does not hold\n"},
      {"a Photoshop swatch file whose names' section is cut short",
       "in.aco",
       aco_of(two, false).substr(0, 4 + 2 * 10 + 4 + 10),
       {},
       "out.hex",
       0,
       hex_of(two),
       "tbpconv: in.aco: warning: the section of names does not read (colour 1 of 2 is cut "
       "short); it is left out\n"},
      // A .txt is a hex list, or Paint.NET's where its first colour line is "aarrggbb".
      {"a Paint.NET .txt told by its lines",
       "pdn.txt",
       ";paint.net Palette File\r\n;Colors: 2\r\nFFFF0000\r\nFF0000FF\r\n",
       {},
       "out.hex",
       0,
       hex_of(two),
       ""},
      {"a .txt hex list", "list.txt", hex_of(two), {}, "out.hex", 0, hex_of(two), ""},
      // The new chunk wins over the old one Aseprite writes beside it for older readers.
      {"an Aseprite sprite's palette chunk, with an old chunk before it",
       "s.aseprite",
       aseprite_of(
           {aseprite_chunk(0x0004, le(1, 2) + "\x00\x01\x01\x02\x03"s), aseprite_palette_chunk()}),
       {},
       "out.gpl",
       0,
       "GIMP Palette\nName: out\nColumns: 16\n#\n252 233  79\n 46  52  54\tSlate\n"
       "238 238 236\n",
       "tbpconv: s.aseprite: note: entry 2 is not opaque; alpha is dropped\n"},
      {"an .ase of Aseprite's magic is a sprite",
       "s.ase",
       aseprite_of({aseprite_palette_chunk()}),
       {},
       "out.hex",
       0,
       "fce94f\n2e3436\neeeeec\n",
       "tbpconv: s.ase: note: entry 2 is not opaque; alpha is dropped\n"},
      // Two packets: colour 0, then 1 skipped, colours 2 and 3; six-bit levels to a .tbp as
      // they are.
      {"an old sprite's six-bit palette chunk (0011h) of packets",
       "old.aseprite",
       aseprite_of({aseprite_chunk(
           0x0011, le(2, 2) + "\x00\x01\x3F\x00\x00"s + "\x01\x02\x01\x02\x03\x04\x05\x06"s)}),
       {"--to", "vga"},
       "out.vga",
       0,
       "\x3F\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05\x06"s,
       ""},
      {"an Aseprite sprite without a palette",
       "s.aseprite",
       aseprite_of({aseprite_chunk(0x2004, std::string(18, '\0'))}),
       {},
       "out.hex",
       1,
       "",
       "tbpconv: s.aseprite: the first frame has no palette chunk\n"},
      {"an Adobe swatch file cut short",
       "in.ase",
       ase_file(2, ase_colour("one", "RGB ", {1, 0, 0})),
       {},
       "out.hex",
       1,
       "",
       "tbpconv: in.ase: the file ends after 1 of its 2 blocks\n"},
      {"an Adobe swatch of a model it has not",
       "in.ase",
       ase_file(1, ase_colour("odd", "HSV ", {1, 0, 0})),
       {},
       "out.hex",
       1,
       "",
       "tbpconv: in.ase: block 1's colour model \"HSV \" is none of RGB, CMYK, LAB and Gray\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    dir.write(c.file, c.bytes);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.file, c.out_file});
    const Outcome result = tbpconv_run(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.expected_err);
    if (c.status == 0) {
      EXPECT_TRUE(Scratch::read(c.out_file) == c.expected_out);
    } else {
      EXPECT_EQ(dir.files(), (std::set<std::string>{c.file}));
    }
  }
}

// A reader's refusal keeps the line and the reader's words in fields of their own, as they
// came, for whoever acts on them (the editor's prompt screen names the line its own way); the
// message is made from them, the file first.
TEST(TbpconvFormats, ARefusalKeepsItsLineAndReasonApart) {
  struct Case {
    vga::Format format;
    std::string file;
    std::string bytes;
    int line;
    std::string reason;
    std::string what;
  };
  const Case cases[] = {
      {vga::Format::pal, "in.pal", "JASC-PAL\n0100\n1\n1 2\n", 4, "expected \"r g b\"",
       "in.pal:4: expected \"r g b\""},
      {vga::Format::gpl, "in.gpl", "GIMP Palette\n# nothing yet\n", 0, "no colours",
       "in.gpl: no colours"},
      // The field holds what the file holds; only the message escapes it.
      {vga::Format::hex, "in.hex", "ff0000\n\x1b[2J\n", 2, "\"\x1b[2J\" is not a colour \"rrggbb\"",
       "in.hex:2: \"\\x1b[2J\" is not a colour \"rrggbb\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream messages;
    const vga::Source source(c.file, messages);
    const vga::Result<vga::Palette> read = vga::read_palette(c.format, c.bytes, source);
    ASSERT_FALSE(read.ok());
    const vga::Failure& failure = read.failure();
    EXPECT_EQ(failure.file, c.file);
    EXPECT_EQ(failure.line, c.line);
    EXPECT_EQ(failure.action, "");
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(tbpconv::told_from_file(failure), c.what);
  }
  // What the converter could not do is told after the file too.
  EXPECT_EQ(
      tbpconv::told_from_file(
          {.action = "cannot read", .file = "gone.gpl", .reason = "No such file or directory"}),
      "gone.gpl: cannot read: No such file or directory");
  EXPECT_EQ(tbpconv::told_from_file({.action = "cannot write", .file = "standard output"}),
            "standard output: cannot write");
}

TEST(TbpconvFormats, DashIsStandardInputAndOutput) {
  const std::vector<Rgb> colours = reference_colours();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string expected_out;   // on standard output
    std::string expected_file;  // out.gpl, when it is written
  };
  const std::vector<Case> cases = {
      {{"--from", "hex", "--to", "pal", "-", "-"}, hex_of(colours), jasc_of(colours), ""},
      {{"--from=hex", "-", "out.gpl"}, hex_of(colours), "", gimp_of(colours, "out", false)},
      {{"--to", "rgb", "in.gpl", "-"}, "", interleaved(colours), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Scratch dir;
    dir.write("in.gpl", gimp_of(colours, "Tango", true));
    const Outcome result = tbpconv_run(c.args, c.input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == c.expected_out);
    std::set<std::string> files{"in.gpl"};
    if (!c.expected_file.empty()) {
      files.insert("out.gpl");
      EXPECT_EQ(Scratch::read("out.gpl"), c.expected_file);
    }
    EXPECT_EQ(dir.files(), files);  // no file named "-"
  }
}

}  // namespace
