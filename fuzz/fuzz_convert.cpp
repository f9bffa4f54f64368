// Any bytes as a palette file of any format (the first byte picks it): a reader either refuses
// in words or gives at least one colour at its format's depth; what its format's writer makes
// of those colours reads back as the same colours; and every message is printable text, one
// line each, whatever the file held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "files/printable.h"
#include "formats/formats.h"

namespace {

void expect_printable_lines(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) std::abort();  // every message ends its line
    if (vga::printable(rest.substr(0, end)) != rest.substr(0, end)) std::abort();
    rest.remove_prefix(end + 1);
  }
}

void round_trip(const vga::FormatInfo& format, std::string_view bytes, const vga::Source& source) {
  vga::Result<vga::Palette> read = vga::read_palette(format.format, bytes, source);
  if (!read) {
    expect_printable_lines(vga::failure_text(read.failure()) + "\n");
    return;
  }
  vga::Palette palette = std::move(*read);
  if (!vga::keep_first(palette, vga::kMostColours, source)) std::abort();
  if (palette.colours.empty() || palette.depth != format.depth) std::abort();
  if (!palette.names.empty() && palette.names.size() != palette.colours.size()) std::abort();
  for (const vga::Colour& c : palette.colours) {
    if (format.depth == vga::Depth::six_bit && (c.red > 63 || c.green > 63 || c.blue > 63)) {
      std::abort();
    }
  }
  if (!format.write) return;  // a format the kit only reads
  const vga::Result<std::string> written = vga::write_palette(format.format, palette);
  if (!written) std::abort();  // a writer makes the bytes of every palette its reader gave
  const vga::Result<vga::Palette> read_again = vga::read_palette(format.format, *written, source);
  if (!read_again) std::abort();  // what a writer wrote, its reader reads
  const vga::Palette& again = *read_again;
  // A .tbp always holds 256 colours: those after the palette's own are black.
  if (again.colours.size() < palette.colours.size()) std::abort();
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    if (!(again.colours[i] == palette.colours[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto all = vga::formats();
  const vga::FormatInfo& format = all[data[0] % all.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::ostringstream messages;
  const vga::Source source("in\x1b[2J", messages);
  round_trip(format, bytes, source);
  expect_printable_lines(messages.str());
  return 0;
}
