#pragma once
// Headless scripts (README, "The headless script") built a command at a time. Places are
// screen pixels; the builder doubles a column into the mouse driver's x.
#include <cstdio>
#include <string>
#include <string_view>

namespace kit_test {

class ScriptBuilder {
 public:
  // The mouse driver reports its own x (0..639), y and button bits from now on.
  ScriptBuilder& mouse(int raw_x, int y, int buttons) {
    return line("mouse " + std::to_string(raw_x) + " " + std::to_string(y) + " " +
                std::to_string(buttons));
  }
  // Presses `buttons` over screen pixel x, y, holds them for `hold_ms` and lets go.
  ScriptBuilder& click(int x, int y, int buttons = 1, int hold_ms = 100) {
    return mouse(2 * x, y, buttons).wait(hold_ms).mouse(2 * x, y, 0);
  }
  // The keys of `typed` as they are: Enter, Backspace, Esc, space and any byte that is no
  // printable character are written as the script's escapes.
  ScriptBuilder& keys(std::string_view typed) {
    std::string text;
    for (const char c : typed) {
      switch (c) {
        case '\n':
          text += "\\n";
          break;
        case '\b':
          text += "\\b";
          break;
        case '\x1b':
          text += "\\e";
          break;
        case ' ':
          text += "\\s";
          break;
        case '\\':
          text += "\\\\";
          break;
        default:
          if (c > ' ' && c < '\x7f') {
            text += c;
          } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            text += hex;
          }
      }
    }
    return line("keys " + text);
  }
  ScriptBuilder& wait(int ms) { return line("wait " + std::to_string(ms)); }
  ScriptBuilder& shot(std::string_view file) { return line("shot " + std::string(file)); }
  ScriptBuilder& dump(std::string_view file) { return line("dump " + std::string(file)); }
  ScriptBuilder& picture(std::string_view file) { return line("picture " + std::string(file)); }

  const std::string& text() const { return text_; }

 private:
  ScriptBuilder& line(const std::string& command) {
    text_ += command + "\n";
    return *this;
  }

  std::string text_;
};

}  // namespace kit_test
