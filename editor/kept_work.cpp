// Unsaved work is never lost where a person drives the editor: however the run ends (QUIT with
// changes not saved, the window closed, a signal), a table that differs from the file last
// loaded or saved is written whole as a palette file in the user's state folder, and the next
// run says where. LOAD brings it back by its short name from any folder. A script's run does
// only what its script says, so it keeps nothing and says nothing of it.
#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "editor/tintbench.h"
#include "files/file_writer.h"
#include "files/report.h"
#include "machine/host.h"
#include "machine/planar.h"
#include "machine/services.h"

namespace tintbench {
namespace {

// How each message that names the kept work ends.
std::string How_To_Load_It() {
  return std::string("; LOAD ") + kKept_Name + " brings them back";
}

std::string Kept_Path() {
  const std::string folder = vga::state_folder();
  return folder.empty() ? std::string() : folder + "/" + kKept_Name;
}

void Keep_Unsaved_Work() {
  if (!vga::interactive_run()) return;
  RGB_color table[256];
  if (!Unsaved_Table(table)) return;
  const std::string path = Kept_Path();
  if (path.empty()) return;
  // The state folder is the user's alone, as the XDG base directories ask.
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (std::filesystem::create_directories(folder, ignored)) ::chmod(folder.c_str(), 0700);
  const auto bytes = vga::to_planar(std::span<const RGB_color, 256>(table));
  const vga::Result<void> written = vga::write_file(path, bytes);
  if (written) {
    vga::report("tintbench", "your unsaved colours are kept in " + path + How_To_Load_It());
  } else {
    vga::report("tintbench", vga::Failure{.action = "cannot keep your unsaved colours in",
                                          .file = path,
                                          .reason = written.failure().reason});
  }
}

void Tell_Kept_Work() {
  if (!vga::interactive_run()) return;
  const std::string path = Kept_Path();
  std::error_code ignored;
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return;
  vga::report("tintbench",
              "the unsaved colours of an earlier run are kept in " + path + How_To_Load_It());
}

}  // namespace

int Main_Keeping_Work(int argc, char** argv) {
  Tell_Kept_Work();
  try {
    const int status = main(argc, argv);
    Keep_Unsaved_Work();
    return status;
  } catch (const vga::ProgramExit&) {
    Keep_Unsaved_Work();
    throw;
  }
}

// A file of the name in the current folder is that file; else the kept work by its name; else
// the sample palette of that name, as the demos find them from any folder.
std::string Where_To_Load(const char* filename) {
  std::error_code ignored;
  if (std::filesystem::exists(filename, ignored)) return filename;
  if (std::string_view(filename) == kKept_Name) {
    const std::string kept = Kept_Path();
    if (!kept.empty() && std::filesystem::is_regular_file(kept, ignored)) return kept;
  }
  return vga::find_palette(filename);
}

}  // namespace tintbench
