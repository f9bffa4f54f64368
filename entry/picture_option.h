#pragma once
// The option --picture FILE, which every host kind that can show the user's picture declares.
#include <memory>

#include "files/failure.h"
#include "formats/picture.h"

namespace CLI {
class App;
}

namespace vga {

// The option --picture FILE. Every host kind that can show the picture declares it; whichever
// declares it first makes it, so that the kinds share the one option.
void add_picture_option(CLI::App& app);
// After parsing: the picture asked for, or null when none was; or, when it cannot be shown,
// why ("cannot show" the file), before the program has switched any mode.
Result<std::shared_ptr<const Picture>> wanted_picture();

}  // namespace vga
