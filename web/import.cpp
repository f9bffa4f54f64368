// Palette files the user brings to the page go through the converter's own readers, so that
// a file that is not a palette gets the words the desktop's tbpconv gives, and nothing else
// is touched: the page reads the result from the scratch folder and puts it in the folder.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tbpconv/cli.h"

namespace {

// What the last import came to, for the page to ask after it.
struct Import {
  int status = 0;
  bool warned = false;
  std::string message;
};

Import last_import;

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

// A file taken only with a warning was not quite a palette (too long, too short, out of
// range): the desktop keeps it with those words, the page refuses it and says the line that
// tells why. A file taken says everything the converter noted about it.
std::string message_of(const Import& result, std::string_view name, const std::string& said,
                       const std::string& warnings) {
  if (result.status != 0) {
    const std::string_view why = first_line(said);
    return why.empty() ? "tbpconv: " + std::string(name) + ": not a palette" : std::string(why);
  }
  if (result.warned) return std::string(first_line(warnings));
  return said;
}

}  // namespace

extern "C" {

// Converts the file `name` in the scratch folder `folder` into the .tbp `target` there.
// Returns tbpconv's exit status; kit_import_warned() and kit_import_message() tell the rest.
EMSCRIPTEN_KEEPALIVE int kit_import(const char* folder, const char* name, const char* target) {
  std::istringstream in;  // nothing comes on standard input here
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream warnings;
  char previous[512];
  const bool have_previous = ::getcwd(previous, sizeof previous) != nullptr;
  Import result;
  result.status = 1;
  if (::chdir(folder) == 0) {
    // After "--" the names are names, whatever they begin with ("-dark.gpl", "-V").
    const std::vector<std::string> args{"--to", "tbp", "--", name, target};
    result.status = tbpconv::run(args, in, out, err, warnings);
    if (have_previous) static_cast<void>(::chdir(previous));
  } else {
    err << "tbpconv: cannot use the scratch folder\n";
  }
  result.warned = !warnings.str().empty();
  result.message = message_of(result, name, err.str() + out.str(), warnings.str());
  last_import = std::move(result);
  return last_import.status;
}

// 1 when the last import's file was taken only with a warning, which the page refuses.
EMSCRIPTEN_KEEPALIVE int kit_import_warned() {
  return last_import.warned ? 1 : 0;
}

// What the page shows of the last import: why it was refused, or what the converter noted.
EMSCRIPTEN_KEEPALIVE const char* kit_import_message() {
  return last_import.message.c_str();
}

}  // extern "C"
