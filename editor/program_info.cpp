// The editor as the entry runs it, in the one file of the editor that meets the entry, so that
// the desktop's main and the page's program table share it.
#include "editor/tintbench.h"
#include "entry/entry.h"

namespace tintbench {

const vga::ProgramInfo& program_info() {
  static constexpr vga::ProgramInfo kInfo{
      "tintbench",
      "",
      "A palette editor for the 256-colour mode: choose colours A and B from the palette strip\n"
      "and edit them live. The panel pictures scr01.dat, scr02.dat and scr03.dat are looked for\n"
      "in the current directory, beside the program, then in the installed data folder.",
      "  left button on the strip       choose colour A\n"
      "  right button on the strip      choose colour B\n"
      "  any button on a panel button   run it; held down, it repeats\n"
      "  Ctrl+Z, Ctrl+Y                 undo, redo a change of the colours (a press is a step)\n"
      "  QUIT on the panel              the farewell screen; a click there ends the editor\n",
      &tintbench::Main_Keeping_Work,
      0};
  return kInfo;
}

}  // namespace tintbench
