#pragma once
// The one way a program of the kit tells what went wrong: "PROGRAM: WHAT" on a line of its
// own, on standard error. In the lowest library, so that the entry, the hosts and the
// converter all word their messages with the same functions.
#include <cstdio>
#include <string>
#include <string_view>

#include "files/failure.h"

namespace vga {

// "PROGRAM: WHAT" and the end of the line.
inline std::string report_text(std::string_view program, std::string_view what) {
  std::string text(program);
  text += ": ";
  text += what;
  text += '\n';
  return text;
}

inline std::string report_text(std::string_view program, const Failure& failure) {
  return report_text(program, failure_text(failure));
}

// Says it on standard error.
inline void report(std::string_view program, std::string_view what) {
  const std::string text = report_text(program, what);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

inline void report(std::string_view program, const Failure& failure) {
  report(program, failure_text(failure));
}

}  // namespace vga
