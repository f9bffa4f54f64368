// The editor as the entry runs it, in the one file of the editor that meets the entry, so that
// the desktop's main and the page's program table share it.
#include <algorithm>

#include "colour/vision_check.h"
#include "editor/tintbench.h"
#include "entry/entry.h"
#include "entry/picture_option.h"

namespace tintbench {

namespace {

// The pairs of entries the user's indexed picture shows side by side, for separate: worked out
// once a picture, whichever the host shows now.
std::shared_ptr<const vga::Touching> Picture_Pairs_Now() {
  static std::shared_ptr<const vga::Picture> seen;
  static std::shared_ptr<const vga::Touching> pairs;
  const std::shared_ptr<const vga::Picture> picture = vga::shown_picture();
  if (picture != seen) {
    seen = picture;
    pairs = picture && !picture->true_colour()
                ? std::make_shared<const vga::Touching>(picture->pixels, picture->width,
                                                        picture->height)
                : nullptr;
  }
  return pairs;
}

// The picture's own cycling: its file's ranges (the first kMostCycleRanges, as its reader keeps
// them) and --cycle-blend, the first the editor's cycle commands work on.
vga::CyclingRanges Picture_Cycling_Now() {
  vga::CyclingRanges own{.blend = vga::wanted_cycle_blend()};
  if (const std::shared_ptr<const vga::Picture> picture = vga::shown_picture()) {
    own.count = std::min(picture->ranges.size(), own.ranges.size());
    std::copy_n(picture->ranges.begin(), own.count, own.ranges.begin());
  }
  return own;
}

int Main_With_Picture(int argc, char** argv) {
  Use_Picture_Pairs(&Picture_Pairs_Now);
  Use_Picture_Cycling(&Picture_Cycling_Now);
  return Main_Keeping_Work(argc, argv);
}

constexpr vga::ProgramFlag kPalettesFolder{
    "--palettes-folder", "work in your palettes folder (made with the samples at first)",
    &Enter_Palettes_Folder};

}  // namespace

const vga::ProgramInfo& program_info() {
  static constexpr vga::ProgramInfo kInfo{
      "tintbench",
      "PALETTE",
      "A palette editor for the 256-colour mode: choose colours A and B from the palette strip\n"
      "and edit them live. The panel pictures scr01.dat, scr02.dat and scr03.dat are looked for\n"
      "in the current directory, beside the program, then in the installed data folder.\n"
      "Given a PALETTE, the editor starts with it loaded, as LOAD would load that name.",
      "  left button on the strip       choose colour A\n"
      "  right button on the strip      choose colour B\n"
      "  any button on a panel button   run it; held down, it repeats\n"
      "  Ctrl+Z, Ctrl+Y                 undo, redo a change of the colours (a press is a step)\n"
      "  Ctrl+S                         save back to the palette's own file, wherever it is\n"
      "  :                              the command prompt: a palette command such as\n"
      "                                 'ramp oklab' from A to B; 'help' lists them\n"
      "  QUIT on the panel              the farewell screen; a click there ends the editor\n",
      &Main_With_Picture,
      1,
      true,
      &kPalettesFolder};
  return kInfo;
}

}  // namespace tintbench
