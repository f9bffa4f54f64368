// Writes the sample palette files (name.tbp, 768 bytes each) into a directory.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "machine/planar.h"
#include "tools/palettes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mkpalettes OUTDIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path out_dir = argv[1];
    std::filesystem::create_directories(out_dir);
    for (const tools::SamplePalette& p : tools::sample_palettes()) {
      tools::write_file(out_dir / (std::string(p.name) + ".tbp"), vga::to_planar(p.colours));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkpalettes: %s\n", e.what());
    return 1;
  }
  return 0;
}
