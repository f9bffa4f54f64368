#pragma once
// What a window shows, as a picture of the output's size: the machine's screen drawn as a
// presenter of the host's own draws it, with the CRT look or with the sharp scaler.
#include <cstdint>
#include <vector>

#include "hosts/core/shown_frame.h"
#include "machine/machine.h"

namespace vga {

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows one after the other
};

// The screen, its colours and the pointer as they are now, in an output of `output_w` x
// `output_h` pixels showing the 200 rows as `shown_h`, as the window shows them in `view`: a
// panel the program told in its own colours unless the view is faithful, the colours as its
// vision sees them.
WindowPicture window_picture(const Machine& m, int output_w, int output_h, int shown_h, bool crt,
                             const ShownView& view = {});

}  // namespace vga
