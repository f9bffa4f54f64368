#pragma once
// What every GIF the kit writes through giflib shares: its bytes go to a FileWriter (the one way
// a file is written) or to a string, giflib's error codes are told in its words, and a colour
// table, the loop and the images are put the one way: the still picture a scene saves, the
// picture's animation and the recording alike.
#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/failure.h"
#include "formats/picture.h"
#include "formats/png_out.h"

namespace vga {

// giflib's output functions, for a GIF opened on a FileWriter (EGifOpen(&writer,
// write_gif_bytes, ...)) and on a std::string (EGifOpen(&bytes, append_gif_bytes, ...)).
int write_gif_bytes(GifFileType* file, const GifByteType* bytes, int size);
int append_gif_bytes(GifFileType* file, const GifByteType* bytes, int size);

std::string gif_error(int code);

// 256 colours as giflib takes a colour table, freed with the object; get() is null where giflib
// had no memory for it.
class GifColourMap {
 public:
  explicit GifColourMap(const Rgb8Palette& colours);
  ~GifColourMap();
  GifColourMap(const GifColourMap&) = delete;
  GifColourMap& operator=(const GifColourMap&) = delete;
  ColorMapObject* get() const { return map_; }

 private:
  ColorMapObject* map_;
};

// The extension that says to loop for ever, as viewers expect of an animation. False where
// giflib failed.
bool put_gif_loop(GifFileType* file);

// The longest delay one GIF frame can say, in centiseconds.
inline constexpr std::int64_t kLongestGifDelay_cs = 65535;

// Pixels left..right of rows top..bottom, both ends included.
struct GifArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The pixels of `area` of a picture whose rows are `pitch` bytes apart from `pixels`, as one
// image in the colours of `map` (null: the screen's table). False where giflib failed.
bool put_gif_image(GifFileType* file, ColorMapObject* map, GifArea area, const std::uint8_t* pixels,
                   std::size_t pitch);

// One frame shown for `duration_cs`: the image of `area` after the delay that says so. A wait
// longer than one GIF frame can say goes on in frames of `rest` alone, a pixel the frame left
// as it was. False where giflib failed.
bool put_gif_frame(GifFileType* file, ColorMapObject* map, GifArea area, std::int64_t duration_cs,
                   const std::uint8_t* pixels, std::size_t pitch, GifArea rest);

// `picture` as a still GIF in `colours`: the screen's table and one image of the whole
// picture, no extension. Or giflib's reason.
Result<std::string> still_gif(const Picture& picture, const Rgb8Palette& colours);

}  // namespace vga
