#include "tools/labelfont.h"

#include <array>
#include <stdexcept>
#include <string>

namespace tools {
namespace {

struct Glyph {
  char c;
  std::array<std::string_view, kLabelHeight> rows;
};

// Capitals are three columns wide where that reads, wider where it does not (M, N, W and the
// round letters).
constexpr Glyph kGlyphs[] = {
    {'A', {".X.", "X.X", "XXX", "X.X", "X.X"}},
    {'B', {"XX.", "X.X", "XX.", "X.X", "XX."}},
    {'C', {".XX.", "X..X", "X...", "X..X", ".XX."}},
    {'D', {"XX.", "X.X", "X.X", "X.X", "XX."}},
    {'E', {"XXX", "X..", "XX.", "X..", "XXX"}},
    {'F', {"XXX", "X..", "XX.", "X..", "X.."}},
    {'G', {".XXX", "X...", "X.XX", "X..X", ".XXX"}},
    {'H', {"X.X", "X.X", "XXX", "X.X", "X.X"}},
    {'I', {"XXX", ".X.", ".X.", ".X.", "XXX"}},
    {'J', {"..X", "..X", "..X", "X.X", ".X."}},
    {'K', {"X.X", "X.X", "XX.", "X.X", "X.X"}},
    {'L', {"X..", "X..", "X..", "X..", "XXX"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"}},
    {'N', {"X..X", "XX.X", "X.XX", "X..X", "X..X"}},
    {'O', {".XX.", "X..X", "X..X", "X..X", ".XX."}},
    {'P', {"XX.", "X.X", "XX.", "X..", "X.."}},
    {'Q', {".XX.", "X..X", "X..X", "X.X.", ".X.X"}},
    {'R', {"XX.", "X.X", "XX.", "X.X", "X.X"}},
    {'S', {".XX", "X..", ".X.", "..X", "XX."}},
    {'T', {"XXX", ".X.", ".X.", ".X.", ".X."}},
    {'U', {"X.X", "X.X", "X.X", "X.X", "XXX"}},
    {'V', {"X.X", "X.X", "X.X", "X.X", ".X."}},
    {'W', {"X...X", "X...X", "X.X.X", "X.X.X", ".X.X."}},
    {'X', {"X.X", "X.X", ".X.", "X.X", "X.X"}},
    {'Y', {"X.X", "X.X", ".X.", ".X.", ".X."}},
    {'Z', {"XXX", "..X", ".X.", "X..", "XXX"}},
    {'0', {"XXX", "X.X", "X.X", "X.X", "XXX"}},
    {'1', {".X.", "XX.", ".X.", ".X.", "XXX"}},
    {'2', {"XX.", "..X", ".X.", "X..", "XXX"}},
    {'3', {"XX.", "..X", ".X.", "..X", "XX."}},
    {'4', {"X.X", "X.X", "XXX", "..X", "..X"}},
    {'5', {"XXX", "X..", "XX.", "..X", "XX."}},
    {'6', {".XX", "X..", "XXX", "X.X", "XXX"}},
    {'7', {"XXX", "..X", ".X.", ".X.", ".X."}},
    {'8', {"XXX", "X.X", "XXX", "X.X", "XXX"}},
    {'9', {"XXX", "X.X", "XXX", "..X", "XX."}},
    {'+', {"...", ".X.", "XXX", ".X.", "..."}},
    {'-', {"...", "...", "XXX", "...", "..."}},
    {'>', {"X..", ".X.", "..X", ".X.", "X.."}},
    {'<', {"..X", ".X.", "X..", ".X.", "..X"}},
    {'=', {"...", "XXX", "...", "XXX", "..."}},
    {'.', {".", ".", ".", ".", "X"}},
    {',', {"..", "..", "..", ".X", "X."}},
    {':', {".", "X", ".", "X", "."}},
    {'!', {"X", "X", "X", ".", "X"}},
    {'\'', {"X", "X", ".", ".", "."}},
    {'?', {"XX.", "..X", ".X.", "...", ".X."}},
    {'/', {"..X", "..X", ".X.", "X..", "X.."}},
    {'(', {".X", "X.", "X.", "X.", ".X"}},
    {')', {"X.", ".X", ".X", ".X", "X."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

const Glyph& glyph_for(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g;
  }
  throw std::invalid_argument(std::string("no label glyph for '") + c + "'");
}

}  // namespace

Mask label(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    width += int(glyph_for(text[i]).rows[0].size()) + (i + 1 < text.size() ? 1 : 0);
  }
  Mask mask(width, kLabelHeight);
  int x = 0;
  for (char c : text) {
    const Glyph& g = glyph_for(c);
    const int w = int(g.rows[0].size());
    for (int y = 0; y < kLabelHeight; ++y) {
      for (int col = 0; col < w; ++col) {
        if (g.rows[y][col] == 'X') mask.set(x + col, y);
      }
    }
    x += w + 1;
  }
  return mask;
}

}  // namespace tools
