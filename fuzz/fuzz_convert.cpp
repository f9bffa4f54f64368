// Any bytes through any of the converter's readers: it gives 1 to 256 six-bit colours or
// refuses in words, and every message it writes is printable text, one line each, whatever
// the file held. The first byte picks the format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "tbpconv/formats.h"
#include "vga/printable.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const tbpconv::Format format = tbpconv::kFormats[data[0] % tbpconv::kFormats.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::ostringstream messages;
  const tbpconv::Source source("in\x1b[2J", messages);
  try {
    const tbpconv::Colours colours = tbpconv::read_palette(format, bytes, source);
    if (colours.empty() || colours.size() > 256) std::abort();
    for (const RGB_color& c : colours) {
      if (c.red > 63 || c.green > 63 || c.blue > 63) std::abort();
    }
  } catch (const tbpconv::ConvertError& error) {
    expect_printable_lines(std::string(error.what()) + "\n");
  }
  expect_printable_lines(messages.str());
  return 0;
}
