// Any text as a page's scene link, and any bytes as the form a link inflates to: refused in
// words, or read as a scene that a link holds (at most 320 x 200, an index a pixel, at most 16
// ranges that turn), whose own link reads back as the same scene. Every input is tried both
// ways, the bytes deflated and written in base64url first, so that the form's own checks are
// reached as often as the link's.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/scene_link.h"

namespace {

std::string base64url(std::string_view bytes) {
  static constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : bytes) {
    group = group << 8 | std::uint8_t(c);
    for (bits += 8; bits >= 6; bits -= 6) text.push_back(digits[(group >> (bits - 6)) & 63]);
  }
  if (bits > 0) text.push_back(digits[(group << (6 - bits)) & 63]);
  return text;
}

std::string link_of_form(std::string_view form) {
  std::string out(compressBound(uLong(form.size())), '\0');
  uLongf size = uLongf(out.size());
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(form.data()), uLong(form.size()), 1) != Z_OK) {
    std::abort();
  }
  out.resize(size);
  return base64url(out);
}

void check(std::string_view link) {
  const vga::Result<vga::Scene> read = vga::scene_of_link(link);
  if (!read) {
    if (read.failure().reason.empty()) std::abort();
    return;
  }
  const vga::Scene& scene = *read;
  const int w = scene.picture.width, h = scene.picture.height;
  if (w < 1 || w > 320 || h < 1 || h > 200) std::abort();
  if (scene.picture.pixels.size() != std::size_t(w) * std::size_t(h)) std::abort();
  if (scene.ranges.size() > 16) std::abort();
  for (const vga::CycleRange& range : scene.ranges) {
    if (range.first >= range.last || !(range.steps_per_second > 0) ||
        range.steps_per_second > 1000) {
      std::abort();
    }
  }
  const vga::Result<std::string> again = vga::scene_link(scene);
  if (!again) std::abort();
  const vga::Result<vga::Scene> back = vga::scene_of_link(*again);
  if (!back || back->picture.pixels != scene.picture.pixels || back->colours != scene.colours ||
      back->ranges != scene.ranges || back->picture.width != w) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(link_of_form(bytes));
  return 0;
}
