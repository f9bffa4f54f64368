#pragma once
// The sample palettes, written as .tbp files (machine/planar.h) by mkpalettes.
#include <string_view>
#include <vector>

#include "tools/pcx.h"

namespace tools {

struct SamplePalette {
  std::string_view name;  // the file is name + ".tbp"
  Palette colours;
};

// Entry 0 black and entry 255 white in all of them, so the editor's digits stay visible after a
// load; entries 1..254 run round a loop that closes, since both demos rotate them.
std::vector<SamplePalette> sample_palettes();

}  // namespace tools
