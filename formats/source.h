#pragma once
// The file being read, as messages name it: "tbpconv: FILE:LINE: ...".
#include <ostream>
#include <string>
#include <string_view>

#include "files/failure.h"

namespace vga {

class Source {
 public:
  // Warnings and notes about the file go to `messages` as they arise.
  Source(std::string name, std::ostream& messages) : Source(std::move(name), messages, messages) {}
  // Notes go to `messages`, warnings (the file was read, but not quite as it says) to
  // `warnings`, for a caller that takes a file only when nothing was wrong with it.
  Source(std::string name, std::ostream& messages, std::ostream& warnings)
      : name_(std::move(name)), messages_(&messages), warnings_(&warnings) {}

  // The reader's refusal of the file (at `line`, or as a whole), for it to return.
  [[nodiscard]] Failure fail(std::string_view what) const;
  [[nodiscard]] Failure fail(int line, std::string_view what) const;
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
