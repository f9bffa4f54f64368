#include "formats/source.h"

#include "files/printable.h"

namespace vga {

namespace {

// The file first, then what failed there: the converter's every message is about its IN or its
// OUT.
std::string told_from_file(const Failure& failure) {
  return failure_text(
      {.file = failure.file,
       .line = failure.line,
       .reason = failure_text({.action = failure.action, .reason = failure.reason})});
}

}  // namespace

ConvertError::ConvertError(Failure failure)
    : std::runtime_error(told_from_file(failure)), Failure(std::move(failure)) {}

std::string Source::where(int line) const {
  return line > 0 ? name_ + ":" + std::to_string(line) : name_;
}

void Source::fail(std::string_view what) const {
  fail(0, what);
}

void Source::fail(int line, std::string_view what) const {
  throw ConvertError({.file = name_, .line = line, .reason = std::string(what)});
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
