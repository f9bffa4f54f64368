// The page's one WebAssembly program holds the three: each program's own main.cpp is compiled
// with its main renamed (web/CMakeLists.txt), which renames the program's namespaced entry
// it calls too; the entries under those names lead to the programs' own.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string_view>

#include "driftwalk/driftwalk.h"
#include "editor/tintbench.h"
#include "wavedrop/wavedrop.h"

// The programs' main.cpp files, renamed.
int tintbench_main(int argc, char** argv);
int driftwalk_main(int argc, char** argv);
int wavedrop_main(int argc, char** argv);

// What those files call, under the names the renaming gave it.
namespace tintbench {
int tintbench_main(int argc, char** argv) {
  return tintbench::main(argc, argv);
}
}  // namespace tintbench
namespace driftwalk {
int driftwalk_main(int argc, char** argv) {
  return driftwalk::main(argc, argv);
}
}  // namespace driftwalk
namespace wavedrop {
int wavedrop_main(int argc, char** argv) {
  return wavedrop::main(argc, argv);
}
}  // namespace wavedrop

namespace {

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
  if (name == "tintbench") {
    status = tintbench_main(argc, argv);
  } else if (name == "driftwalk") {
    status = driftwalk_main(argc, argv);
  } else if (name == "wavedrop") {
    status = wavedrop_main(argc, argv);
  } else {
    std::fprintf(stderr, "no program '%.*s' here: tintbench, driftwalk or wavedrop\n",
                 int(name.size()), name.data());
  }
  // The program may have waited on the browser, so main's return would go unnoticed: the
  // page learns the end from the exit.
  emscripten_force_exit(status);
  return status;
}
