#pragma once
// The headless script: one command a line, timed by its waits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"

namespace vga {

struct ScriptCommand {
  enum class Kind { mouse, keys, shot, dump, picture, picture_save, picture_gif, end };
  Kind kind = Kind::end;
  std::int64_t due_ns = 0;  // program time at which it takes effect
  int line = 0;
  int x = 0, y = 0, buttons = 0;  // mouse
  std::string bytes;              // keys, after escapes
  std::string path;               // shot, dump, picture, picture-save, picture-gif
  std::int64_t length_ns = 0;     // picture-gif: how long the animation lasts
  bool four_by_three = false;     // picture-gif: in the 4:3 shape the window shows
};

struct Script {
  std::vector<ScriptCommand> commands;  // in order; the last one is always an end
};

// Parses a whole script; or the line at fault and what is wrong with it (no file: the caller
// names the script).
Result<Script> parse_script(std::string_view text);

}  // namespace vga
