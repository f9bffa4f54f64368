// The --picture readers on a picture of 1024 x 1024: an ILBM of 8 planes and a PBM, both in
// ByteRun1 of short runs and literals, beside the PCX reader; and a PNG of 9 MiB, nearly all
// of it text chunks that inflate to 8 MB each
// (the reader passes over them: before it did, one such file took 41 s and 7.8 GB).
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>

#include "formats/picture.h"

namespace {

constexpr int kSide = 1024;

std::string be32(std::size_t value) {
  std::string out;
  for (int i = 3; i >= 0; --i) out += char(value >> (8 * i) & 0xFF);
  return out;
}

std::string chunk(const std::string& id, const std::string& data) {
  return id + be32(data.size()) + data;
}

// A row of `bytes` in ByteRun1: a run of four, then 28 literals, over and over.
std::string packed_row(std::size_t bytes, unsigned seed) {
  std::string row;
  for (std::size_t done = 0; done < bytes; done += 32) {
    row += char(-3);
    row += char(seed & 0xFF);
    row += char(27);
    for (int i = 0; i < 28; ++i) row += char((seed += 2654435761u) >> 24);
  }
  return row;
}

std::string lbm(const std::string& kind, int planes) {
  std::string bmhd = std::string("\x04\x00\x04\x00", 4) + std::string(4, '\0');
  bmhd += char(planes);
  bmhd += std::string("\x00\x01\x00\x00\x00\x01\x01\x04\x00\x04\x00", 11);
  const std::size_t row_bytes = kind == "ILBM" ? kSide / 8 : kSide;
  std::string body;
  for (int y = 0; y < kSide; ++y) {
    for (int p = 0; p < (kind == "ILBM" ? planes : 1); ++p) {
      body += packed_row(row_bytes, unsigned(y * 8 + p));
    }
  }
  const std::string chunks = chunk("BMHD", bmhd) + chunk("BODY", body);
  return "FORM" + be32(4 + chunks.size()) + kind + chunks;
}

std::string pcx() {
  std::string bytes(128, '\0');
  bytes[0] = 0x0A, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8, bytes[65] = 1;
  bytes[8] = char((kSide - 1) & 0xFF), bytes[9] = char((kSide - 1) >> 8);
  bytes[10] = char((kSide - 1) & 0xFF), bytes[11] = char((kSide - 1) >> 8);
  bytes[66] = char(kSide & 0xFF), bytes[67] = char(kSide >> 8);
  unsigned seed = 1;
  for (int i = 0; i < kSide * kSide; ++i) {
    const auto value = char(((seed += 2654435761u) >> 24) & 0x3F);  // below C0h: as it is
    bytes += value;
  }
  return bytes;
}

// A 1 x 1 grey PNG with `copies` of one zTXt chunk before its pixels, the chunk's text 7.99 MB
// of one letter (libpng inflates a text chunk to at most 8,000,000 bytes).
std::string png_of_text_chunks(int copies) {
  std::string one;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &one,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::string text(7'990'000, 'a');
  png_text chunk{};
  chunk.compression = PNG_TEXT_COMPRESSION_zTXt;
  chunk.key = const_cast<char*>("k");
  chunk.text = text.data();
  chunk.text_length = text.size();
  png_set_text(png, info, &chunk, 1);
  png_write_info(png, info);
  png_byte pixel = 128;
  png_write_row(png, &pixel);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The chunk is its length, "zTXt", its data and its CRC.
  const std::size_t at = one.find("zTXt") - 4;
  const std::size_t length =
      std::size_t(std::uint8_t(one[at])) << 24 | std::size_t(std::uint8_t(one[at + 1])) << 16 |
      std::size_t(std::uint8_t(one[at + 2])) << 8 | std::size_t(std::uint8_t(one[at + 3]));
  const std::string ztxt = one.substr(at, 12 + length);
  std::string bytes = one.substr(0, at);
  for (int i = 0; i < copies; ++i) bytes += ztxt;
  return bytes + one.substr(at + ztxt.size());
}

void read(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    auto picture = vga::picture_from_bytes(bytes);
    if (!picture) {
      state.SkipWithError(picture.failure().reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(picture->pixels.data());
  }
}

void BM_IlbmPicture1024(benchmark::State& state) {
  read(state, lbm("ILBM", 8));
}
BENCHMARK(BM_IlbmPicture1024)->Unit(benchmark::kMillisecond);

void BM_PbmPicture1024(benchmark::State& state) {
  read(state, lbm("PBM ", 8));
}
BENCHMARK(BM_PbmPicture1024)->Unit(benchmark::kMillisecond);

void BM_PcxPicture1024(benchmark::State& state) {
  read(state, pcx());
}
BENCHMARK(BM_PcxPicture1024)->Unit(benchmark::kMillisecond);

void BM_PngOfTextChunks9MiB(benchmark::State& state) {
  read(state, png_of_text_chunks(999));
}
BENCHMARK(BM_PngOfTextChunks9MiB)->Unit(benchmark::kMillisecond);

}  // namespace
