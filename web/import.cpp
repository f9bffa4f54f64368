// Palette files the user brings to the page go through the converter's own readers, so that
// a file that is not a palette gets the words the desktop's tbpconv gives, and nothing else
// is touched: the page reads the result from the scratch folder and puts it in the folder.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tbpconv/cli.h"

namespace {

std::string import_message;

}  // namespace

extern "C" {

// Converts the file `name` in the current scratch folder `folder` into the .tbp `target` there.
// Returns tbpconv's exit status; kit_import_message() has what it said.
EMSCRIPTEN_KEEPALIVE int kit_import(const char* folder, const char* name, const char* target) {
  std::istringstream in;  // nothing comes on standard input here
  std::ostringstream out;
  std::ostringstream err;
  char previous[512];
  const bool have_previous = ::getcwd(previous, sizeof previous) != nullptr;
  int status = 1;
  if (::chdir(folder) == 0) {
    const std::vector<std::string> args{"--to", "tbp", name, target};
    status = tbpconv::run(args, in, out, err);
    if (have_previous) static_cast<void>(::chdir(previous));
  } else {
    err << "tbpconv: cannot use the scratch folder\n";
  }
  import_message = err.str() + out.str();
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* kit_import_message() {
  return import_message.c_str();
}

}  // extern "C"
