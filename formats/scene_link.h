#pragma once
// A scene in a link: a picture of at most 320 x 200 with its 256 colours and its cycling ranges,
// small enough for the page's address ("#scene=..."). The form, version 1, before it is
// deflated (zlib's format, RFC 1950) and written in URL-safe base64 without padding:
//   "TBS" 0x01                    the form and its version
//   width, height                 two bytes each, high byte first: 1..320 and 1..200
//   256 x red, green, blue        the colours, 8-bit sRGB
//   count                         one byte, 0..16 ranges, then for each:
//     first, last                 first below last
//     rate                        four bytes, high byte first: thousandths of a step a
//                                 second, 1..1,000,000 (above 0 and at most 1000 steps)
//     flags                       bit 0 reverse, bit 1 on; no other bit set
//   width x height indexes        row after row from the top
// Nothing may follow. A link is read with every size bounded before anything is inflated: at
// most kLongestSceneLink characters, and never more inflated than the largest scene's form.
#include <cstddef>
#include <string>
#include <string_view>

#include "files/failure.h"
#include "formats/scene.h"

namespace vga {

inline constexpr int kWidestLinkedScene = 320;
inline constexpr int kTallestLinkedScene = 200;
// Enough for the largest scene deflated without any gain (the incompressible 320 x 200).
inline constexpr std::size_t kLongestSceneLink = 96 * 1024;

// The link's text for `scene` (after "#scene="); or why not, in words: a picture over 320 x
// 200, or a range the form cannot hold.
Result<std::string> scene_link(const Scene& scene);

// The scene a link's text holds; or why not, in words, whatever the text.
Result<Scene> scene_of_link(std::string_view text);

}  // namespace vga
