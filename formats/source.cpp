#include "formats/source.h"

#include "files/printable.h"

namespace vga {

std::string Source::where(int line) const {
  return line > 0 ? name_ + ":" + std::to_string(line) : name_;
}

Failure Source::fail(std::string_view what) const {
  return fail(0, what);
}

Failure Source::fail(int line, std::string_view what) const {
  return {.file = name_, .line = line, .reason = std::string(what)};
}

void Source::warn(std::string_view what) const {
  warn(0, what);
}

void Source::warn(int line, std::string_view what) const {
  *warnings_ << "tbpconv: " << printable(where(line) + ": warning: " + std::string(what)) << '\n';
}

void Source::note(std::string_view what) const {
  note(0, what);
}

void Source::note(int line, std::string_view what) const {
  *messages_ << "tbpconv: " << printable(where(line) + ": note: " + std::string(what)) << '\n';
}

}  // namespace vga
