#include "formats/scene.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

#include "files/file_reader.h"
#include "files/file_writer.h"
#include "formats/file_bytes.h"
#include "formats/gif_picture.h"
#include "formats/gif_writer.h"
#include "formats/png_out.h"

namespace vga {
namespace {

constexpr std::size_t kLongestSceneFile_bytes = 9u << 20;

void take_colours(std::string_view rgb, std::array<Rgb8, 256>& colours) {
  for (std::size_t entry = 0; entry < 256 && entry * 3 + 3 <= rgb.size(); ++entry) {
    colours[entry] = {std::uint8_t(rgb[entry * 3]), std::uint8_t(rgb[entry * 3 + 1]),
                      std::uint8_t(rgb[entry * 3 + 2])};
  }
}

// The PLTE chunk of a PNG the picture reader has taken as indexed.
void png_colours(std::string_view bytes, std::array<Rgb8, 256>& colours) {
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::size_t length = big_endian_at(bytes, at, 4);
    if (length > bytes.size() - at - 12) return;
    if (bytes.substr(at + 4, 4) == "PLTE") {
      take_colours(bytes.substr(at + 8, length), colours);
      return;
    }
    at += 12 + length;
  }
}

// The 769 bytes at a 256-colour PCX's end: 12, then 256 colours.
void pcx_colours(std::string_view bytes, std::array<Rgb8, 256>& colours) {
  if (bytes.size() >= 128 + 769 && bytes[bytes.size() - 769] == '\x0C') {
    take_colours(bytes.substr(bytes.size() - 768), colours);
  }
}

// A GIF's global colour table, or else the first image's own.
void gif_colours(std::string_view bytes, std::array<Rgb8, 256>& colours) {
  const auto table_size = [](std::uint8_t packed) { return std::size_t(3) << ((packed & 7) + 1); };
  if (bytes.size() < 13) return;
  std::size_t at = 13;
  const auto screen = std::uint8_t(bytes[10]);
  if ((screen & 0x80) != 0) {
    take_colours(bytes.substr(at, table_size(screen)), colours);
    return;
  }
  while (at < bytes.size()) {
    const char block = bytes[at];
    if (block == ',') {
      if (at + 10 > bytes.size()) return;
      const auto image = std::uint8_t(bytes[at + 9]);
      if ((image & 0x80) != 0) take_colours(bytes.substr(at + 10, table_size(image)), colours);
      return;
    }
    if (block != '!' || at + 2 > bytes.size()) return;
    at += 2;  // the introducer and the label, then sub-blocks up to an empty one
    while (at < bytes.size() && bytes[at] != 0) at += 1 + std::uint8_t(bytes[at]);
    ++at;
  }
}

// PCX's run-length coding of one row: a byte of 192 or more, or a run, as 192 + count (at most
// 63) and the byte; any other byte as it is.
void pcx_row(std::span<const std::uint8_t> row, std::string& out) {
  for (std::size_t at = 0; at < row.size();) {
    std::size_t run = 1;
    while (at + run < row.size() && run < 63 && row[at + run] == row[at]) ++run;
    if (run > 1 || row[at] >= 0xC0) out += char(0xC0 + run);
    out += char(row[at]);
    at += run;
  }
}

std::string encode_pcx(const Scene& scene) {
  const Picture& picture = scene.picture;
  const int row_bytes = picture.width + picture.width % 2;
  std::string bytes("\x0A\x05\x01\x08", 4);  // ZSoft, version 5, RLE, 8 bits a pixel
  append_little_endian(bytes, std::uint32_t(0), 2);
  append_little_endian(bytes, std::uint32_t(0), 2);
  append_little_endian(bytes, std::uint32_t(picture.width - 1), 2);
  append_little_endian(bytes, std::uint32_t(picture.height - 1), 2);
  append_little_endian(bytes, std::uint32_t(72), 2);
  append_little_endian(bytes, std::uint32_t(72), 2);
  bytes.append(48, '\0');  // the 16-colour map, unused at 8 bits
  bytes += '\0';
  bytes += '\x01';  // one plane
  append_little_endian(bytes, std::uint32_t(row_bytes), 2);
  append_little_endian(bytes, std::uint32_t(1), 2);  // a colour palette
  bytes.append(128 - bytes.size(), '\0');
  std::vector<std::uint8_t> row(std::size_t(row_bytes), 0);
  for (int y = 0; y < picture.height; ++y) {
    const auto* pixels = picture.pixels.data() + std::size_t(y) * std::size_t(picture.width);
    std::copy(pixels, pixels + picture.width, row.begin());
    pcx_row(row, bytes);
  }
  bytes += '\x0C';
  for (const Rgb8& colour : scene.colours) bytes.append(colour.begin(), colour.end());
  return bytes;
}

Result<std::string> encode_gif(const Scene& scene) {
  Result<std::string> bytes = still_gif(scene.picture, scene.colours);
  if (!bytes) return bytes.failure();
  return gif_with_cycle_ranges(*bytes, scene.ranges);
}

std::vector<std::string> no_ranges_kept(const Scene& scene, std::string_view kind) {
  if (scene.ranges.empty()) return {};
  return {std::string(kind) + " keeps no cycling ranges: the " +
          (scene.ranges.size() == 1 ? std::string("range is")
                                    : std::to_string(scene.ranges.size()) + " ranges are") +
          " not written"};
}

}  // namespace

std::optional<SceneFormat> scene_format_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "lbm" || extension == "iff" || extension == "ilbm") return SceneFormat::ilbm;
  if (extension == "bbm") return SceneFormat::pbm;
  if (extension == "gif") return SceneFormat::gif;
  if (extension == "png") return SceneFormat::png;
  if (extension == "pcx") return SceneFormat::pcx;
  return {};
}

Result<Scene> scene_from_bytes(std::string_view bytes) {
  Result<Picture> picture = picture_from_bytes(bytes);
  if (!picture) return picture.failure();
  if (picture->true_colour()) {
    return Failure{.reason = "it is a true-colour picture: it has no palette entries to keep"};
  }
  Scene scene;
  if (bytes.starts_with("\x89PNG")) png_colours(bytes, scene.colours);
  if (bytes.starts_with('\x0A')) pcx_colours(bytes, scene.colours);
  if (is_gif(bytes)) gif_colours(bytes, scene.colours);
  if (is_lbm(bytes)) {
    if (const Result<LbmPalette> palette = read_lbm_palette(bytes)) {
      std::copy_n(palette->colours.begin(), std::min<std::size_t>(palette->colours.size(), 256),
                  scene.colours.begin());
    }
  }
  scene.ranges = picture->ranges;
  scene.picture = std::move(*picture);
  return scene;
}

Result<Scene> read_scene(const std::string& path) {
  const auto bytes = read_file(path, kLongestSceneFile_bytes);
  if (!bytes) return bytes.failure();
  Result<Scene> scene = scene_from_bytes(*bytes);
  if (!scene) return Failure{.file = path, .reason = scene.failure().reason};
  scene->picture.name = path;
  return scene;
}

Result<SceneBytes> encode_scene(const Scene& scene, SceneFormat format) {
  const std::vector<Rgb8> colours(scene.colours.begin(), scene.colours.end());
  switch (format) {
    case SceneFormat::ilbm:
    case SceneFormat::pbm:
      return SceneBytes{write_lbm(scene.picture, colours, scene.ranges,
                                  format == SceneFormat::pbm ? LbmKind::pbm : LbmKind::ilbm),
                        lbm_range_changes(scene.ranges)};
    case SceneFormat::gif: {
      Result<std::string> gif = encode_gif(scene);
      if (!gif) return gif.failure();
      return SceneBytes{std::move(*gif), gif_range_changes(scene.ranges)};
    }
    case SceneFormat::png: {
      Result<std::string> png = encode_png_indexed(scene.picture.pixels, scene.picture.width,
                                                   scene.picture.height, scene.colours, 1, 1);
      if (!png) return png.failure();
      return SceneBytes{std::move(*png), no_ranges_kept(scene, "a PNG")};
    }
    case SceneFormat::pcx:
      return SceneBytes{encode_pcx(scene), no_ranges_kept(scene, "a PCX")};
  }
  return Failure{.reason = "no such picture format"};
}

Result<std::vector<std::string>> save_scene(const Scene& scene, const std::string& path) {
  const std::optional<SceneFormat> format = scene_format_of(path);
  if (!format) {
    return Failure{.action = "cannot write",
                   .file = path,
                   .reason = "it needs a name ending .lbm, .iff, .ilbm, .bbm, .gif, .png or .pcx"};
  }
  Result<SceneBytes> encoded = encode_scene(scene, *format);
  if (!encoded) {
    return Failure{.action = "cannot write", .file = path, .reason = encoded.failure().reason};
  }
  if (Result<void> written = write_file(path, encoded->bytes); !written) {
    return written.failure();
  }
  return std::move(encoded->warnings);
}

}  // namespace vga
