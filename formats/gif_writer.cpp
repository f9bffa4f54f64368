#include "formats/gif_writer.h"

#include <algorithm>
#include <array>
#include <span>

#include "files/file_writer.h"

namespace vga {

int write_gif_bytes(GifFileType* file, const GifByteType* bytes, int size) {
  FileWriter& out = *static_cast<FileWriter*>(file->UserData);
  out.write(std::span(bytes, std::size_t(size)));
  return out.failed() ? 0 : size;
}

int append_gif_bytes(GifFileType* file, const GifByteType* bytes, int size) {
  static_cast<std::string*>(file->UserData)
      ->append(reinterpret_cast<const char*>(bytes), std::size_t(size));
  return size;
}

std::string gif_error(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF write failed";
}

GifColourMap::GifColourMap(const Rgb8Palette& colours) {
  std::array<GifColorType, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {colours[i][0], colours[i][1], colours[i][2]};
  }
  map_ = GifMakeMapObject(256, table.data());
}

GifColourMap::~GifColourMap() {
  GifFreeMapObject(map_);
}

bool put_gif_loop(GifFileType* file) {
  static const GifByteType kLoop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(file, sizeof kLoop, kLoop) != GIF_ERROR &&
         EGifPutExtensionBlock(file, sizeof kForever, kForever) != GIF_ERROR &&
         EGifPutExtensionTrailer(file) != GIF_ERROR;
}

bool put_gif_image(GifFileType* file, ColorMapObject* map, GifArea area, const std::uint8_t* pixels,
                   std::size_t pitch) {
  const int width = area.right - area.left + 1;
  bool ok = EGifPutImageDesc(file, area.left, area.top, width, area.bottom - area.top + 1, false,
                             map) != GIF_ERROR;
  for (int y = area.top; ok && y <= area.bottom; ++y) {
    const std::uint8_t* row = pixels + std::size_t(y) * pitch + std::size_t(area.left);
    // giflib reads the line and never writes it.
    ok = EGifPutLine(file, const_cast<GifPixelType*>(row), width) != GIF_ERROR;
  }
  return ok;
}

bool put_gif_frame(GifFileType* file, ColorMapObject* map, GifArea area, std::int64_t duration_cs,
                   const std::uint8_t* pixels, std::size_t pitch, GifArea rest) {
  bool ok = true;
  for (std::int64_t left = duration_cs; ok && left > 0;) {
    const auto delay = static_cast<int>(std::min(left, kLongestGifDelay_cs));
    left -= delay;
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
         put_gif_image(file, map, area, pixels, pitch);
    area = rest;
  }
  return ok;
}

Result<std::string> still_gif(const Picture& picture, const Rgb8Palette& colours) {
  std::string bytes;
  int error = 0;
  GifFileType* file = EGifOpen(&bytes, append_gif_bytes, &error);
  if (!file) return Failure{.reason = gif_error(error)};
  const GifColourMap map(colours);
  const bool ok =
      map.get() != nullptr &&
      EGifPutScreenDesc(file, picture.width, picture.height, 8, 0, map.get()) != GIF_ERROR &&
      put_gif_image(file, nullptr, {0, 0, picture.width - 1, picture.height - 1},
                    picture.pixels.data(), std::size_t(picture.width));
  std::string reason = ok ? std::string() : gif_error(file->Error);
  if (EGifCloseFile(file, &error) == GIF_ERROR && ok) reason = gif_error(error);
  if (!reason.empty()) return Failure{.reason = reason};
  return bytes;
}

}  // namespace vga
