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
  Source(std::string name, std::ostream& messages) : name_(std::move(name)), messages_(&messages) {}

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
};

}  // namespace tbpconv
