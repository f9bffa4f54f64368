#include "tbpconv/convert_error.h"

#include <string>
#include <utility>

namespace tbpconv {

namespace {

// The file first, then what failed there: the converter's every message is about its IN or its
// OUT.
std::string told_from_file(const vga::Failure& failure) {
  return vga::failure_text(
      {.file = failure.file,
       .line = failure.line,
       .reason = vga::failure_text({.action = failure.action, .reason = failure.reason})});
}

}  // namespace

ConvertError::ConvertError(vga::Failure failure)
    : std::runtime_error(told_from_file(failure)), vga::Failure(std::move(failure)) {}

}  // namespace tbpconv
