#pragma once
// The file being read, as messages name it: "tbpconv: FILE:LINE: ...".
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tbpconv {

// A conversion that cannot go on. what() is "FILE:LINE: what is wrong" or "FILE: what is wrong",
// made printable (it may quote the file); the program puts "tbpconv: " before it.
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(std::string_view what);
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

}  // namespace tbpconv
