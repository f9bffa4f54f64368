#pragma once
// A small picture and its PCX pixel data worked out by hand, for the screen image writer and
// the editor's loader alike. A PCX writer encodes each row on its own: a run is C0h | count
// (1..63) and the colour; a colour below C0h that stands alone is written as itself, one from
// C0h up only as a run of one.
#include <cstdint>
#include <vector>

namespace pcx_rows {

inline constexpr int kWidth = 70;
inline constexpr int kHeight = 3;

struct Span {
  std::uint8_t colour;
  int count;
};

struct Row {
  std::vector<Span> spans;  // the pixels, left to right
  std::vector<std::uint8_t> bytes;
};

inline const Row kRows[kHeight] = {
    {{{0x05, 1}, {0xC7, 1}, {0x21, 64}, {0x30, 2}, {0xBF, 1}, {0xC0, 1}},
     {
         0x05,        // below C0h, alone: itself
         0xC1, 0xC7,  // from C0h up: a run of one
         0xFF, 0x21,  // 64 split into 63 ...
         0x21,        // ... and one, below C0h: itself
         0xC2, 0x30,  // a run of two
         0xBF,        // the highest colour written as itself
         0xC1, 0xC0,  // the lowest written as a run, the row's last pixel
     }},
    // 70 as 63 and 7; the colour goes on from the end of the row above, in runs of its own.
    {{{0xC0, 70}}, {0xFF, 0xC0, 0xC7, 0xC0}},
    // 63 in one run.
    {{{0x00, 63}, {0x01, 1}, {0xFF, 6}}, {0xFF, 0x00, 0x01, 0xC6, 0xFF}},
};

// The pixels of row y.
inline std::vector<std::uint8_t> pixels(int y) {
  std::vector<std::uint8_t> out;
  for (const Span& s : kRows[y].spans) out.insert(out.end(), std::size_t(s.count), s.colour);
  return out;
}

}  // namespace pcx_rows
