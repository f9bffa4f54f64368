#pragma once
// The headless script: one command a line, timed by its waits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

struct ScriptCommand {
  enum class Kind { Mouse, Keys, Shot, Dump, Picture, End };
  Kind kind = Kind::End;
  std::int64_t due_ns = 0;  // program time at which it takes effect
  int line = 0;
  int x = 0, y = 0, buttons = 0;  // mouse
  std::string bytes;              // keys, after escapes
  std::string path;               // shot, dump, picture
};

struct Script {
  std::vector<ScriptCommand> commands;  // in order; the last one is always an End
};

// Parses a whole script. On failure returns nothing and sets `error` to "LINE: what is wrong".
std::optional<Script> parse_script(std::string_view text, std::string& error);

}  // namespace vga
