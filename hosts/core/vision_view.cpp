#include "hosts/core/vision_view.h"

#include "colour/vision.h"

namespace vga {

static_assert(kNormalVision == Vision::normal, "kNormalVision names normal vision");

std::string_view name_of_vision(Vision vision) {
  return vision_name(vision);
}

std::string vision_in_title(Vision vision) {
  if (vision == Vision::normal) return {};
  return " - " + std::string(vision_name(vision)) + " view";
}

}  // namespace vga
