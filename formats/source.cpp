#include "formats/source.h"

#include "files/printable.h"

namespace tbpconv {

ConvertError::ConvertError(std::string_view what) : std::runtime_error(vga::printable(what)) {}

std::string Source::where(int line) const {
  return line > 0 ? name_ + ":" + std::to_string(line) : name_;
}

void Source::fail(std::string_view what) const {
  fail(0, what);
}

void Source::fail(int line, std::string_view what) const {
  throw ConvertError(where(line) + ": " + std::string(what));
}

void Source::warn(std::string_view what) const {
  warn(0, what);
}

void Source::warn(int line, std::string_view what) const {
  *warnings_ << "tbpconv: " << vga::printable(where(line) + ": warning: " + std::string(what))
             << '\n';
}

void Source::note(std::string_view what) const {
  note(0, what);
}

void Source::note(int line, std::string_view what) const {
  *messages_ << "tbpconv: " << vga::printable(where(line) + ": note: " + std::string(what)) << '\n';
}

}  // namespace tbpconv
