/*
 * Builds the title's suffix for a vision, empty for normal.
 */
#include "hosts/core/vision_view.h"

namespace vga {

std::string vision_in_title(Vision vision) {
  if (vision == Vision::normal) return {};
  return " - " + std::string(vision_name(vision)) + " view";
}

}  // namespace vga
