#pragma once
// The option --vision, for every host kind that shows the screen: its colours as a person with
// protanopia, deuteranopia or tritanopia sees them, from the start.
namespace CLI {
class App;
}

namespace vga {

// colour/vision.h's, whose enumerators this header may not know: colour/vision.h and
// colour/palette_map.h each define a type Rgb8 of their own, and the kinds that declare this
// option include the second.
enum class Vision;

// The option --vision normal|protan|deutan|tritan; whichever kind declares it first makes it, as
// --aspect.
void add_vision_option(CLI::App& app);
// After parsing: the vision asked for, normal when none was.
Vision wanted_vision();

}  // namespace vga
