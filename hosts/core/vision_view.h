#pragma once
// What a title adds while the screen is shown as people with a colour-vision deficiency see it
// (colour/vision.h).
#include <string>

#include "colour/vision.h"

namespace vga {

// " - protan view"; nothing for normal vision.
std::string vision_in_title(Vision vision);

}  // namespace vga
