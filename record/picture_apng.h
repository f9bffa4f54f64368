#pragma once
// The user's picture as an animated PNG of its colours changing: the sibling of the picture's
// GIF (record/picture_gif.h) for a name ending .png. Every frame is in the table's full 8-bit
// colours (a GIF frame is too, but an APNG keeps no palette of its own a frame, so its frames
// are RGB); after the first, each frame is only the box whose colours changed. It loops for
// ever.
#include <span>
#include <string>

#include "files/failure.h"
#include "formats/picture.h"
#include "record/cycle_frames.h"

namespace vga {

// Writes `frames` of `picture` to `path` as record/cycle_frames.h makes them, in place of any
// file there only once it is whole; on failure the file "cannot write".
Result<void> write_picture_apng(const Picture& picture, std::span<const PictureGifFrame> frames,
                                const std::string& path);

}  // namespace vga
