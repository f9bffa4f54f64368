// The page's one WebAssembly program holds the three: each program library names its program
// to the entry (program_info), and the name the page starts the module with picks one.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "driftwalk/driftwalk.h"
#include "editor/tintbench.h"
#include "entry/entry.h"
#include "wavedrop/wavedrop.h"

namespace {

struct Program {
  std::string_view name;
  const vga::ProgramInfo& (*info)();
};

constexpr std::array kPrograms{
    Program{"tintbench", &tintbench::program_info},
    Program{"driftwalk", &driftwalk::program_info},
    Program{"wavedrop", &wavedrop::program_info},
};

// No shell hands the page a umask, and the C library's own lets no one read a new file: files
// are made as a desktop's usual 022 makes them, by the programs and by the converter alike.
const bool umask_set = [] {
  ::umask(022);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc > 0 ? argv[0] : "";
  int status = 2;
  const auto program = std::find_if(kPrograms.begin(), kPrograms.end(),
                                    [name](const Program& p) { return p.name == name; });
  if (program != kPrograms.end()) {
    status = vga::run_program(program->info(), argc, argv);
  } else {
    std::fprintf(stderr, "no program '%.*s' here: tintbench, driftwalk or wavedrop\n",
                 int(name.size()), name.data());
  }
  // The program may have waited on the browser, so main's return would go unnoticed: the
  // page learns the end from the exit.
  emscripten_force_exit(status);
  return status;
}
