// Writes the MIME types of the palette files the editor opens, from the formats table, so that
// a file manager offers the editor for them: the file packaging/tintbench-kit.xml holds. Given
// the desktop entry too, it checks that the entry's MimeType line names the same types.
#include <cstdio>
#include <fstream>
#include <string>

#include "files/file_writer.h"
#include "formats/formats.h"

namespace {

std::string mime_info() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- Made by mkmime from the formats table (formats/formats.cpp): the palette files the\n"
      "     editor opens, so that a file manager offers it for them. -->\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const vga::FormatInfo& f : vga::formats()) {
    const vga::MimeType& m = f.mime;
    if (m.type.empty()) continue;
    xml += "  <mime-type type=\"" + std::string(m.type) + "\">\n";
    xml += "    <comment>" + std::string(m.comment) + "</comment>\n";
    if (!m.alias.empty()) xml += "    <alias type=\"" + std::string(m.alias) + "\"/>\n";
    if (m.text) xml += "    <sub-class-of type=\"text/plain\"/>\n";
    xml += "    <generic-icon name=\"image-x-generic\"/>\n";
    if (!m.magic.empty()) {
      xml += "    <magic priority=\"50\">\n";
      xml += "      <match type=\"string\" value=\"" + std::string(m.magic) + "\" offset=\"0\"/>\n";
      xml += "    </magic>\n";
    }
    const std::string weight =
        m.glob_weight == 50 ? "" : " weight=\"" + std::to_string(m.glob_weight) + "\"";
    for (std::string_view rest = f.extensions; !rest.empty();) {
      const std::size_t space = std::min(rest.find(' '), rest.size());
      xml += "    <glob pattern=\"*." + std::string(rest.substr(0, space)) + "\"" + weight + "/>\n";
      rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    xml += "  </mime-type>\n";
  }
  return xml + "</mime-info>\n";
}

// The desktop entry's line: each type and its alias, as a file manager matches either.
std::string mime_type_line() {
  std::string line = "MimeType=";
  for (const vga::FormatInfo& f : vga::formats()) {
    if (f.mime.type.empty()) continue;
    line += std::string(f.mime.type) + ";";
    if (!f.mime.alias.empty()) line += std::string(f.mime.alias) + ";";
  }
  return line;
}

int check_desktop_entry(const char* path) {
  std::ifstream entry(path);
  const std::string want = mime_type_line();
  for (std::string line; std::getline(entry, line);) {
    if (!line.starts_with("MimeType=")) continue;
    if (line == want) return 0;
    std::fprintf(stderr, "mkmime: %s has\n  %s\nwhere the formats table says\n  %s\n", path,
                 line.c_str(), want.c_str());
    return 1;
  }
  std::fprintf(stderr, "mkmime: %s has no MimeType line; the formats table says\n  %s\n", path,
               want.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: mkmime OUT.xml [DESKTOP_ENTRY]\n", stderr);
    return 2;
  }
  if (argc == 3 && check_desktop_entry(argv[2]) != 0) return 1;
  if (const vga::Result<void> written = vga::write_file(argv[1], mime_info()); !written) {
    std::fprintf(stderr, "mkmime: %s\n", vga::failure_text(written.failure()).c_str());
    return 1;
  }
  return 0;
}
