#include "formats/lbm.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "files/counted.h"
#include "files/printable.h"
#include "formats/file_bytes.h"
#include "formats/picture_reasons.h"

namespace vga {
namespace {

constexpr std::size_t kFormHead = 12;  // "FORM", the length, the kind
constexpr std::size_t kChunkHead = 8;  // the id, the length
constexpr std::size_t kBmhdBytes = 20;
constexpr std::uint32_t kCamgHam = 0x800;  // the Amiga's hold-and-modify mode

int signed16(std::string_view bytes, std::size_t at) {
  const unsigned word = big_endian_at(bytes, at, 2);
  return word >= 0x8000 ? int(word) - 0x10000 : int(word);
}

struct Chunk {
  std::string_view id;
  std::string_view data;
};

struct Form {
  std::string kind;  // "ILBM" or "PBM", as the refusals name the file
  std::vector<Chunk> chunks;

  std::optional<std::string_view> first(std::string_view id) const {
    for (const Chunk& chunk : chunks) {
      if (chunk.id == id) return chunk.data;
    }
    return std::nullopt;
  }
};

// "an ILBM", "a PBM".
std::string a_kind(const std::string& kind) {
  return (kind == "ILBM" ? "an " : "a ") + kind;
}

std::string damaged(const std::string& kind, const std::string& why) {
  return "a damaged " + kind + " (" + why + ")";
}

// The FORM's chunks, each length held to the file. A FORM whose own length runs past the file
// is read as far as the file goes: its chunks are checked all the same.
Result<Form> read_form(std::string_view bytes) {
  if (bytes.size() < kFormHead || !bytes.starts_with("FORM")) {
    return Failure{.reason = "not an IFF picture (it does not begin with \"FORM\")"};
  }
  const std::string_view kind = bytes.substr(8, 4);
  if (kind != "ILBM" && kind != "PBM ") {
    return Failure{.reason = "an IFF FORM of kind \"" + printable(kind) +
                             "\"; it needs an ILBM or PBM picture"};
  }
  Form form{kind == "ILBM" ? "ILBM" : "PBM", {}};
  const std::size_t end =
      std::min<std::size_t>(bytes.size(), std::size_t{8} + big_endian_at(bytes, 4, 4));
  for (std::size_t at = kFormHead; at + kChunkHead <= end;) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t length = big_endian_at(bytes, at + 4, 4);
    if (length > end - at - kChunkHead) {
      return Failure{.reason = damaged(form.kind, "its " + printable(id) +
                                                      " chunk runs past the end of the file")};
    }
    form.chunks.push_back({id, bytes.substr(at + kChunkHead, length)});
    at += kChunkHead + length + length % 2;
  }
  return form;
}

CycleRange crng_range(unsigned low, unsigned high, unsigned rate, bool active, bool reverse) {
  return {.first = std::uint8_t(low),
          .last = std::uint8_t(high),
          .steps_per_second = steps_per_second_of_crng_rate(int(rate)),
          .reverse = reverse,
          .on = active && rate > unsigned(kCrngNoRate)};
}

void read_crng(std::string_view data, KeptRanges& ranges) {
  if (data.size() < 8) return;
  const unsigned flags = big_endian_at(data, 4, 2);
  ranges.add(crng_range(std::uint8_t(data[6]), std::uint8_t(data[7]), big_endian_at(data, 2, 2),
                        (flags & 1) != 0, (flags & 2) != 0));
}

void read_ccrt(std::string_view data, KeptRanges& ranges) {
  if (data.size() < 14) return;
  const int direction = signed16(data, 0);
  const double seconds =
      double(big_endian_at(data, 4, 4)) + double(big_endian_at(data, 8, 4)) / 1e6;
  ranges.add({.first = std::uint8_t(data[2]),
              .last = std::uint8_t(data[3]),
              .steps_per_second = seconds > 0 ? 1 / seconds : 0,
              .reverse = direction < 0,
              .on = direction != 0 && seconds > 0});
}

// DPaint IV's ranges, where they are a CRNG in other words (formats/lbm.h).
void read_drng(std::string_view data, KeptRanges& ranges) {
  if (data.size() < 8) return;
  const unsigned min = std::uint8_t(data[0]), max = std::uint8_t(data[1]);
  const std::size_t true_cells = std::uint8_t(data[6]), register_cells = std::uint8_t(data[7]);
  if (true_cells != 0 || register_cells < 2 || max < min || register_cells != max - min + 1 ||
      data.size() < 8 + 2 * register_cells) {
    return;
  }
  std::vector<int> registers(register_cells, -1);  // by cell
  for (std::size_t i = 0; i < register_cells; ++i) {
    const unsigned cell = std::uint8_t(data[8 + 2 * i]);
    if (cell < min || cell > max || registers[cell - min] >= 0) return;
    registers[cell - min] = std::uint8_t(data[9 + 2 * i]);
  }
  const int step = registers[1] - registers[0];
  if (step != 1 && step != -1) return;
  for (std::size_t i = 1; i < register_cells; ++i) {
    if (registers[i] - registers[i - 1] != step) return;
  }
  const int low = std::min(registers.front(), registers.back());
  const int high = std::max(registers.front(), registers.back());
  ranges.add(crng_range(unsigned(low), unsigned(high), big_endian_at(data, 2, 2),
                        (big_endian_at(data, 4, 2) & 1) != 0, step < 0));
}

KeptRanges ranges_of(const Form& form) {
  KeptRanges ranges;
  for (const Chunk& chunk : form.chunks) {
    if (chunk.id == "CRNG") read_crng(chunk.data, ranges);
    if (chunk.id == "CCRT") read_ccrt(chunk.data, ranges);
    if (chunk.id == "DRNG") read_drng(chunk.data, ranges);
  }
  return ranges;
}

struct Header {
  std::size_t width, height;
  unsigned planes, masking, compression;
};

Result<Header> read_header(const Form& form) {
  const auto bmhd = form.first("BMHD");
  if (!bmhd) return Failure{.reason = damaged(form.kind, "no BMHD, the picture's size")};
  if (bmhd->size() < kBmhdBytes) {
    return Failure{
        .reason = damaged(form.kind, "its BMHD is " + counted(bmhd->size(), "byte") + ", not 20")};
  }
  const Header header{big_endian_at(*bmhd, 0, 2), big_endian_at(*bmhd, 2, 2),
                      std::uint8_t((*bmhd)[8]), std::uint8_t((*bmhd)[9]),
                      std::uint8_t((*bmhd)[10])};
  if (const auto camg = form.first("CAMG");
      camg && camg->size() >= 4 && (big_endian_at(*camg, 0, 4) & kCamgHam) != 0) {
    return Failure{.reason = needs_indexed("it is a HAM picture (the Amiga's hold-and-modify)")};
  }
  if (header.planes == 24 || header.planes == 32) {
    return Failure{.reason = needs_indexed("it is an RGB picture")};
  }
  const bool pbm = form.kind == "PBM";
  if (pbm ? header.planes != 8 : header.planes < 1 || header.planes > 8) {
    return Failure{.reason = a_kind(form.kind) + " of " + counted(header.planes, "plane") +
                             "; it needs " + (pbm ? "8" : "1 to 8") +
                             " planes, 256 colours at most"};
  }
  if (header.compression > 1) {
    return Failure{.reason = a_kind(form.kind) + " of compression " +
                             std::to_string(header.compression) +
                             "; it needs none (0) or ByteRun1 (1)"};
  }
  if (header.width == 0 || header.height == 0) {
    return Failure{.reason = a_kind(form.kind) + " picture with no pixels"};
  }
  if (!size_fits(header.width, header.height)) {
    return Failure{.reason = size_refused(header.width, header.height)};
  }
  return header;
}

enum class Unpacked { whole, body_ends, run_past_row };

// One row of ByteRun1 from `body` at `at`: a count n of 0..127 is followed by n + 1 bytes as
// they are, one of -127..-1 by a byte repeated 1 - n times; -128 is nothing.
Unpacked unpack_row(std::string_view body, std::size_t& at, std::span<std::uint8_t> row) {
  for (std::size_t out = 0; out < row.size();) {
    if (at >= body.size()) return Unpacked::body_ends;
    const int count = std::int8_t(body[at++]);
    if (count == -128) continue;
    const std::size_t length = count >= 0 ? std::size_t(count) + 1 : std::size_t(1 - count);
    if (length > row.size() - out) return Unpacked::run_past_row;
    const std::size_t takes = count >= 0 ? length : 1;
    if (takes > body.size() - at) return Unpacked::body_ends;
    if (count >= 0) {
      std::memcpy(row.data() + out, body.data() + at, length);
    } else {
      std::memset(row.data() + out, std::uint8_t(body[at]), length);
    }
    at += takes;
    out += length;
  }
  return Unpacked::whole;
}

// Each byte of a plane's row as eight pixels' bits: byte k of the word is bit 7 - k, 0 or 1, so
// that the word shifted by the plane's number adds that plane's bit to eight pixels at once.
constexpr std::array<std::uint64_t, 256> spread_bits() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned k = 0; k < 8; ++k) {
      if ((byte >> (7 - k) & 1) != 0) table[byte] |= std::uint64_t(1) << (8 * k);
    }
  }
  return table;
}
constexpr auto kSpread = spread_bits();

// The interleaved planes of one row as one index a pixel.
void chunky_of_planes(std::span<const std::uint8_t> line, std::size_t row_bytes, unsigned planes,
                      std::span<std::uint8_t> out) {
  for (std::size_t group = 0; group < row_bytes; ++group) {
    std::uint64_t pixels = 0;
    for (unsigned plane = 0; plane < planes; ++plane) {
      pixels |= kSpread[line[plane * row_bytes + group]] << plane;
    }
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t k = 0; k < 8; ++k) {
      bytes[k] = std::uint8_t(pixels >> (8 * k));
    }
    std::memcpy(out.data() + 8 * group, bytes.data(), 8);
  }
}

Result<Picture> read_body(const Form& form, const Header& header) {
  const auto body = form.first("BODY");
  if (!body) return Failure{.reason = damaged(form.kind, "no BODY, the picture's pixels")};
  const bool pbm = form.kind == "PBM";
  // A PBM row is a byte a pixel, padded to an even width; an ILBM row is one row a plane (and
  // one of the mask, when masking is 1), each a whole number of 16-bit words.
  const std::size_t row_bytes =
      pbm ? header.width + header.width % 2 : (header.width + 15) / 16 * 2;
  const unsigned stored_planes = pbm ? 1 : header.planes + (header.masking == 1 ? 1 : 0);
  std::vector<std::uint8_t> line(row_bytes * stored_planes);
  std::vector<std::uint8_t> row(pbm ? row_bytes : row_bytes * 8);
  Picture picture;
  picture.width = int(header.width);
  picture.height = int(header.height);
  picture.pixels.resize(header.width * header.height);
  std::size_t at = 0;
  for (std::size_t y = 0; y < header.height; ++y) {
    Unpacked unpacked = Unpacked::whole;
    if (header.compression == 0) {
      if (line.size() > body->size() - at) {
        unpacked = Unpacked::body_ends;
      } else {
        std::memcpy(line.data(), body->data() + at, line.size());
        at += line.size();
      }
    } else {
      for (unsigned plane = 0; plane < stored_planes && unpacked == Unpacked::whole; ++plane) {
        unpacked = unpack_row(*body, at, std::span(line).subspan(plane * row_bytes, row_bytes));
      }
    }
    if (unpacked == Unpacked::body_ends) {
      return Failure{.reason = damaged(form.kind, "the picture's rows run past its BODY")};
    }
    if (unpacked == Unpacked::run_past_row) {
      return Failure{.reason = damaged(form.kind, "a run of its BODY crosses the end of a row")};
    }
    if (pbm) {
      std::memcpy(&picture.pixels[y * header.width], line.data(), header.width);
    } else {
      chunky_of_planes(line, row_bytes, header.planes, row);
      std::memcpy(&picture.pixels[y * header.width], row.data(), header.width);
    }
  }
  return picture;
}

void append_chunk(std::string& bytes, std::string_view id, const std::string& data) {
  bytes += id;
  append_big_endian(bytes, std::uint32_t(data.size()), 4);
  bytes += data;
  if (data.size() % 2 != 0) bytes += '\0';
}

}  // namespace

bool is_lbm(std::string_view bytes) {
  return bytes.size() >= kFormHead && bytes.starts_with("FORM") &&
         (bytes.substr(8, 4) == "ILBM" || bytes.substr(8, 4) == "PBM ");
}

bool lbm_has_pixels(std::string_view bytes) {
  if (!is_lbm(bytes)) return false;
  const auto form = read_form(bytes);
  return form && form->first("BODY");
}

Result<Picture> read_lbm(std::string_view bytes) {
  const auto form = read_form(bytes);
  if (!form) return form.failure();
  const auto header = read_header(*form);
  if (!header) return header.failure();
  auto picture = read_body(*form, *header);
  if (picture) {
    const KeptRanges ranges = ranges_of(*form);
    picture->ranges = ranges.kept();
    picture->warnings = ranges.dropped();
  }
  return picture;
}

Result<LbmPalette> read_lbm_palette(std::string_view bytes) {
  const auto form = read_form(bytes);
  if (!form) return form.failure();
  const auto cmap = form->first("CMAP");
  if (!cmap || cmap->size() < 3) {
    return Failure{.reason = a_kind(form->kind) + " without colours (no CMAP chunk)"};
  }
  LbmPalette palette;
  for (std::size_t at = 0; at + 3 <= cmap->size() && palette.colours.size() < 256; at += 3) {
    palette.colours.push_back(
        {std::uint8_t((*cmap)[at]), std::uint8_t((*cmap)[at + 1]), std::uint8_t((*cmap)[at + 2])});
  }
  const KeptRanges ranges = ranges_of(*form);
  palette.ranges = ranges.kept();
  palette.warnings = ranges.dropped();
  return palette;
}

namespace {

// A BMHD of `width` x `height` pixels in 8 planes, square pixels, with or without ByteRun1.
std::string bmhd_of(int width, int height, bool compressed) {
  std::string bmhd;
  append_big_endian(bmhd, std::uint32_t(width), 2);
  append_big_endian(bmhd, std::uint32_t(height), 2);
  append_big_endian(bmhd, 0, 4);                                    // x, y
  bmhd += std::string("\x08\x00", 2);                               // planes, masking
  bmhd += compressed ? '\x01' : '\x00';                             // compression
  bmhd += '\0';                                                     // pad
  append_big_endian(bmhd, 0, 2);                                    // transparent colour
  bmhd += std::string("\x01\x01", 2);                               // the pixel's aspect
  append_big_endian(bmhd, std::uint32_t(std::max(width, 320)), 2);  // the page
  append_big_endian(bmhd, std::uint32_t(std::max(height, 200)), 2);
  return bmhd;
}

// The CMAP and a CRNG a range, 16 at most, after the BMHD.
std::string colour_chunks(const std::vector<Rgb8>& colours, const std::vector<CycleRange>& ranges) {
  std::string cmap;
  for (const Rgb8& colour : colours) cmap.append(colour.begin(), colour.end());
  std::string chunks;
  append_chunk(chunks, "CMAP", cmap);
  for (const CycleRange& range :
       std::span(ranges).first(std::min(ranges.size(), std::size_t(kMostCycleRanges)))) {
    std::string crng;
    append_big_endian(crng, 0, 2);
    append_big_endian(crng, std::uint32_t(crng_rate_of_steps_per_second(range.steps_per_second)),
                      2);
    append_big_endian(crng, (range.on ? 1u : 0u) | (range.reverse ? 2u : 0u), 2);
    crng += char(range.first);
    crng += char(range.last);
    append_chunk(chunks, "CRNG", crng);
  }
  return chunks;
}

std::string form_of(std::string_view kind, const std::string& chunks) {
  std::string bytes = "FORM";
  append_big_endian(bytes, std::uint32_t(4 + chunks.size()), 4);
  return bytes.append(kind) + chunks;
}

// ByteRun1 (PackBits) of one row: runs of three or more equal bytes as -(n - 1) and the byte,
// the rest as n - 1 and n bytes as they are, at most 128 a count.
void pack_row(std::span<const std::uint8_t> row, std::string& out) {
  std::size_t at = 0;
  while (at < row.size()) {
    std::size_t run = 1;
    while (at + run < row.size() && run < 128 && row[at + run] == row[at]) ++run;
    if (run >= 3) {
      out += char(std::int8_t(1 - int(run)));
      out += char(row[at]);
      at += run;
      continue;
    }
    // Bytes as they are, up to the next run of three.
    std::size_t literal = 0;
    while (at + literal < row.size() && literal < 128) {
      const std::size_t next = at + literal;
      if (next + 2 < row.size() && row[next] == row[next + 1] && row[next] == row[next + 2]) break;
      ++literal;
    }
    out += char(literal - 1);
    out.append(reinterpret_cast<const char*>(row.data() + at), literal);
    at += literal;
  }
}

// Row by row, the eight planes of an ILBM (each row a whole number of 16-bit words, bit 7 of a
// byte the leftmost pixel), or the bytes of a PBM's row padded to an even width.
std::string body_of(const Picture& picture, bool pbm) {
  const auto width = std::size_t(picture.width);
  std::string body;
  std::vector<std::uint8_t> row;
  for (std::size_t y = 0; y < std::size_t(picture.height); ++y) {
    const std::span<const std::uint8_t> pixels(picture.pixels.data() + y * width, width);
    if (pbm) {
      row.assign(pixels.begin(), pixels.end());
      row.resize(width + width % 2, 0);
      pack_row(row, body);
      continue;
    }
    const std::size_t row_bytes = (width + 15) / 16 * 2;
    for (int plane = 0; plane < 8; ++plane) {
      row.assign(row_bytes, 0);
      for (std::size_t x = 0; x < width; ++x) {
        if ((pixels[x] >> plane & 1) != 0) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
      }
      pack_row(row, body);
    }
  }
  return body;
}

}  // namespace

// The BMHD of a palette says 8 planes, no compression, square pixels and a picture of 320 x
// 200 with no BODY. ilbmtoppm (netpbm) reads a FORM of a CMAP alone as a colour map just as
// well, but readers that look for the size before anything else (GrafX2's) want one.
std::string write_lbm_palette(const std::vector<Rgb8>& colours,
                              const std::vector<CycleRange>& ranges) {
  std::string chunks;
  append_chunk(chunks, "BMHD", bmhd_of(320, 200, false));
  return form_of("ILBM", chunks + colour_chunks(colours, ranges));
}

std::string write_lbm(const Picture& picture, const std::vector<Rgb8>& colours,
                      const std::vector<CycleRange>& ranges, LbmKind kind) {
  const bool pbm = kind == LbmKind::pbm;
  std::string chunks;
  append_chunk(chunks, "BMHD", bmhd_of(picture.width, picture.height, true));
  chunks += colour_chunks(colours, ranges);
  append_chunk(chunks, "BODY", body_of(picture, pbm));
  return form_of(pbm ? "PBM " : "ILBM", chunks);
}

std::vector<std::string> lbm_range_changes(std::span<const CycleRange> ranges) {
  return crng_changes(ranges, "an ILBM", kCrngNoRate);
}

}  // namespace vga
