// Ctrl+S: the palette goes back where it came from. SAVE's prompt takes short names in the
// current folder only; a palette opened from the file manager or the command line may be
// anywhere and have any name, and saving it back must not need that prompt.
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/tintbench.h"
#include "machine/palette.h"
#include "machine/services.h"

namespace tintbench {
namespace {

std::string origin_path;     // absolute, so that a change of folder does not move it
bool origin_is_kit = false;  // the 768 bytes, whatever the name's extension

// The formats the editor writes by a name: the kit's own, or another tool's the name says.
bool Can_Save_Back() {
  return !origin_path.empty() && (origin_is_kit || Is_Other_Palette_Name(origin_path.c_str()));
}

}  // namespace

void Palette_Origin_Is(const std::string& path, bool kit_file) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  origin_path = ec ? path : absolute.lexically_normal().string();
  origin_is_kit = kit_file;
}

void Forget_Palette_Origin() {
  origin_path.clear();
  origin_is_kit = false;
}

void Save_Back() {
  if (!Can_Save_Back()) {
    Save_To_File();
    return;
  }
  Capture_Palette();
  vga::Result<void> saved = May_Save_Over(origin_path.c_str());
  if (saved) {
    saved = origin_is_kit ? Write_Palette_File(origin_path.c_str())
                          : Save_Other_Palette(origin_path.c_str());
  }
  const std::string name = std::filesystem::path(origin_path).filename().string();
  if (!saved) {
    Tell_Failure("save", name.c_str(), saved.failure().reason);
    return;
  }
  Palette_File_Is(name.c_str());
  vga::set_notice("saved " + origin_path);
}

}  // namespace tintbench
