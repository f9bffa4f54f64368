#pragma once
// The user's picture as an animated GIF of its colours changing: the pixels stay, each frame
// gives the colours they are shown in for a number of centiseconds. The GIF loops for ever.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "files/failure.h"
#include "formats/picture.h"
#include "machine/rgb.h"
#include "record/cycle_frames.h"

namespace vga {

// Writes `frames` of `picture` to `path`, in place of any file there only once it is whole, as
// record/cycle_frames.h makes them: each frame holds the colour table of its own and only the
// part of the picture whose colours changed. On failure the file "cannot write".
Result<void> write_picture_gif(const Picture& picture, std::span<const PictureGifFrame> frames,
                               const std::string& path);

}  // namespace vga
