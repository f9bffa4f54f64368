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
// the rest are refused. The zip through libzip and the XML through tinyxml2, where the build has
// them (the web build has neither, and says so). Written as U8 RGB, each level v as v / 255 to
// nine digits, which reads back as v.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "formats/colour_models.h"
#include "formats/formats.h"

#ifdef KIT_KPL
#include <tinyxml2.h>
#include <zip.h>
#endif

namespace vga {

namespace {

#ifdef KIT_KPL

constexpr std::string_view kMimeType = "application/x-krita-palette";
constexpr std::string_view kSrgbProfile = "sRGB-elle-V2-srgbtrc.icc";
constexpr std::size_t kColumns = 16;
constexpr time_t kFileTime = 315619200;

// colorset.xml for 256 colours is some 40 KB: a bound well past any palette, so that a zip
// that unpacks to much more is refused before it is.
constexpr zip_uint64_t kLongestColorset_bytes = zip_uint64_t(4) << 20;

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Result<std::string> colorset_of(std::string_view bytes, const Source& source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!buffer) return source.fail("cannot read it as a zip");
  const Zip zip(zip_open_from_source(buffer, ZIP_RDONLY, &error));
  if (!zip) {
    zip_source_free(buffer);
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return source.fail("not a Krita palette (not a zip: " + why + ")");
  }
  zip_error_fini(&error);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(zip.get(), "colorset.xml", 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    return source.fail("not a Krita palette (the zip has no colorset.xml)");
  }
  if (stat.size > kLongestColorset_bytes) return source.fail("its colorset.xml is too long");
  const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(zip.get(), "colorset.xml", 0));
  if (!file)
    return source.fail("cannot unpack colorset.xml: " + std::string(zip_strerror(zip.get())));
  std::string text(std::size_t(stat.size), '\0');
  const zip_int64_t got = zip_fread(file.get(), text.data(), stat.size);
  if (got < 0 || zip_uint64_t(got) != stat.size) {
    return source.fail("cannot unpack colorset.xml: " + std::string(zip_file_strerror(file.get())));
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

Result<void> add_file(zip_t* zip, const char* name, const std::string& text, bool stored) {
  zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
  const zip_int64_t index =
      source ? zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
  if (index < 0) {
    if (source) zip_source_free(source);
    return Failure{.reason = "cannot make the zip: " + std::string(zip_strerror(zip))};
  }
  if (stored) zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
  // A fixed time (2 January 1980, past the zip's first day in any time zone) rather than now,
  // so that the same palette always gives the same bytes.
  zip_file_set_mtime(zip, zip_uint64_t(index), kFileTime, 0);
  return {};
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
  const Failure unmade{.reason = "cannot make the zip"};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) {
    if (buffer) zip_source_free(buffer);
    return unmade;
  }
  zip_source_keep(buffer);  // the zip's bytes stay in it after the zip is closed
  const std::string mime(kMimeType);
  const std::string colorset = colorset_xml(palette);
  const std::string profiles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profiles/>\n";
  // The mimetype first and stored, as for ODF files.
  Result<void> added = add_file(zip, "mimetype", mime, true);
  if (added) added = add_file(zip, "colorset.xml", colorset, false);
  if (added) added = add_file(zip, "profiles.xml", profiles, false);
  if (!added || zip_close(zip) != 0) {
    zip_discard(zip);
    zip_source_free(buffer);
    return added ? unmade : added.failure();
  }
  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    char block[4096];
    for (zip_int64_t n; (n = zip_source_read(buffer, block, sizeof block)) > 0;) {
      bytes.append(block, std::size_t(n));
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (bytes.empty()) return unmade;
  return bytes;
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
