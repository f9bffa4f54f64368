#include "formats/gif_picture.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "formats/file_bytes.h"
#include "formats/picture_reasons.h"

namespace vga {
namespace {

constexpr std::size_t kRangeBytes = 6;
constexpr std::size_t kScreenEnd = 13;  // the signature and the logical screen descriptor

// giflib's input from the bytes in memory.
struct GifInput {
  std::string_view bytes;
  std::size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int size) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  const std::size_t count = std::min(std::size_t(size), input->bytes.size() - input->at);
  std::memcpy(out, input->bytes.data() + input->at, count);
  input->at += count;
  return int(count);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

std::string damaged(int error) {
  const char* words = GifErrorString(error);
  return std::string("a damaged GIF (") + (words ? words : "giflib cannot read it") + ")";
}

// GrafX2's records from the sub-block after its name (the first byte is the sub-block's length).
void read_grafx2_ranges(const GifByteType* block, KeptRanges& ranges) {
  const std::size_t length = block[0];
  for (std::size_t at = 1; at + kRangeBytes <= length + 1; at += kRangeBytes) {
    const unsigned rate = unsigned(block[at]) << 8 | block[at + 1];
    const unsigned flags = unsigned(block[at + 2]) << 8 | block[at + 3];
    const CycleRange range{.first = block[at + 4],
                           .last = block[at + 5],
                           .steps_per_second = steps_per_second_of_crng_rate(int(rate)),
                           .reverse = (flags & 2) != 0,
                           .on = (flags & 1) != 0 && rate > 0};
    ranges.add(range);
  }
}

// An extension, read to its end; GrafX2's ranges are kept.
bool read_extension(GifFileType* gif, KeptRanges& ranges) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  bool grafx2 = code == APPLICATION_EXT_FUNC_CODE && block != nullptr &&
                block[0] == kGrafx2CycleName.size() &&
                std::memcmp(block + 1, kGrafx2CycleName.data(), kGrafx2CycleName.size()) == 0;
  for (bool named = true; block != nullptr; named = false) {
    if (grafx2 && !named) {
      read_grafx2_ranges(block, ranges);
      grafx2 = false;  // GrafX2 writes one sub-block
    }
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The first image into the picture, placed on the screen as its descriptor says.
Result<void> read_first_image(GifFileType* gif, Picture& picture) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Failure{.reason = damaged(gif->Error)};
  const GifImageDesc& image = gif->Image;
  const auto width = std::size_t(image.Width), height = std::size_t(image.Height);
  if (!size_fits(width, height)) return Failure{.reason = size_refused(width, height)};
  if (picture.width == 0) {  // a screen of no size: the image's own
    picture.width = int(width) + image.Left;
    picture.height = int(height) + image.Top;
    if (!size_fits(std::size_t(picture.width), std::size_t(picture.height))) {
      return Failure{.reason =
                         size_refused(std::size_t(picture.width), std::size_t(picture.height))};
    }
  }
  if (width == 0 || height == 0 || picture.width == 0 || picture.height == 0) {
    return Failure{.reason = "a GIF picture with no pixels"};
  }
  picture.pixels.assign(std::size_t(picture.width) * std::size_t(picture.height),
                        std::uint8_t(gif->SBackGroundColor));
  std::vector<GifPixelType> line(width);
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
  // every 2nd from 1.
  constexpr std::array<std::pair<std::size_t, std::size_t>, 4> kPasses{
      {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
  const std::size_t passes = image.Interlace ? kPasses.size() : 1;
  for (std::size_t pass = 0; pass < passes; ++pass) {
    const auto [start, step] =
        image.Interlace ? kPasses[pass] : std::pair<std::size_t, std::size_t>{0, 1};
    for (std::size_t row = start; row < height; row += step) {
      if (width > 0 && DGifGetLine(gif, line.data(), int(width)) == GIF_ERROR) {
        return Failure{.reason = damaged(gif->Error)};
      }
      const std::size_t y = std::size_t(image.Top) + row;
      const std::size_t left = std::size_t(image.Left);
      if (y >= std::size_t(picture.height) || left >= std::size_t(picture.width)) continue;
      const std::size_t count = std::min(width, std::size_t(picture.width) - left);
      std::memcpy(&picture.pixels[y * std::size_t(picture.width) + left], line.data(), count);
    }
  }
  return {};
}

// A later image passed over without decoding it.
bool skip_image(GifFileType* gif) {
  int code_size = 0;
  GifByteType* block = nullptr;
  if (DGifGetImageDesc(gif) == GIF_ERROR || DGifGetCode(gif, &code_size, &block) == GIF_ERROR) {
    return false;
  }
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Where the extensions and images begin: after the screen and its global colour table.
std::size_t blocks_begin(std::string_view gif) {
  const auto packed = std::uint8_t(gif[10]);
  const std::size_t table = (packed & 0x80) != 0 ? 3 * (std::size_t(2) << (packed & 7)) : 0;
  return kScreenEnd + table;
}

// The length of the extension that starts at `at` (21h, its label, its sub-blocks, the 0), or
// 0 when it runs past the bytes.
std::size_t extension_length(std::string_view gif, std::size_t at) {
  std::size_t end = at + 2;
  while (end < gif.size()) {
    const std::size_t block = std::uint8_t(gif[end]);
    if (block == 0) return end + 1 - at;
    end += block + 1;
  }
  return 0;
}

bool is_grafx2_extension(std::string_view gif, std::size_t at) {
  return gif.substr(at, 3) == "\x21\xFF\x0B" && gif.substr(at + 3, 11) == kGrafx2CycleName;
}

}  // namespace

bool is_gif(std::string_view bytes) {
  return bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a");
}

Result<Picture> read_gif(std::string_view bytes) {
  GifInput input{bytes};
  int error = 0;
  const GifFile gif(DGifOpen(&input, read_from_memory, &error));
  if (!gif) return Failure{.reason = damaged(error)};
  Picture picture;
  if (!size_fits(std::size_t(gif->SWidth), std::size_t(gif->SHeight))) {
    return Failure{.reason = size_refused(std::size_t(gif->SWidth), std::size_t(gif->SHeight))};
  }
  if (gif->SWidth > 0 && gif->SHeight > 0) {
    picture.width = gif->SWidth;
    picture.height = gif->SHeight;
  }
  bool have_image = false;
  KeptRanges ranges;
  for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != TERMINATE_RECORD_TYPE;) {
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      if (have_image) break;  // what follows the picture is not needed to show it
      return Failure{.reason = damaged(gif->Error)};
    }
    bool read = true;
    if (record == EXTENSION_RECORD_TYPE) {
      read = read_extension(gif.get(), ranges);
    } else if (record == IMAGE_DESC_RECORD_TYPE && have_image) {
      read = skip_image(gif.get());
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (const auto first = read_first_image(gif.get(), picture); !first) return first.failure();
      have_image = true;
    }
    if (!read && have_image) break;
    if (!read) return Failure{.reason = damaged(gif->Error)};
  }
  if (!have_image) return Failure{.reason = "a GIF with no picture in it"};
  picture.ranges = ranges.kept();
  picture.warnings = ranges.dropped();
  return picture;
}

std::string grafx2_cycle_block(const std::vector<CycleRange>& ranges) {
  std::string block;
  for (std::size_t i = 0; i < std::min(ranges.size(), std::size_t(kMostCycleRanges)); ++i) {
    const CycleRange& range = ranges[i];
    append_big_endian(block, unsigned(crng_rate_of_steps_per_second(range.steps_per_second)), 2);
    append_big_endian(block, (range.on ? 1u : 0u) | (range.reverse ? 2u : 0u), 2);
    block += char(range.first);
    block += char(range.last);
  }
  return block;
}

Result<std::string> gif_with_cycle_ranges(std::string_view gif,
                                          const std::vector<CycleRange>& ranges) {
  if (!is_gif(gif) || gif.size() < kScreenEnd || blocks_begin(gif) > gif.size()) {
    return Failure{.reason =
                       "not a GIF (it does not begin with \"GIF87a\" or \"GIF89a\" and a "
                       "whole screen descriptor)"};
  }
  const std::size_t begin = blocks_begin(gif);
  std::string out(gif.substr(0, begin));
  out.replace(3, 3, "89a");
  if (!ranges.empty()) {
    const std::string block = grafx2_cycle_block(ranges);
    out += "\x21\xFF\x0B";
    out += kGrafx2CycleName;
    out += char(block.size());
    out += block;
    out += '\0';
  }
  // Extensions before the first image are walked, GrafX2's left out; the rest is as it was.
  std::size_t at = begin;
  while (at < gif.size() && gif[at] == '\x21') {
    const std::size_t length = extension_length(gif, at);
    if (length == 0) break;
    if (!is_grafx2_extension(gif, at)) out += gif.substr(at, length);
    at += length;
  }
  out += gif.substr(at);
  return out;
}

std::vector<std::string> gif_range_changes(std::span<const CycleRange> ranges) {
  return crng_changes(ranges, "a GIF", 0);
}

}  // namespace vga
