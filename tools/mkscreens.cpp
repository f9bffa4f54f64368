// Writes the editor's screen images, scr01.dat (panel), scr02.dat (help) and scr03.dat
// (farewell), as 256-colour PCX files; with --png DIR also PNG previews of them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/pcx.h"
#include "tools/png_write.h"
#include "tools/screens.h"

namespace {

constexpr int kPreviewScale = 2;

struct Screen {
  const char* stem;
  tools::Canvas (*draw)();
};

constexpr Screen kScreens[] = {
    {"scr01", tools::draw_panel},
    {"scr02", tools::draw_help},
    {"scr03", tools::draw_farewell},
};

int usage() {
  std::fputs("usage: mkscreens OUTDIR [--png DIR]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return usage();
  const std::filesystem::path out_dir = argv[1];
  std::filesystem::path png_dir;
  if (argc == 4) {
    if (std::string_view(argv[2]) != "--png") return usage();
    png_dir = argv[3];
  }
  try {
    std::filesystem::create_directories(out_dir);
    if (!png_dir.empty()) std::filesystem::create_directories(png_dir);
    // The help and farewell pictures show in whatever palette the user has; their own trailer
    // is never loaded, so it carries the starting palette for other viewers.
    const tools::Palette palette = tools::start_palette();
    for (const Screen& s : kScreens) {
      const tools::Canvas picture = s.draw();
      tools::write_file(out_dir / (std::string(s.stem) + ".dat"),
                        tools::encode_pcx(picture, palette));
      if (!png_dir.empty()) {
        tools::write_png_preview(png_dir / (std::string(s.stem) + ".png"), picture, palette,
                                 kPreviewScale);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkscreens: %s\n", e.what());
    return 1;
  }
  return 0;
}
