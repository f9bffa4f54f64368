#pragma once
// What went wrong, as data: what could not be done, the file it concerns, the line of it at
// fault and the reason, each in a field of its own, so that whoever tells the failure or acts
// on it reads the field it needs instead of taking a message apart.
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vga {

// Each field has an initializer of its own, so that a failure names only the fields it has:
// Failure{.file = name, .line = 3, .reason = "bad colour"}.
struct Failure {
  std::string action{};  // what could not be done ("cannot show"); empty when the reader speaks
  std::string file{};    // the file as the user named it; empty when none is concerned
  int line = 0;          // the line of the file at fault; 0 for the file as a whole or none
  std::string reason{};  // the system's or the reader's words ("No such file or directory")
  // The command line itself is wrong (an option misused, a file missing from it), rather than
  // what it names: a program tells it with its usage line and ends with the usage status.
  bool usage = false;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// The failure in the kit's one form, made printable (the file and the reason may quote what
// came from outside):
//  - a program that could not do something names it, then the file, then why:
//    "cannot show 'FILE': REASON" ("ACTION: REASON" without a file, "ACTION" without a reason);
//  - a reader that refuses what it reads speaks from the place, as a compiler does:
//    "FILE:LINE: REASON", or "FILE: REASON" for the file as a whole.
// A failure with both an action and a line is told from the place: "FILE:LINE: ACTION: REASON".
std::string failure_text(const Failure& failure);

// A value, or the failure that stands in its place.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked(*this); }
  const T& value() const& { return checked(*this); }
  T&& value() && { return std::move(checked(*this)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  template <typename Self>
  static auto& checked(Self& self) {
    assert(self.ok());
    return std::get<0>(self.state_);
  }
  std::variant<T, Failure> state_;
};

// Done, or the failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const {
    assert(!ok());
    return *failure_;
  }

 private:
  std::optional<Failure> failure_;
};

}  // namespace vga
