#pragma once
// Small palette files of other tools, one of each format the editor saves and a few ways each
// is written, for the converter's rewriting and the editor's LOAD and SAVE: each with its
// bytes once colour 1 is the changed colour below, worked out by hand.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/rgb.h"

namespace other_palette_test {

// Colour 1 set to six-bit 10, 20, 60 is 8-bit 40, 81, 243 by (v * 255 + 31) / 63:
// 2581 / 63, 5131 / 63 and 15331 / 63, each rounded down.
inline constexpr RGB_color kChangedEntry{10, 20, 60};

struct OtherFile {
  const char* name;
  std::string bytes;
  std::string changed;  // the bytes with colour 1 as kChangedEntry, as the file spells it
  std::size_t count;    // colours in the file
};

inline std::string little_endian(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += char(value >> (8 * i) & 0xFF);
  return s;
}

// The bytes of a binary file with the three at `offset` made 40, 81, 243.
inline std::string with_changed_bytes(std::string bytes, std::size_t offset) {
  bytes[offset] = char(40);
  bytes[offset + 1] = char(81);
  bytes[offset + 2] = char(243);
  return bytes;
}

inline std::string big_endian(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(value >> (8 * i) & 0xFF);
  return s;
}

// A name as Adobe's files keep it: its length in UTF-16 units with the NUL (in `length_bytes`),
// then the units, NUL-ended.
inline std::string adobe_name(const std::string& ascii, int length_bytes) {
  std::string bytes = big_endian(std::uint32_t(ascii.size() + 1), length_bytes);
  for (char c : ascii) bytes += std::string(1, '\0') + c;
  return bytes + std::string(2, '\0');
}

// Photoshop's swatches as Photoshop 7 on writes them: version 1 (space 0, each channel v * 257),
// then version 2 with the names.
inline std::string aco_file(const std::vector<std::array<std::uint8_t, 3>>& colours,
                            const std::vector<std::string>& names) {
  std::string one = big_endian(1, 2) + big_endian(std::uint32_t(colours.size()), 2);
  std::string two = big_endian(2, 2) + big_endian(std::uint32_t(colours.size()), 2);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::string record = big_endian(0, 2);
    for (std::uint8_t v : colours[i]) record += big_endian(v * 257u, 2);
    record += big_endian(0, 2);
    one += record;
    two += record + adobe_name(names[i], 4);
  }
  return one + two;
}

// Adobe's swatch exchange: "ASEF", 1.0, the blocks; each an RGB colour (0x0001), its length,
// name, "RGB ", three big-endian floats v / 255 and kind 2 (normal).
inline std::string ase_file(const std::vector<std::array<std::uint8_t, 3>>& colours,
                            const std::vector<std::string>& names) {
  std::string bytes =
      "ASEF" + big_endian(1, 2) + big_endian(0, 2) + big_endian(std::uint32_t(colours.size()), 4);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    std::string body = adobe_name(names[i], 2) + "RGB ";
    for (std::uint8_t v : colours[i])
      body += big_endian(std::bit_cast<std::uint32_t>(float(v) / 255), 4);
    body += big_endian(2, 2);
    bytes += big_endian(1, 2) + big_endian(std::uint32_t(body.size()), 4) + body;
  }
  return bytes;
}

inline std::vector<OtherFile> other_files() {
  std::vector<OtherFile> files;
  // GIMP's own layout: numbers in columns of three, a title, Columns, comments, a colour
  // without a name, and CRLF line ends.
  const std::string tango_head =
      "GIMP Palette\r\nName: Tango small\r\nColumns: 3\r\n# from the Tango icons\r\n#\r\n"
      "252 233  79\tButter 1\r\n";
  const std::string tango_tail = "238 238 236\tAluminium 1\r\n";
  files.push_back({"tango.gpl", tango_head + " 46  52  54\r\n" + tango_tail,
                   tango_head + " 40  81 243\r\n" + tango_tail, 3});
  // Numbers one space apart, no names and no title, LF line ends.
  files.push_back({"plain.gpl", "GIMP Palette\n#\n0 0 0\n255 128 7\n12 34 56\n",
                   "GIMP Palette\n#\n0 0 0\n40 81 243\n12 34 56\n", 3});
  files.push_back({"paint.pal",
                   "JASC-PAL\r\n0100\r\n3\r\n252 233 79\r\n46 52 54\r\n238 238 236\r\n",
                   "JASC-PAL\r\n0100\r\n3\r\n252 233 79\r\n40 81 243\r\n238 238 236\r\n", 3});
  // A Windows palette with flags of its own and a chunk of odd size, and its pad byte, after
  // the data; colour 1 is at 12 + 8 + 4 + 4.
  std::string data = little_endian(0x0300, 2) + little_endian(3, 2);
  data += std::string("\xFC\xE9\x4F\x00\x2E\x34\x36\x01\xEE\xEE\xEC\x04", 12);
  const std::string chunks = "data" + little_endian(std::uint32_t(data.size()), 4) + data + "note" +
                             little_endian(3, 4) + "abc" + '\0';
  const std::string riff =
      "RIFF" + little_endian(std::uint32_t(4 + chunks.size()), 4) + "PAL " + chunks;
  files.push_back({"win.pal", riff, with_changed_bytes(riff, 28), 3});
  // Photoshop's table of 3 colours: the rest of the 768 bytes (not black here), the count and
  // transparent index 2.
  std::string act = std::string("\xFC\xE9\x4F\x2E\x34\x36\xEE\xEE\xEC", 9);
  act.resize(768, '\x07');
  act += std::string("\x00\x03\x00\x02", 4);
  files.push_back({"photo.act", act, with_changed_bytes(act, 3), 3});
  std::string full;
  for (int i = 0; i < 256; ++i) full += {char(i), char(255 - i), char(i * 7 % 256)};
  files.push_back({"full.act", full, with_changed_bytes(full, 3), 256});
  // Hex lists: '#', capitals (kept in the changed colour), a blank line; and CRLF, lower case.
  files.push_back({"list.hex", "#FCE94F\n#2E3436\n\neeeeec\n", "#FCE94F\n#2851F3\n\neeeeec\n", 3});
  files.push_back({"list.txt", "fce94f\r\n2e3436\r\n", "fce94f\r\n2851f3\r\n", 2});
  // Adobe's two swatch formats, named, as Photoshop writes them: written whole again.
  const std::vector<std::array<std::uint8_t, 3>> butter{{252, 233, 79}, {46, 52, 54}};
  const std::vector<std::array<std::uint8_t, 3>> changed{{252, 233, 79}, {40, 81, 243}};
  const std::vector<std::string> names{"Butter 1", ""};
  files.push_back({"swatch.aco", aco_file(butter, names), aco_file(changed, names), 2});
  files.push_back({"swatch.ase", ase_file(butter, names), ase_file(changed, names), 2});
  // Paint.NET's: comments, then "aarrggbb" (the alpha of the changed colour stays).
  files.push_back({"pdn.txt", ";paint.net Palette File\r\n;Colors: 2\r\nFFFCE94F\r\n802E3436\r\n",
                   ";paint.net Palette File\r\n;Colors: 2\r\nFFFCE94F\r\n802851F3\r\n", 2});
  return files;
}

}  // namespace other_palette_test
