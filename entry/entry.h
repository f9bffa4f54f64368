#pragma once
// The process entry every program shares: host options, the host, the program, the end.

namespace vga {

// A flag of a program's own beside the host options, such as where it is to work; given, its
// action runs once the options are read, before the program starts.
struct ProgramFlag {
  const char* name;  // e.g. "--palettes-folder"
  const char* help;  // one line
  void (*action)();
};

struct ProgramInfo {
  const char* name;
  const char* arguments;  // e.g. "PALETTE"
  const char* summary;    // one line
  const char* keys;       // what the keys and the mouse do, one item a line
  int (*main)(int argc, char** argv);
  int argument_count;  // the program's own; more or fewer are refused before it starts
  // The arguments may also be left out altogether (a file the program opens if it is given).
  bool arguments_optional = false;
  const ProgramFlag* flag = nullptr;
};

int run_program(const ProgramInfo& info, int argc, char** argv);

}  // namespace vga
