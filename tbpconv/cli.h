#pragma once
// The command line of tbpconv: tbpconv [--from FMT] [--to FMT] [--first N] [--do CMD]... IN
// OUT.
#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "files/failure.h"

namespace tbpconv {

// `args` without the program name; IN "-" is read from `in`, OUT "-" written to `out`. Returns
// the exit status: 0 done, 1 the conversion failed (OUT untouched), 2 a usage error.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);
// The same, with the readers' warnings (a file read, but not quite as it says: too long, too
// short, out of range) written to `warnings` instead of `err`, so that a caller can refuse what
// the command line takes with a warning.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        std::ostream& warnings);

// A conversion's failure as the converter tells it after "tbpconv: ", from the file:
// "FILE:LINE: REASON", "FILE: REASON" or "FILE: cannot read: REASON", made printable (it may
// quote the file). A usage failure is told by its reason alone, before the usage line.
std::string told_from_file(const vga::Failure& failure);

}  // namespace tbpconv
