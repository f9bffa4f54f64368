#include "record/picture_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "files/file_writer.h"
#include "formats/gif_picture.h"
#include "formats/gif_writer.h"
#include "formats/png_out.h"

namespace vga {
namespace {

// GrafX2 keeps a picture's cycling ranges in an application extension of its own: with it
// beside the loop, a paint program that opens the GIF can cycle the picture itself.
bool put_cycle_ranges(GifFileType* file, const std::vector<CycleRange>& ranges) {
  if (ranges.empty()) return true;
  const std::string block = grafx2_cycle_block(ranges);
  const auto* name = reinterpret_cast<const GifByteType*>(kGrafx2CycleName.data());
  return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(file, static_cast<int>(kGrafx2CycleName.size()), name) !=
             GIF_ERROR &&
         EGifPutExtensionBlock(file, static_cast<int>(block.size()),
                               reinterpret_cast<const GifByteType*>(block.data())) != GIF_ERROR &&
         EGifPutExtensionTrailer(file) != GIF_ERROR;
}

bool put_frame(GifFileType* file, const Picture& picture, const CycleFrame& frame) {
  const GifColourMap map(frame.shown);
  const Box& box = frame.box;
  // The rest of a long wait: one pixel again.
  return map.get() != nullptr &&
         put_gif_frame(file, map.get(), {box.left, box.top, box.right, box.bottom},
                       frame.duration_cs, picture.pixels.data(), std::size_t(picture.width),
                       {box.left, box.top, box.left, box.top});
}

}  // namespace

Result<void> write_picture_gif(const Picture& picture, std::span<const PictureGifFrame> frames,
                               const std::string& path) {
  const auto refused = [&path](std::string reason) {
    return Failure{.action = "cannot write", .file = path, .reason = std::move(reason)};
  };
  Result<FileWriter> out = FileWriter::open(path);
  if (!out) return out.failure();
  int error = 0;
  GifFileType* file = EGifOpen(&*out, write_gif_bytes, &error);
  if (!file) return refused(gif_error(error));
  EGifSetGifVersion(file, true);
  bool ok = EGifPutScreenDesc(file, picture.width, picture.height, 8, 0, nullptr) != GIF_ERROR &&
            put_gif_loop(file) && put_cycle_ranges(file, picture.ranges);
  for (const CycleFrame& frame : cycle_frames(picture, frames).frames) {
    if (!ok) break;
    ok = put_frame(file, picture, frame);
  }
  std::string reason = ok ? std::string() : gif_error(file->Error);
  if (EGifCloseFile(file, &error) == GIF_ERROR && ok) {
    ok = false;
    reason = gif_error(error);
  }
  // A write that failed is told by the commit in the system's words; giflib only knows that it
  // failed.
  if (!ok && !out->failed()) return refused(reason);
  return out->commit();
}

}  // namespace vga
