// The commands that leave the panel: palette files, help and quit. For now only quit does
// its work; the file prompts and the help picture come with their own change.
#include "editor/tintbench.h"
#include "vga/services.h"
#include "vga/vga.h"

namespace tintbench {

// Stand-in: will prompt for a name and run the load steps (::Load_From_File).
void Load_From_File() {}

// Stand-in: will prompt for a name and run the save steps.
void Save_To_File() {}

// Stand-in: will show "scr02.dat" until a button is down, then Redraw().
void Help_Me() {}

// Stand-in without the farewell picture: back to text mode and out with status 0.
void Quit_Now() {
  Set_Mode(3);
  vga::program_exit(0);
}

}  // namespace tintbench
