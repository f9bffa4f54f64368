// Any bytes as the user's picture (--picture): refused in words, or a picture of at most
// 1024 x 1024 whose every pixel is there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture =
      vga::picture_from_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!picture) {
    if (picture.failure().reason.empty()) std::abort();
    return 0;
  }
  if (picture->width < 1 || picture->height < 1 || picture->width > vga::kLargestPicture ||
      picture->height > vga::kLargestPicture ||
      picture->pixels.size() != std::size_t(picture->width) * std::size_t(picture->height)) {
    std::abort();
  }
  return 0;
}
