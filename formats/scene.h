#pragma once
// A scene: an indexed picture with the colours and the cycling ranges it is kept with, as the
// paint programs of the 256-colour era saved one. The kit reads and writes a scene whole in
// the formats that hold indexes and a palette:
//   ILBM (.lbm .iff .ilbm) and PBM (.bbm)  BMHD, CMAP, a CRNG a range, BODY in ByteRun1
//   GIF (.gif)                             the colours as its global table, the ranges in
//                                          GrafX2's extension (formats/gif_picture.h)
//   PNG (.png)                             indexed, 8 bits a pixel; no ranges
//   PCX (.pcx)                             version 5, 8 bits, one plane, RLE, the colours in
//                                          the 769 bytes at its end; no ranges
// A CCRT or DRNG read is written as a CRNG, the one range chunk every reader knows.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "formats/cycle_range.h"
#include "formats/lbm.h"
#include "formats/picture.h"

namespace vga {

struct Scene {
  Picture picture;                  // indexed
  std::array<Rgb8, 256> colours{};  // 8-bit sRGB; the entries a file does not keep are black
  std::vector<CycleRange> ranges;
};

enum class SceneFormat { ilbm, pbm, gif, png, pcx };

// The format a file's name asks for by its extension (any case), or none.
std::optional<SceneFormat> scene_format_of(std::string_view path);

// An indexed picture file with its own colours and ranges; or why not (a true-colour picture
// is refused: it has no entries to keep).
Result<Scene> read_scene(const std::string& path);
Result<Scene> scene_from_bytes(std::string_view bytes);

struct SceneBytes {
  std::string bytes;
  std::vector<std::string> warnings;  // what the format could not keep, one sentence each
};

// The scene's file in `format`; or why not, the reason alone.
Result<SceneBytes> encode_scene(const Scene& scene, SceneFormat format);

// The scene written to `path` in the format its name asks for, through the one file writer;
// the warnings of what the format could not keep, or why it was not written.
Result<std::vector<std::string>> save_scene(const Scene& scene, const std::string& path);

}  // namespace vga
