#include "entry/vision_option.h"

#include <CLI/CLI.hpp>
#include <string>

#include "colour/vision.h"

namespace vga {
namespace {

Vision vision_option = Vision::normal;

}  // namespace

void add_vision_option(CLI::App& app) {
  if (app.get_option_no_throw("--vision") != nullptr) return;
  // The names as colour/vision.h has them, in the order F9 steps through them: "a|b|c" for the
  // help, "a, b or c" for a refusal.
  std::string names;
  std::string refusal = "takes ";
  for (std::size_t i = 0; i < kVisions.size(); ++i) {
    const std::string name(vision_name(kVisions[i]));
    names += (i == 0 ? "" : "|") + name;
    refusal += (i == 0 ? "" : i + 1 == kVisions.size() ? " or " : ", ") + name;
  }
  app.add_option_function<std::string>(
         "--vision", [](const std::string& value) { vision_option = *vision_named(value); },
         "show the colours as people with protanopia, deuteranopia or\n"
         "tritanopia see them (F9 steps through the four views)")
      ->option_text(names)
      ->check(CLI::Validator(
          [refusal](const std::string& value) {
            return vision_named(value) ? std::string() : refusal;
          },
          ""));
}

Vision wanted_vision() {
  return vision_option;
}

}  // namespace vga
