#pragma once
// The option --vision, for every host kind that shows the screen: its colours as a person with
// protanopia, deuteranopia or tritanopia sees them, from the start.
#include "colour/vision.h"

namespace CLI {
class App;
}

namespace vga {

// The option --vision normal|protan|deutan|tritan; whichever kind declares it first makes it, as
// --aspect.
void add_vision_option(CLI::App& app);
// After parsing: the vision asked for, normal when none was.
Vision wanted_vision();

}  // namespace vga
