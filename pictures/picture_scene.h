#pragma once
// The user's picture as a scene to save (formats/scene.h): the indexes it shows at its own
// size, the live colour table as its palette (six-bit levels as the screen shows them in 8
// bits) and its cycling ranges as they stand (those the prompt made included). What every host
// saves of the picture comes from here.
#include <array>

#include "formats/scene.h"
#include "machine/rgb.h"
#include "pictures/picture_show.h"

namespace vga {

// A true-colour picture shown smaller than it is (PictureShow::show_at_most) is mapped again at
// its own size, so that a save keeps every pixel.
Scene scene_of(const PictureShow& show, const std::array<RGB_color, 256>& dac);

// Where the picture beside the screen is saved when asked in its window: back over its own
// file where that is an indexed ILBM, PBM or GIF (the formats that keep ranges), else beside it
// under its name with ".lbm", or the first of "NAME 2.lbm", "NAME 3.lbm", ... that no file
// has, so that nothing of the user's is written over but the picture itself.
std::string picture_save_path(const Picture& source);

// The picture in the 4:3 shape the window shows it in, 1.2 times as many rows, each shown row
// its nearest row of the picture (machine/machine.h's shown_rows).
Picture in_window_shape(const Picture& picture);

}  // namespace vga
