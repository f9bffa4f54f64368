// Where the editor works when the desktop's menu starts it: a folder of the user's own
// palettes rather than the home folder, so that LOAD and SAVE list and keep palettes, and the
// samples are there to begin with.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/tintbench.h"
#include "files/report.h"
#include "machine/services.h"

namespace tintbench {
namespace {

// The samples are copied only into a folder made just now: palettes the user has deleted or
// changed since stay as the user left them.
void Seed_With_Samples(const std::filesystem::path& folder) {
  const std::string samples = vga::sample_palettes_folder();
  if (samples.empty()) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(samples, ec)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored)) continue;
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                               std::filesystem::copy_options::skip_existing, ec);
    if (ec) {
      vga::report("tintbench", vga::Failure{.action = "cannot copy the sample palette to",
                                            .file = (folder / entry.path().filename()).string(),
                                            .reason = ec.message()});
    }
  }
}

}  // namespace

void Enter_Palettes_Folder() {
  const std::string folder = vga::user_palettes_folder();
  if (folder.empty()) return;  // no home to keep them in: the current folder it is
  std::error_code ec;
  const bool made = std::filesystem::create_directories(folder, ec);
  if (ec) {
    vga::report("tintbench", vga::Failure{.action = "cannot make the palettes folder",
                                          .file = folder,
                                          .reason = ec.message()});
    return;
  }
  if (made) Seed_With_Samples(folder);
  if (::chdir(folder.c_str()) != 0) {
    vga::report("tintbench", vga::Failure{.action = "cannot work in the palettes folder",
                                          .file = folder,
                                          .reason = std::strerror(errno)});
  }
}

}  // namespace tintbench
