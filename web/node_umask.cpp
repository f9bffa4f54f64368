// Linked into every program run under node: new files get the process's own umask, not the
// C library's stand-in, which lets no one read or write them.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

EM_JS(int, kit_process_umask, (), { return process.umask(); });

namespace {

const bool umask_set = [] {
  ::umask(static_cast<mode_t>(kit_process_umask()));
  return true;
}();

}  // namespace
