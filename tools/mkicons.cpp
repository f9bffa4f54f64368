// Writes the kit's icon at every size of the hicolor theme, OUTDIR/hicolor/NxN/apps/tintbench.png,
// and the web app's maskable one, OUTDIR/maskable/tintbench-N.png.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/icon.h"
#include "tools/pcx.h"
#include "tools/png_write.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mkicons OUTDIR\n", stderr);
    return 2;
  }
  try {
    for (const int size : tools::kIconSizes) {
      const std::string side = std::to_string(size);
      const auto dir = std::filesystem::path(argv[1]) / "hicolor" / (side + "x" + side) / "apps";
      std::filesystem::create_directories(dir);
      tools::write_file(dir / "tintbench.png",
                        tools::encode_png_rgba(size, size, tools::draw_icon(size)));
    }
    const int size = tools::kMaskableIconSize;
    const auto dir = std::filesystem::path(argv[1]) / "maskable";
    std::filesystem::create_directories(dir);
    tools::write_file(dir / ("tintbench-" + std::to_string(size) + ".png"),
                      tools::encode_png_rgba(size, size, tools::draw_maskable_icon(size)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkicons: %s\n", e.what());
    return 1;
  }
  return 0;
}
