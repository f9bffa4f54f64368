#include "pictures/picture_scene.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "formats/png_out.h"
#include "machine/machine.h"

namespace vga {

Scene scene_of(const PictureShow& show, const std::array<RGB_color, 256>& dac) {
  Scene scene;
  const Picture& source = show.source();
  const Picture& shown = show.shown();
  if (shown.width == source.width && shown.height == source.height) {
    scene.picture = shown;
  } else {
    PictureShow whole(show.source_picture(), show.mapping());
    whole.update(dac, 1, 0);
    scene.picture = whole.shown();
  }
  scene.picture.rgb.clear();
  scene.picture.warnings.clear();
  scene.colours = shown_palette(dac);
  scene.ranges = show.ranges();
  return scene;
}

std::string picture_save_path(const Picture& source) {
  const std::optional<SceneFormat> format = scene_format_of(source.name);
  const bool keeps_ranges =
      format == SceneFormat::ilbm || format == SceneFormat::pbm || format == SceneFormat::gif;
  if (!source.true_colour() && keeps_ranges) return source.name;
  const std::filesystem::path given(source.name);
  const std::filesystem::path folder = given.parent_path();
  const std::string stem = given.stem().string();
  for (int n = 1;; ++n) {
    const std::filesystem::path path =
        folder / (n == 1 ? stem + ".lbm" : stem + " " + std::to_string(n) + ".lbm");
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
      return path.string();
    }
  }
}

Picture in_window_shape(const Picture& picture) {
  Picture shaped = picture;
  shaped.height = shown_rows(picture.height, true);
  shaped.pixels.resize(std::size_t(shaped.width) * std::size_t(shaped.height));
  const auto width = std::size_t(picture.width);
  for (int row = 0; row < shaped.height; ++row) {
    // The picture's row whose span of shown rows holds this row's middle.
    const int from =
        std::min(picture.height - 1, (2 * row + 1) * picture.height / (2 * shaped.height));
    std::copy_n(picture.pixels.begin() + std::ptrdiff_t(std::size_t(from) * width), width,
                shaped.pixels.begin() + std::ptrdiff_t(std::size_t(row) * width));
  }
  return shaped;
}

}  // namespace vga
