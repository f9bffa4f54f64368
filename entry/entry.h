#pragma once
// The process entry every program shares: host options, the host, the program, the end.

namespace vga {

struct ProgramInfo {
  const char* name;
  const char* arguments;  // e.g. "PALETTE"
  const char* summary;    // one line
  const char* keys;       // what the keys and the mouse do, one item a line
  int (*main)(int argc, char** argv);
  int argument_count;  // the program's own; more or fewer are refused before it starts
};

int run_program(const ProgramInfo& info, int argc, char** argv);

}  // namespace vga
