// Krita's palettes (.kpl), as Krita's manual describes them ("The Krita Palette format KPL"): a
// zip of "mimetype" (application/x-krita-palette), "colorset.xml" and "profiles.xml" (the ICC
// profiles the colours need, beside them). colorset.xml is
//   <Colorset name=".." comment=".." columns="16" rows=".." readonly="false" version="1.0">
//     <ColorSetEntry name=".." id=".." spot="false" bitdepth="U8">
//       <RGB space="sRGB-elle-V2-srgbtrc.icc" r="0..1" g=".." b=".."/>
//       <Position row=".." column=".."/>
//     </ColorSetEntry> ...
//     <Group name=".." rows=".."> entries </Group> ...
//   </Colorset>
// The entries at the top are the palette's first, then each group's, each in the order of its
// grid (row, then column). A colour may be RGB (read as sRGB), sRGB, Gray, CMYK or Lab; XYZ and
// the rest are refused. The zip through zlib's minizip (over the zlib the kit loads for PNG in
// any case) and the XML through tinyxml2, where the build has them (the web build has neither,
// and says so). Written as U8 RGB, each level v as v / 255 to
// nine digits, which reads back as v.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "formats/colour_models.h"
#include "formats/file_bytes.h"
#include "formats/formats.h"

#ifdef KIT_KPL
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <tinyxml2.h>
#include <zlib.h>
#endif

namespace vga {

namespace {

#ifdef KIT_KPL

constexpr std::string_view kMimeType = "application/x-krita-palette";
constexpr std::string_view kSrgbProfile = "sRGB-elle-V2-srgbtrc.icc";
constexpr std::size_t kColumns = 16;
// 2 January 1980 at midnight as the zip's DOS date and time, rather than now, so that the same
// palette always gives the same bytes (a day past the zip's first, for readers that shift it to
// their time zone).
constexpr uLong kDosDate = 0x00220000;
// Unix, zip 6.3, and a file read and written by all (0100666): what a Unix zip says of itself.
constexpr int kMadeBy = 0x033f;
constexpr uLong kUnixFile = 0100666ul << 16;

// colorset.xml for 256 colours is some 40 KB: a bound well past any palette, so that a zip
// that unpacks to much more is refused before it is.
constexpr ZPOS64_T kLongestColorset_bytes = ZPOS64_T(4) << 20;

// A zip in memory, for minizip's file calls: the bytes read (`in`) or written (`out`), and
// where the next call reads or writes.
struct ZipBytes {
  std::string_view in;
  std::string out;
  bool writing = false;
  ZPOS64_T at = 0;

  std::string_view bytes() const { return writing ? std::string_view(out) : in; }
};

ZipBytes& bytes_of(voidpf stream) {
  return *static_cast<ZipBytes*>(stream);
}

voidpf ZCALLBACK open_bytes(voidpf opaque, const void*, int) {
  return opaque;
}

uLong ZCALLBACK read_bytes(voidpf, voidpf stream, void* buffer, uLong size) {
  ZipBytes& zip = bytes_of(stream);
  const std::string_view all = zip.bytes();
  const std::size_t n = zip.at < all.size() ? std::min<std::size_t>(size, all.size() - zip.at) : 0;
  std::memcpy(buffer, all.data() + zip.at, n);
  zip.at += n;
  return uLong(n);
}

uLong ZCALLBACK write_bytes(voidpf, voidpf stream, const void* buffer, uLong size) {
  ZipBytes& zip = bytes_of(stream);
  if (zip.out.size() < zip.at + size) zip.out.resize(std::size_t(zip.at + size));
  std::memcpy(zip.out.data() + zip.at, buffer, size);
  zip.at += size;
  return size;
}

ZPOS64_T ZCALLBACK tell_bytes(voidpf, voidpf stream) {
  return bytes_of(stream).at;
}

long ZCALLBACK seek_bytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ZipBytes& zip = bytes_of(stream);
  const ZPOS64_T size = zip.bytes().size();
  const ZPOS64_T from = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip.at
                        : origin == ZLIB_FILEFUNC_SEEK_END ? size
                                                           : 0;
  if (offset > size || from > size - offset) return -1;
  zip.at = from + offset;
  return 0;
}

int ZCALLBACK close_bytes(voidpf, voidpf) {
  return 0;
}

int ZCALLBACK error_bytes(voidpf, voidpf) {
  return 0;
}

zlib_filefunc64_def calls_on(ZipBytes& zip) {
  return {open_bytes, read_bytes,  write_bytes, tell_bytes,
          seek_bytes, close_bytes, error_bytes, &zip};
}

struct UnzipCloser {
  void operator()(unzFile zip) const { unzClose(zip); }
};
using Unzip = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzipCloser>;

Result<std::string> colorset_of(std::string_view bytes, const Source& source) {
  ZipBytes in;
  in.in = bytes;
  zlib_filefunc64_def calls = calls_on(in);
  const Unzip zip(unzOpen2_64("colorset", &calls));
  if (!zip) return source.fail("not a Krita palette (not a zip)");
  unz_file_info64 stat;
  if (unzLocateFile(zip.get(), "colorset.xml", 1) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip.get(), &stat, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return source.fail("not a Krita palette (the zip has no colorset.xml)");
  }
  if (stat.uncompressed_size > kLongestColorset_bytes) {
    return source.fail("its colorset.xml is too long");
  }
  // minizip reads an encrypted entry as it is, without a password: refused here rather than
  // read as noise.
  if ((stat.flag & 1) != 0) return source.fail("cannot unpack colorset.xml: it is encrypted");
  if (stat.compression_method != 0 && stat.compression_method != Z_DEFLATED) {
    return source.fail("cannot unpack colorset.xml: it is compressed by method " +
                       std::to_string(stat.compression_method) +
                       ", and the kit reads only stored or deflated files");
  }
  // minizip checks the entry's local header against the directory's here.
  if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
    return source.fail("cannot unpack colorset.xml: its header is damaged");
  }
  std::string text(std::size_t(stat.uncompressed_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const int n = unzReadCurrentFile(zip.get(), text.data() + got,
                                     unsigned(std::min<std::size_t>(text.size() - got, 1u << 20)));
    if (n < 0) return source.fail("cannot unpack colorset.xml: its data is damaged");
    if (n == 0) break;
    got += std::size_t(n);
  }
  // Closing checks the CRC once the whole entry is read.
  if (unzCloseCurrentFile(zip.get()) != UNZ_OK || got != text.size()) {
    return source.fail("cannot unpack colorset.xml: its data is damaged");
  }
  return text;
}

double number(const tinyxml2::XMLElement& element, const char* name) {
  return element.DoubleAttribute(name, 0.0);
}

// One entry's colour, by the first colour element it holds.
Result<Colour> colour_of(const tinyxml2::XMLElement& entry, std::size_t number_of,
                         const Source& source, std::string& noted) {
  for (const tinyxml2::XMLElement* c = entry.FirstChildElement(); c; c = c->NextSiblingElement()) {
    const std::string kind = c->Name();
    if (kind == "Position") continue;
    if (kind == "RGB" || kind == "sRGB") {
      return colour_of_unit_rgb(number(*c, "r"), number(*c, "g"), number(*c, "b"));
    }
    if (kind == "Gray") {
      const double g = number(*c, "g");
      return colour_of_unit_rgb(g, g, g);
    }
    if (kind == "CMYK" || kind == "Lab") {
      if (noted.find(kind) == std::string::npos) {
        noted += kind;
        source.note(kind == "CMYK"
                        ? "CMYK colours are read without a printer's profile: red = (1 - cyan) x "
                          "(1 - black), and so for green and blue"
                        : "Lab colours are read as CIE L*a*b* under D50 and shown in sRGB; those "
                          "outside sRGB are clipped");
      }
      if (kind == "CMYK") {
        return colour_of_cmyk(number(*c, "c"), number(*c, "m"), number(*c, "y"), number(*c, "k"));
      }
      return colour_of_lab(number(*c, "L"), number(*c, "a"), number(*c, "b"));
    }
    return source.fail("colour " + std::to_string(number_of) + " is " + kind +
                       ", which the kit does not read (RGB, Gray, CMYK or Lab)");
  }
  return source.fail("colour " + std::to_string(number_of) + " has no colour");
}

struct Entry {
  int row;
  int column;
  Colour colour;
  std::string name;
};

// The entries that are children of `parent`, in the order of their grid.
Result<std::vector<Entry>> entries_of(const tinyxml2::XMLElement& parent, std::size_t& count,
                                      const Source& source, std::string& noted) {
  std::vector<Entry> entries;
  for (const tinyxml2::XMLElement* e = parent.FirstChildElement("ColorSetEntry"); e;
       e = e->NextSiblingElement("ColorSetEntry")) {
    const Result<Colour> colour = colour_of(*e, ++count, source, noted);
    if (!colour) return colour.failure();
    const tinyxml2::XMLElement* position = e->FirstChildElement("Position");
    const char* name = e->Attribute("name");
    entries.push_back({position ? position->IntAttribute("row") : 0,
                       position ? position->IntAttribute("column") : int(entries.size()), *colour,
                       name ? name : ""});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::pair(a.row, a.column) < std::pair(b.row, b.column);
  });
  return entries;
}

std::string attribute_text(const char* name, std::string_view value) {
  tinyxml2::XMLPrinter printer(nullptr, true);
  printer.OpenElement("x");
  printer.PushAttribute(name, std::string(value).c_str());
  printer.CloseElement(true);
  const std::string element = printer.CStr();  // <x name="..."/>
  return element.substr(2, element.size() - 4);
}

std::string unit_text(std::uint8_t level) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(level) / 255.0);
  return text;
}

std::string entry_xml(const Palette& palette, std::size_t i, std::size_t at) {
  const Colour& c = palette.colours[i];
  const std::string name = palette.names.empty() ? "" : palette.names[i];
  return "  <ColorSetEntry" + attribute_text("name", name) + " id=\"" + std::to_string(i) +
         "\" spot=\"false\" bitdepth=\"U8\">\n    <RGB space=\"" + std::string(kSrgbProfile) +
         "\" r=\"" + unit_text(c.red) + "\" g=\"" + unit_text(c.green) + "\" b=\"" +
         unit_text(c.blue) + "\"/>\n    <Position row=\"" + std::to_string(at / kColumns) +
         "\" column=\"" + std::to_string(at % kColumns) + "\"/>\n  </ColorSetEntry>\n";
}

std::size_t rows_for(std::size_t count) {
  return std::max<std::size_t>((count + kColumns - 1) / kColumns, 1);
}

std::string colorset_xml(const Palette& palette) {
  const std::size_t count = palette.colours.size();
  const std::size_t ungrouped = palette.groups.empty() ? count : palette.groups.front().first;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Colorset version=\"1.0\"" +
                    attribute_text("name", palette.title) + " comment=\"\" columns=\"" +
                    std::to_string(kColumns) + "\" rows=\"" + std::to_string(rows_for(ungrouped)) +
                    "\" readonly=\"false\">\n";
  for (std::size_t i = 0; i < ungrouped; ++i) xml += entry_xml(palette, i, i);
  for (std::size_t g = 0; g < palette.groups.size(); ++g) {
    const std::size_t first = palette.groups[g].first;
    const std::size_t end = g + 1 < palette.groups.size() ? palette.groups[g + 1].first : count;
    xml += " <Group" + attribute_text("name", palette.groups[g].name) + " rows=\"" +
           std::to_string(rows_for(end - first)) + "\">\n";
    for (std::size_t i = first; i < end; ++i) xml += entry_xml(palette, i, i - first);
    xml += " </Group>\n";
  }
  return xml + "</Colorset>\n";
}

// `text` in raw deflate at zlib's best compression, as a zip holds it; empty where deflate does
// not make it shorter, and it is stored as it is.
std::string deflated(const std::string& text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  std::string packed(deflateBound(&stream, uLong(text.size())), '\0');
  // zlib's input is not const unless ZLIB_CONST is set before minizip's headers; deflate only
  // reads it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = uInt(packed.size());
  const int done = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (done != Z_STREAM_END || packed.size() >= text.size()) return {};
  return packed;
}

// One entry, deflated by zlib here and handed to minizip as it goes into the zip (its raw
// mode), so that an entry deflate does not shorten is stored.
Result<void> add_file(zipFile zip, const char* name, const std::string& text, bool may_deflate) {
  const std::string packed = may_deflate ? deflated(text) : std::string();
  const bool stored = packed.empty();
  const std::string& data = stored ? text : packed;
  zip_fileinfo info{};
  info.dosDate = kDosDate;
  info.external_fa = kUnixFile;
  const bool added = zipOpenNewFileInZip4_64(
                         zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                         stored ? 0 : Z_BEST_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                         Z_DEFAULT_STRATEGY, nullptr, 0, kMadeBy, 0, 0) == ZIP_OK &&
                     zipWriteInFileInZip(zip, data.data(), unsigned(data.size())) == ZIP_OK &&
                     zipCloseFileInZipRaw64(zip, text.size(),
                                            crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                  uInt(text.size()))) == ZIP_OK;
  if (!added) return Failure{.reason = std::string("cannot make the zip's ") + name};
  return {};
}

// minizip marks every entry as needing version 2.0 of the zip format; the stored mimetype needs
// only 1.0, as its local header (the zip's first) and its central one (the directory's first,
// found from the 22-byte end record) say here.
void mark_mimetype_version(std::string& zip) {
  constexpr std::size_t kEndRecord_bytes = 22;
  const std::size_t directory = little_endian_at(zip, zip.size() - kEndRecord_bytes + 16, 4);
  for (const std::size_t at : {std::size_t(4), directory + 6}) {
    zip[at] = 10;
    zip[at + 1] = 0;
  }
}

#endif

}  // namespace

#ifdef KIT_KPL

Result<Palette> read_kpl(std::string_view bytes, const Source& source) {
  const Result<std::string> text = colorset_of(bytes, source);
  if (!text) return text.failure();
  tinyxml2::XMLDocument document;
  if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
    return source.fail("its colorset.xml is not XML: " + std::string(document.ErrorStr()));
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement("Colorset");
  if (!root) return source.fail("its colorset.xml has no Colorset");
  Palette palette;
  if (const char* name = root->Attribute("name")) palette.title = name;
  std::size_t count = 0;
  std::string noted;
  bool any_name = false;
  const auto take = [&](const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      palette.colours.push_back(e.colour);
      palette.names.push_back(e.name);
      any_name = any_name || !e.name.empty();
    }
  };
  const Result<std::vector<Entry>> top = entries_of(*root, count, source, noted);
  if (!top) return top.failure();
  take(*top);
  for (const tinyxml2::XMLElement* g = root->FirstChildElement("Group"); g;
       g = g->NextSiblingElement("Group")) {
    const char* name = g->Attribute("name");
    palette.groups.push_back({palette.colours.size(), name ? name : ""});
    const Result<std::vector<Entry>> grouped = entries_of(*g, count, source, noted);
    if (!grouped) return grouped.failure();
    take(*grouped);
  }
  if (palette.colours.empty()) return source.fail("no colours");
  if (!any_name) palette.names.clear();
  return palette;
}

Result<std::string> write_kpl(const Palette& palette) {
  ZipBytes out;
  out.writing = true;
  zlib_filefunc64_def calls = calls_on(out);
  zipFile zip = zipOpen2_64("palette", APPEND_STATUS_CREATE, nullptr, &calls);
  if (!zip) return Failure{.reason = "cannot make the zip"};
  const std::string mime(kMimeType);
  const std::string colorset = colorset_xml(palette);
  const std::string profiles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profiles/>\n";
  // The mimetype first and stored, as for ODF files.
  Result<void> added = add_file(zip, "mimetype", mime, false);
  if (added) added = add_file(zip, "colorset.xml", colorset, true);
  if (added) added = add_file(zip, "profiles.xml", profiles, true);
  const bool closed = zipClose(zip, nullptr) == ZIP_OK;
  if (!added) return added.failure();
  if (!closed) return Failure{.reason = "cannot make the zip"};
  mark_mimetype_version(out.out);
  return std::move(out.out);
}

#else

Result<Palette> read_kpl(std::string_view, const Source& source) {
  return source.fail("it is a Krita palette, and this build reads no Krita palettes");
}

Result<std::string> write_kpl(const Palette&) {
  return Failure{.reason = "this build writes no Krita palettes"};
}

#endif

bool is_zip(std::string_view head) {
  return head.starts_with("PK\x03\x04");
}

}  // namespace vga
