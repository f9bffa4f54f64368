#pragma once
// The file being read, as messages name it: "tbpconv: FILE:LINE: ...".
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/failure.h"

namespace vga {

// A conversion that cannot go on, its failure in fields: the file (as messages name it), the
// line at fault (0 for the file as a whole), what could not be done ("cannot read"; empty when
// a reader refuses what it reads) and the reason, as they came. what() tells it from the file,
// as the converter tells everything: "FILE:LINE: REASON", "FILE: REASON" or
// "FILE: cannot read: REASON", made printable (it may quote the file); the program puts
// "tbpconv: " before it.
class ConvertError : public std::runtime_error, public Failure {
 public:
  explicit ConvertError(Failure failure);
};

class Source {
 public:
  // Warnings and notes about the file go to `messages` as they arise.
  Source(std::string name, std::ostream& messages) : Source(std::move(name), messages, messages) {}
  // Notes go to `messages`, warnings (the file was read, but not quite as it says) to
  // `warnings`, for a caller that takes a file only when nothing was wrong with it.
  Source(std::string name, std::ostream& messages, std::ostream& warnings)
      : name_(std::move(name)), messages_(&messages), warnings_(&warnings) {}

  [[noreturn]] void fail(std::string_view what) const;
  [[noreturn]] void fail(int line, std::string_view what) const;
  void warn(std::string_view what) const;
  void warn(int line, std::string_view what) const;
  void note(std::string_view what) const;
  void note(int line, std::string_view what) const;

 private:
  std::string where(int line) const;

  std::string name_;
  std::ostream* messages_;
  std::ostream* warnings_;
};

}  // namespace vga
