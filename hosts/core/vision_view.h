#pragma once
// The vision a view shows the screen's colours for (colour/vision.h), as the host's headers
// name it. colour/vision.h and colour/palette_map.h each define a type Rgb8 of their own, so
// no file may include both, and every host file that shows the user's picture includes the
// second: these headers declare the enumeration without its enumerators, and only the files
// that need no picture include colour/vision.h itself.
#include <string>
#include <string_view>

namespace vga {

enum class Vision;

// Normal vision, the first of colour/vision.h's enumerators (checked where they are known).
inline constexpr Vision kNormalVision{};

// vision_name of colour/vision.h: "normal", "protan", "deutan", "tritan".
std::string_view name_of_vision(Vision vision);

// What a title adds while the screen is shown for `vision`, which its colours are not the
// table's under: " - protan view"; nothing for normal vision.
std::string vision_in_title(Vision vision);

}  // namespace vga
