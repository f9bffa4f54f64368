#include "entry/picture_option.h"

#include <CLI/CLI.hpp>
#include <string>


namespace vga {
namespace {

std::string picture_option;

}  // namespace

void add_picture_option(CLI::App& app) {
  if (app.get_option_no_throw("--picture") != nullptr) return;
  app.add_option("--picture", picture_option,
                 "show FILE (an indexed PNG or 256-colour PCX, up to 1024 x 1024) through\n"
                 "the live colour table: a window of its own, or the script's picture")
      ->option_text("FILE");
}

Result<std::shared_ptr<const Picture>> wanted_picture() {
  if (picture_option.empty()) return std::shared_ptr<const Picture>();
  std::string error;
  auto picture = read_picture(picture_option, error);
  if (!picture) return Failure{.action = "cannot show", .file = picture_option, .reason = error};
  return std::shared_ptr<const Picture>(std::make_shared<const Picture>(std::move(*picture)));
}

}  // namespace vga
