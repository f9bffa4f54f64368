#pragma once
// The command line of tbpconv: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT.
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace tbpconv {

// `args` without the program name; IN "-" is read from `in`, OUT "-" written to `out`. Returns
// the exit status: 0 done, 1 the conversion failed (OUT untouched), 2 a usage error.
int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tbpconv
