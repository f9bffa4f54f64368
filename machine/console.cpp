// Console text drawn over the graphics screen, as DOS drew it in the 256-colour mode.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "font/font8x8.h"
#include "machine/machine.h"
#include "machine/services.h"

namespace vga {
namespace {

constexpr int kCell = 8;

void draw_glyph(Machine& m, int col, int row, char ch) {
  const auto code = static_cast<unsigned char>(ch);
  const bool printable = code >= kFontFirst && code <= kFontLast;
  for (int gy = 0; gy < kCell; ++gy) {
    const std::uint8_t bits = printable ? kFont8x8[code - kFontFirst][gy] : 0;
    std::uint8_t* line = m.vram.data() + (row * kCell + gy) * kScreenWidth + col * kCell;
    for (int gx = 0; gx < kCell; ++gx) line[gx] = (bits & (0x80 >> gx)) ? kConsoleInk : 0;
  }
}

void scroll_up(Machine& m) {
  constexpr std::size_t kRowBytes = kCell * kScreenWidth;
  std::memmove(m.vram.data(), m.vram.data() + kRowBytes, kScreenBytes - kRowBytes);
  std::memset(m.vram.data() + kScreenBytes - kRowBytes, 0, kRowBytes);
}

void new_line(Machine& m) {
  m.cursor_col = 0;
  if (++m.cursor_row >= kConsoleRows) {
    scroll_up(m);
    m.cursor_row = kConsoleRows - 1;
  }
}

void put_char(Machine& m, char ch) {
  if (ch == '\n') {
    new_line(m);
  } else if (ch == '\r') {
    m.cursor_col = 0;
  } else {
    draw_glyph(m, m.cursor_col, m.cursor_row, ch == '\t' ? ' ' : ch);
    if (++m.cursor_col >= kConsoleColumns) new_line(m);
  }
}

// Moves the cursor one cell back and blanks that cell.
void erase_back(Machine& m) {
  if (m.cursor_col > 0) {
    --m.cursor_col;
  } else if (m.cursor_row > 0) {
    --m.cursor_row;
    m.cursor_col = kConsoleColumns - 1;
  }
  draw_glyph(m, m.cursor_col, m.cursor_row, ' ');
}

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}

}  // namespace

std::string console_text(int row) {
  const auto& m = machine();
  std::string text;
  if (row < 0 || row >= kConsoleRows) return text;
  for (int col = 0; col < kConsoleColumns; ++col) {
    std::array<std::uint8_t, kCell> bits{};
    for (int gy = 0; gy < kCell; ++gy) {
      const std::uint8_t* line = m.vram.data() + (row * kCell + gy) * kScreenWidth + col * kCell;
      for (int gx = 0; gx < kCell; ++gx) {
        if (line[gx] == kConsoleInk) bits[std::size_t(gy)] |= std::uint8_t(0x80 >> gx);
      }
    }
    char ch = ' ';
    for (int code = kFontFirst; code <= kFontLast; ++code) {
      if (kFont8x8[std::size_t(code - kFontFirst)] == bits) {
        ch = static_cast<char>(code);
        break;
      }
    }
    text += ch;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void console_clear() {
  auto& m = machine();
  std::memset(m.vram.data(), 0, kScreenBytes);
  m.cursor_col = m.cursor_row = 0;
}

void console_print(std::string_view text) {
  auto& m = machine();
  for (char ch : text) put_char(m, ch);
}

void console_printf(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length > 0)
    console_print(
        std::string_view(text, std::min<std::size_t>(std::size_t(length), sizeof text - 1)));
}

std::size_t console_read_word(std::span<char> buffer) {
  bool cut = false;
  return console_read_word(buffer, cut);
}

std::size_t console_read_word(std::span<char> buffer, bool& cut) {
  cut = false;
  if (buffer.empty()) return 0;
  auto& m = machine();
  const std::size_t capacity = buffer.size() - 1;
  std::size_t length = 0;  // characters of the line kept in buffer, from the first non-blank
  for (;;) {
    const std::uint8_t key = read_key();
    if (key == 0) {
      read_key();  // the scan code of a key without ASCII code
    } else if (key == '\r' || key == '\n') {
      put_char(m, '\n');
      if (length > 0) break;
    } else if (key == '\b') {
      cut = false;  // the line shown is the line kept again
      if (length > 0) {
        --length;
        erase_back(m);
      }
    } else if (key == 27) {
      cut = false;
      for (; length > 0; --length) erase_back(m);
    } else if (key >= 32 && key < 127) {
      if (length == 0 && is_blank(char(key))) continue;
      if (length == capacity) {  // refused: the line is full
        // A key refused after the word has ended costs the word nothing.
        const auto word = buffer.first(length);
        const bool word_ended = std::any_of(word.begin(), word.end(), is_blank);
        if (!word_ended && !is_blank(char(key))) cut = true;
        continue;
      }
      buffer[length++] = char(key);
      put_char(m, char(key));
    }
  }
  std::size_t word = 0;
  while (word < length && !is_blank(buffer[word])) ++word;
  buffer[word] = '\0';
  return word;
}

std::optional<std::size_t> console_read_line(std::span<char> buffer) {
  if (buffer.empty()) return std::nullopt;
  auto& m = machine();
  const std::size_t capacity = buffer.size() - 1;
  std::size_t length = 0;
  for (;;) {
    const std::uint8_t key = read_key();
    if (key == 0) {
      read_key();  // the scan code of a key without ASCII code
    } else if (key == '\r' || key == '\n') {
      put_char(m, '\n');
      buffer[length] = '\0';
      return length;
    } else if (key == '\b') {
      if (length > 0) {
        --length;
        erase_back(m);
      }
    } else if (key == 27) {
      for (; length > 0; --length) erase_back(m);
      buffer[0] = '\0';
      return std::nullopt;
    } else if (key >= 32 && key < 127 && length < capacity) {
      buffer[length++] = char(key);
      put_char(m, char(key));
    }
  }
}

}  // namespace vga
