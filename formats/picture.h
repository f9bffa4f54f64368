#pragma once
// The user's own picture beside a program (--picture FILE): an indexed picture whose pixels are
// indexes into the machine's colour table, shown through the live table, so that every change
// of a colour shows on it (its own palette is not read); or a true-colour picture, shown in the
// table's entries nearest its colours. The programs and the frame buffer know
// nothing of it: only a host shows it (a window of its own, or the headless `picture` command).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "formats/cycle_range.h"
#include "machine/rgb.h"

namespace vga {

// Pixels a side: a camera's photograph and more. A picture takes memory of its own size only
// (a byte a pixel indexed, three true-colour), never the file's whole as pixels of four bytes.
inline constexpr int kLargestPicture = 16384;

struct Picture {
  std::string name;  // the file as it was given
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width x height indexes, row after row from the top
  std::vector<CycleRange> ranges;    // the cycling ranges the file keeps, at most 16
  // A true-colour picture: width x height 8-bit sRGB pixels of three bytes, `pixels` empty;
  // empty for an indexed picture.
  std::vector<std::uint8_t> rgb{};
  // What the reader did not keep as the file has it, one sentence each (a range past the 16th),
  // for the program to tell as warnings.
  std::vector<std::string> warnings{};

  bool true_colour() const { return !rgb.empty(); }

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads a PNG with a palette (1 to 8 bits a pixel), a 256-colour PCX (8 bits, one plane), an
// IFF ILBM or PBM (formats/lbm.h) or a GIF's first image (formats/gif_picture.h) as an indexed
// picture, with the cycling ranges an ILBM, PBM or GIF keeps; a PNG of RGB or grey, with or
// without alpha, 1 to 16 bits a channel, or a JPEG (where the build reads JPEG: kReadsJpeg) as
// a true-colour one; told by their first bytes, at most 16384 x 16384 from a file of at most 256
// MiB; or why not: the file "cannot read", or the reader's reason for its bytes. Alpha is laid over
// black, as the window's margin is, in the file's own sRGB levels; 16-bit channels keep their high
// byte.
Result<Picture> read_picture(const std::string& path);
// The same from the file's bytes (the name is left empty); a failure holds the reason only.
Result<Picture> picture_from_bytes(std::string_view bytes);

// Whether this build reads JPEG (the web build has no JPEG library).
#ifdef KIT_JPEG
inline constexpr bool kReadsJpeg = true;
#else
inline constexpr bool kReadsJpeg = false;
#endif

// The picture as it is shown through `dac`: an indexed PNG of its own size with the table's
// colours; or why the file "cannot write".
Result<void> write_picture(const Picture& picture, const std::array<RGB_color, 256>& dac,
                           const std::string& path);

}  // namespace vga
