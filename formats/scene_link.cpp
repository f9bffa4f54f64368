#include "formats/scene_link.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/file_bytes.h"

namespace vga {
namespace {

constexpr std::string_view kMagic = "TBS\x01";
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint32_t kMostRate_millisteps = 1'000'000;  // 1000 steps a second
constexpr std::uint8_t kFlagReverse = 1;
constexpr std::uint8_t kFlagOn = 2;
constexpr std::size_t kRangeBytes = 7;
constexpr std::size_t kHeadBytes = kMagic.size() + 4 + 256 * 3 + 1;
// The largest form a link may inflate to: the widest, tallest scene with the most ranges.
constexpr std::size_t kLargestForm = kHeadBytes + kMostCycleRanges * kRangeBytes +
                                     std::size_t(kWidestLinkedScene) * kTallestLinkedScene;

Failure refused(std::string reason) {
  return Failure{.reason = std::move(reason)};
}

std::string base64url(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = group << 8 | (i < n ? std::uint8_t(bytes[at + i]) : 0u);
    }
    for (std::size_t i = 0; i <= n; ++i) text.push_back(kDigits[(group >> (18 - 6 * i)) & 63]);
  }
  return text;
}

Result<std::string> from_base64url(std::string_view text) {
  if (text.size() % 4 == 1) {
    return refused("the scene in this link is not whole: " + std::to_string(text.size()) +
                   " characters cannot end a base64 text");
  }
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t group = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t digit = kDigits.find(text[i]);
    if (digit == std::string_view::npos) {
      return refused("the scene in this link is damaged: character " + std::to_string(i + 1) +
                     " is not one of URL-safe base64's");
    }
    group = (group << 6 | std::uint32_t(digit)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(char((group >> bits) & 0xFF));
    }
  }
  return bytes;
}

// The form inflated, never past the largest scene's.
Result<std::string> inflated(std::string_view deflated) {
  std::string form(kLargestForm + 1, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return refused("the scene in this link cannot be inflated");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = uInt(deflated.size());
  z.next_out = reinterpret_cast<Bytef*>(form.data());
  z.avail_out = uInt(form.size());
  const int status = inflate(&z, Z_FINISH);
  const std::size_t out = z.total_out;
  const uInt left = z.avail_in;
  inflateEnd(&z);
  if (status == Z_STREAM_END && left != 0) {
    return refused("the scene in this link has bytes after its end");
  }
  if (status != Z_STREAM_END) {
    return refused(out > kLargestForm
                       ? "the scene in this link inflates to more than a scene of 320 x 200 holds"
                       : "the scene in this link is damaged: its deflated bytes do not inflate");
  }
  form.resize(out);
  return form;
}

Result<Scene> parsed(std::string_view form) {
  if (form.size() < kHeadBytes || form.substr(0, kMagic.size()) != kMagic) {
    return refused("this link holds no scene of a form this page reads");
  }
  std::size_t at = kMagic.size();
  Scene scene;
  scene.picture.width = int(big_endian_at(form, at, 2));
  scene.picture.height = int(big_endian_at(form, at + 2, 2));
  at += 4;
  if (scene.picture.width < 1 || scene.picture.width > kWidestLinkedScene ||
      scene.picture.height < 1 || scene.picture.height > kTallestLinkedScene) {
    return refused("the scene in this link is " + std::to_string(scene.picture.width) + " x " +
                   std::to_string(scene.picture.height) +
                   " pixels; a scene in a link is 1 x 1 to 320 x 200");
  }
  for (Rgb8& colour : scene.colours) {
    colour = {std::uint8_t(form[at]), std::uint8_t(form[at + 1]), std::uint8_t(form[at + 2])};
    at += 3;
  }
  const std::size_t count = std::uint8_t(form[at++]);
  if (count > std::size_t(kMostCycleRanges)) {
    return refused("the scene in this link has " + std::to_string(count) +
                   " ranges; a scene keeps at most 16");
  }
  const std::size_t pixels = std::size_t(scene.picture.width) * std::size_t(scene.picture.height);
  if (form.size() != at + count * kRangeBytes + pixels) {
    return refused("the scene in this link is " + std::to_string(form.size()) +
                   " bytes inflated where its size and ranges make " +
                   std::to_string(at + count * kRangeBytes + pixels));
  }
  for (std::size_t r = 0; r < count; ++r, at += kRangeBytes) {
    const auto first = std::uint8_t(form[at]), last = std::uint8_t(form[at + 1]);
    const std::uint32_t rate = big_endian_at(form, at + 2, 4);
    const auto flags = std::uint8_t(form[at + 6]);
    const std::string named = "range " + std::to_string(r + 1) + " of the scene in this link";
    if (first >= last) {
      return refused(named + " runs from entry " + std::to_string(first) + " to " +
                     std::to_string(last) + ": its first entry must be below its last");
    }
    if (rate < 1 || rate > kMostRate_millisteps) {
      return refused(named + " turns " + std::to_string(rate) +
                     " thousandths of a step a second: a range turns 1 to 1,000,000");
    }
    if ((flags & ~(kFlagReverse | kFlagOn)) != 0) {
      return refused(named + " has flags " + std::to_string(flags) +
                     "; only reverse (1) and on (2) are known");
    }
    scene.ranges.push_back(CycleRange{.first = first,
                                      .last = last,
                                      .steps_per_second = rate / 1000.0,
                                      .reverse = (flags & kFlagReverse) != 0,
                                      .on = (flags & kFlagOn) != 0});
  }
  scene.picture.pixels.assign(form.begin() + std::ptrdiff_t(at), form.end());
  scene.picture.ranges = scene.ranges;
  return scene;
}

}  // namespace

Result<std::string> scene_link(const Scene& scene) {
  const Picture& picture = scene.picture;
  if (picture.width < 1 || picture.width > kWidestLinkedScene || picture.height < 1 ||
      picture.height > kTallestLinkedScene) {
    return refused("the picture is " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) +
                   " pixels; a link holds a scene of at most 320 x 200");
  }
  if (picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
    return refused("the picture has no index for each of its pixels");
  }
  if (scene.ranges.size() > std::size_t(kMostCycleRanges)) {
    return refused("the scene has " + std::to_string(scene.ranges.size()) +
                   " ranges; a link holds at most 16");
  }
  std::string form(kMagic);
  append_big_endian(form, std::uint32_t(picture.width), 2);
  append_big_endian(form, std::uint32_t(picture.height), 2);
  for (const Rgb8& colour : scene.colours)
    form.append({char(colour[0]), char(colour[1]), char(colour[2])});
  form.push_back(char(scene.ranges.size()));
  for (const CycleRange& range : scene.ranges) {
    const double rate = std::round(range.steps_per_second * 1000);
    if (range.first >= range.last || !(rate >= 1) || rate > kMostRate_millisteps) {
      return refused(
          "a link holds ranges whose first entry is below the last, turning from "
          "0.001 to 1000 steps a second; not entries " +
          std::to_string(range.first) + "-" + std::to_string(range.last) + " at " +
          std::to_string(range.steps_per_second));
    }
    form.push_back(char(range.first));
    form.push_back(char(range.last));
    append_big_endian(form, std::uint32_t(rate), 4);
    form.push_back(char((range.reverse ? kFlagReverse : 0) | (range.on ? kFlagOn : 0)));
  }
  form.append(picture.pixels.begin(), picture.pixels.end());
  std::string deflated(compressBound(uLong(form.size())), '\0');
  uLongf size = uLongf(deflated.size());
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                reinterpret_cast<const Bytef*>(form.data()), uLong(form.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return refused("the scene could not be deflated");
  }
  deflated.resize(size);
  return base64url(deflated);
}

Result<Scene> scene_of_link(std::string_view text) {
  if (text.size() > kLongestSceneLink) {
    return refused("the scene in this link is " + std::to_string(text.size()) +
                   " characters; a scene's link has at most " + std::to_string(kLongestSceneLink));
  }
  if (text.empty()) return refused("the link's scene is empty");
  Result<std::string> deflated = from_base64url(text);
  if (!deflated) return deflated.failure();
  Result<std::string> form = inflated(*deflated);
  if (!form) return form.failure();
  return parsed(*form);
}

}  // namespace vga
