#pragma once
// What the text palette readers share: lines as editors on any system leave them, and channels.
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/text_words.h"
#include "formats/formats.h"

namespace vga {

struct TextLine {
  int number;             // from 1
  std::string_view text;  // without the line end and the blanks around it
};

// A UTF-8 byte order mark is skipped; LF and CRLF both end a line, and the last line needs none.
std::vector<TextLine> text_lines(std::string_view bytes);
// An 8-bit channel written in decimal.
Result<std::uint8_t> channel_8bit(std::string_view word, int line, const Source& source);
// Three words "r g b" of 8-bit channels.
Result<Colour> colour_8bit(std::string_view r, std::string_view g, std::string_view b, int line,
                           const Source& source);
// Where three words of `bytes` (views into it) sit, as a colour's place.
Place place_of(std::string_view bytes, std::string_view r, std::string_view g, std::string_view b);
// The byte two hex digits spell; -1 unless `two` is two hex digits.
int hex_byte(std::string_view two);
// Whether `text` is a colour of a hex list: "rrggbb", or "#rrggbb" as colour pickers copy it.
bool is_hex_colour(std::string_view text);
// What follows word `index` of `text`, where `words` are its words; empty after the last.
std::string_view text_after(std::string_view text, const std::vector<std::string_view>& words,
                            std::size_t index);

}  // namespace vga
