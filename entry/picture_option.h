#pragma once
// The option --picture FILE, which every host kind that can show the user's picture declares.
#include <memory>

#include "formats/picture.h"

namespace CLI {
class App;
}

namespace vga {

// The option --picture FILE. Every host kind that can show the picture declares it; whichever
// declares it first makes it, so that the kinds share the one option.
void add_picture_option(CLI::App& app);
// After parsing: the picture asked for, or null when none was. When it cannot be shown, says
// "PROGRAM: cannot show 'FILE': REASON" on standard error and sets `failed` (exit status 1),
// before the program has switched any mode.
std::shared_ptr<const Picture> wanted_picture(const char* program, bool& failed);

}  // namespace vga
