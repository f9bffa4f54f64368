#pragma once
// The converter's one way out of a conversion that cannot go on.
#include <stdexcept>

#include "files/failure.h"

namespace tbpconv {

// A conversion that cannot go on, its failure in fields: the file (as messages name it), the
// line at fault (0 for the file as a whole), what could not be done ("cannot read"; empty when
// a reader refuses what it reads) and the reason, as they came. what() tells it from the file,
// as the converter tells everything: "FILE:LINE: REASON", "FILE: REASON" or
// "FILE: cannot read: REASON", made printable (it may quote the file); the program puts
// "tbpconv: " before it.
class ConvertError : public std::runtime_error, public vga::Failure {
 public:
  explicit ConvertError(vga::Failure failure);
};

// The value, or its failure thrown as a ConvertError, for the steps of a run that end it.
template <typename T>
T taken(vga::Result<T> result) {
  if (!result) throw ConvertError(result.failure());
  return std::move(*result);
}

inline void taken(const vga::Result<void>& result) {
  if (!result) throw ConvertError(result.failure());
}

}  // namespace tbpconv
