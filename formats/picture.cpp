#include "formats/picture.h"

#include <png.h>

#ifdef KIT_JPEG
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/counted.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "files/printable.h"
#include "formats/gif_picture.h"
#include "formats/lbm.h"
#include "formats/picture_reasons.h"
#include "formats/png_out.h"

namespace vga {

std::string needs_indexed(const std::string& what) {
  return what +
         "; it needs an indexed picture, a PNG with a palette or a 256-colour PCX (GIMP: Image > "
         "Mode > Indexed; ImageMagick: convert FILE -colors 256 PNG8:indexed.png)";
}

std::string size_refused(std::size_t width, std::size_t height) {
  return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
         std::to_string(kLargestPicture) + " x " + std::to_string(kLargestPicture) +
         " can be shown";
}

bool size_fits(std::size_t width, std::size_t height) {
  return width <= std::size_t(kLargestPicture) && height <= std::size_t(kLargestPicture);
}

namespace {

constexpr std::size_t kPcxHeader = 128;
// The longest file a picture is read from: a camera's PNG of 16-bit RGB, well compressed, or
// one of 8 bits stored as it is (4000 x 3000 x 3 bytes is 34 MiB), with room to spare.
constexpr std::size_t kLongestPictureFile_bytes = std::size_t(256) << 20;

// libpng reports its errors by longjmp; the message is kept for the caller.
void on_png_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng's input from the bytes in memory.
struct PngInput {
  std::string_view bytes;
  std::size_t at = 0;
  std::string refusal{};  // why a well-formed PNG is not taken, told instead of libpng's words
};

void read_from_memory(png_structp png, png_bytep out, png_size_t size) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (input->bytes.size() - input->at < size) png_error(png, "the file ends early");
  std::memcpy(out, input->bytes.data() + input->at, size);
  input->at += size;
}

// RGB or grey of any depth, with alpha or a transparent colour or neither, as 8-bit RGB and
// alpha; the alpha then laid over black, a row at a time where the file is not interlaced (an
// interlaced one is read whole, its passes filling every row). The buffers are the caller's,
// made before its setjmp, so that a jump out of libpng passes over no object's end.
void read_png_true_colour(png_structp png, png_infop info, Picture& picture,
                          std::vector<std::uint8_t>& rgba, std::vector<png_bytep>& rows) {
  png_set_expand(png);    // grey of 1, 2 or 4 bits to 8; a transparent colour to alpha
  png_set_strip_16(png);  // 16 bits a channel to their high byte
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the file has no alpha
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const auto width = std::size_t(picture.width), height = std::size_t(picture.height);
  picture.rgb.resize(width * height * 3);
  const auto over_black = [&picture, width](const std::uint8_t* from, std::size_t y) {
    std::uint8_t* to = &picture.rgb[y * width * 3];
    for (std::size_t x = 0; x < width; ++x, from += 4, to += 3) {
      const unsigned alpha = from[3];
      for (std::size_t c = 0; c < 3; ++c) to[c] = std::uint8_t((from[c] * alpha + 127) / 255);
    }
  };
  if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
    rgba.resize(width * 4);
    for (std::size_t y = 0; y < height; ++y) {
      png_read_row(png, rgba.data(), nullptr);
      over_black(rgba.data(), y);
    }
    return;
  }
  rgba.resize(width * height * 4);
  rows.resize(height);
  for (std::size_t y = 0; y < height; ++y) rows[y] = &rgba[y * width * 4];
  png_read_image(png, rows.data());
  for (std::size_t y = 0; y < height; ++y) over_black(rows[y], y);
}

Result<Picture> read_png(std::string_view bytes) {
  std::string png_error;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &png_error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Failure{.reason = "out of memory"};
  }
  // Only the chunks of the pixels are read; every other one is passed over unread, so that no
  // text or colour profile, however far it inflates, costs more than its bytes. The reader
  // uses none of them: it applies no gamma, significant bits or background.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  PngInput input{bytes};
  Picture picture;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> rgba;  // of a true-colour picture
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (!input.refusal.empty()) return Failure{.reason = input.refusal};
    return Failure{.reason = "a damaged PNG (" + png_error + ")"};
  }
  png_set_read_fn(png, &input, read_from_memory);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colour_type = png_get_color_type(png, info);
  if (!size_fits(width, height)) {
    input.refusal = size_refused(width, height);
    png_longjmp(png, 1);
  }
  picture.width = int(width);
  picture.height = int(height);
  if (colour_type != PNG_COLOR_TYPE_PALETTE) {
    read_png_true_colour(png, info, picture, rgba, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
  }
  png_set_packing(png);  // 1, 2 and 4 bits a pixel as one index a byte
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  picture.pixels.resize(std::size_t(width) * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &picture.pixels[std::size_t(y) * width];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

unsigned word_at(std::string_view bytes, std::size_t offset) {
  return unsigned(std::uint8_t(bytes[offset])) | unsigned(std::uint8_t(bytes[offset + 1])) << 8;
}

// ZSoft PCX: a 128-byte header, then the scan lines, each of `bytes per line` bytes, run-length
// encoded (a byte with its two top bits set is a count of 0..63 for the byte after it).
Result<Picture> read_pcx(std::string_view bytes) {
  if (bytes.size() < kPcxHeader) {
    return Failure{.reason = "a PCX picture cut short inside its header"};
  }
  const unsigned encoding = std::uint8_t(bytes[2]);
  const unsigned bits = std::uint8_t(bytes[3]);
  const unsigned planes = std::uint8_t(bytes[65]);
  if (bits == 8 && planes == 3) {
    return Failure{.reason = needs_indexed("it is an RGB picture")};
  }
  if (bits != 8 || planes != 1 || encoding > 1) {
    return Failure{.reason = "a PCX of " + counted(bits, "bit") + " a pixel in " +
                             counted(planes, "plane") +
                             "; it needs 256 colours, 8 bits in one plane"};
  }
  const int left = int(word_at(bytes, 4)), top = int(word_at(bytes, 6));
  const int right = int(word_at(bytes, 8)), bottom = int(word_at(bytes, 10));
  const unsigned line_bytes = word_at(bytes, 66);
  if (right < left || bottom < top) {
    return Failure{.reason = "a PCX picture with no pixels"};
  }
  const auto width = std::size_t(right - left + 1), height = std::size_t(bottom - top + 1);
  if (!size_fits(width, height)) {
    return Failure{.reason = size_refused(width, height)};
  }
  if (line_bytes < width || line_bytes > 2 * std::size_t(kLargestPicture)) {
    return Failure{.reason = "a damaged PCX picture: its lines are " + counted(line_bytes, "byte") +
                             " for " + counted(width, "pixel")};
  }
  std::vector<std::uint8_t> lines(line_bytes * height);
  std::size_t at = kPcxHeader;
  for (std::size_t out = 0; out < lines.size();) {
    if (at >= bytes.size()) {
      return Failure{.reason = "a PCX picture cut short inside its pixels"};
    }
    auto value = std::uint8_t(bytes[at++]);
    std::size_t count = 1;
    if (encoding == 1 && (value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      if (at >= bytes.size()) continue;  // told as cut short above
      value = std::uint8_t(bytes[at++]);
    }
    for (; count > 0 && out < lines.size(); --count) lines[out++] = value;
  }
  Picture picture;
  picture.width = int(width);
  picture.height = int(height);
  picture.pixels.resize(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    std::memcpy(&picture.pixels[y * width], &lines[y * line_bytes], width);
  }
  return picture;
}

#ifdef KIT_JPEG
// The encoders write ten scans or so for a progressive JPEG, and a valid one may split every
// coefficient of every component into up to 14; but each scan, even an empty one, walks every
// block of the picture again, so that a file of the allowed size can hold scans enough to take
// minutes. More than this many are refused.
constexpr int kMostJpegScans = 500;

// libjpeg reports its errors by longjmp, and so do the warnings and the progress monitor here:
// the message is kept for the caller.
struct JpegErrors {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_jpeg_error(j_common_ptr jpeg) {
  auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
  (*jpeg->err->format_message)(jpeg, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg warns where the data is corrupt or ends early and reads on, making up what is
// missing; a picture read so is not the file's, so the warning refuses it, as a damaged PNG is
// refused. Trace messages (levels 0 and up) are not told.
void on_jpeg_message(j_common_ptr jpeg, int level) {
  if (level >= 0) return;
  auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
  if (jpeg->err->msg_code == JWRN_JPEG_EOF) {
    std::snprintf(errors->message, sizeof errors->message, "the file ends early");
  } else {
    (*jpeg->err->format_message)(jpeg, errors->message);
  }
  std::longjmp(errors->jump, 1);
}

// Called before each piece of input libjpeg takes, a scan's start among them.
void on_jpeg_progress(j_common_ptr jpeg) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(jpeg);
  if (decompress->input_scan_number <= kMostJpegScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMostJpegScans);
  std::longjmp(errors->jump, 1);
}

Result<Picture> read_jpeg(std::string_view bytes) {
  jpeg_decompress_struct jpeg{};
  JpegErrors errors{};
  jpeg.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = on_jpeg_error;
  errors.manager.emit_message = on_jpeg_message;
  errors.progress.progress_monitor = on_jpeg_progress;
  Picture picture;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return Failure{.reason = std::string("a damaged JPEG (") + errors.message + ")"};
  }
  jpeg_create_decompress(&jpeg);
  jpeg.progress = &errors.progress;
  jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&jpeg, TRUE);
  if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&jpeg);
    return Failure{.reason = "it is a CMYK JPEG; it needs RGB or grey"};
  }
  if (!size_fits(jpeg.image_width, jpeg.image_height)) {
    jpeg_destroy_decompress(&jpeg);
    return Failure{.reason = size_refused(jpeg.image_width, jpeg.image_height)};
  }
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  picture.width = int(jpeg.output_width);
  picture.height = int(jpeg.output_height);
  const std::size_t row_bytes = std::size_t(jpeg.output_width) * 3;
  picture.rgb.resize(row_bytes * jpeg.output_height);
  while (jpeg.output_scanline < jpeg.output_height) {
    JSAMPROW row = &picture.rgb[std::size_t(jpeg.output_scanline) * row_bytes];
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  return picture;
}
#else
Result<Picture> read_jpeg(std::string_view) {
  return Failure{.reason = "it is a JPEG, and this build reads no JPEG; a PNG can be shown"};
}
#endif

}  // namespace

Result<Picture> read_picture(const std::string& path) {
  const auto bytes = read_file(path, kLongestPictureFile_bytes);
  if (!bytes) return bytes.failure();
  auto picture = picture_from_bytes(*bytes);
  if (!picture) return Failure{.file = path, .reason = picture.failure().reason};
  picture->name = path;
  return picture;
}

Result<Picture> picture_from_bytes(std::string_view bytes) {
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  if (bytes.starts_with(kPngSignature)) return read_png(bytes);
  if (bytes.starts_with('\x0A')) return read_pcx(bytes);
  if (bytes.starts_with("FORM")) return read_lbm(bytes);
  if (is_gif(bytes)) return read_gif(bytes);
  if (bytes.starts_with("\xFF\xD8\xFF")) return read_jpeg(bytes);
  return Failure{.reason = "it is not a PNG, JPEG, PCX, ILBM, PBM or GIF picture"};
}

Result<void> write_picture(const Picture& picture, const std::array<RGB_color, 256>& dac,
                           const std::string& path) {
  const Result<std::string> png =
      encode_png_indexed(picture.pixels, picture.width, picture.height, shown_palette(dac), 1, 1);
  if (!png) return Failure{.action = "cannot write", .file = path, .reason = png.failure().reason};
  return write_file(path, *png);
}

}  // namespace vga
