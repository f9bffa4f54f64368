// Start-up, the mouse-polling main loop and the mouse driver wrapper.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/panel.h"
#include "editor/tintbench.h"
#include "machine/palette.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {

std::int16_t Squeeze_Mouse(std::int16_t command, std::int16_t* x, std::int16_t* y,
                           std::int16_t* buttons) {
  vga::Regs inregs;
  vga::Regs outregs;
  switch (command) {
    case 0:
      inregs.ax = 0;
      vga::mouse_interrupt(inregs, outregs);
      *buttons = std::int16_t(outregs.bx);
      return std::int16_t(outregs.ax);
    case 1:
      inregs.ax = 1;
      vga::mouse_interrupt(inregs, outregs);
      return 1;
    case 3:
      inregs.ax = 3;
      vga::mouse_interrupt(inregs, outregs);
      *x = std::int16_t(outregs.cx);
      *y = std::int16_t(outregs.dx);
      *buttons = std::int16_t(outregs.bx);
      return 1;
    default:
      return 1;
  }
}

void DoStuff() {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t mbuttons = 0;
  std::int16_t button_pressed = 0;
  Squeeze_Mouse(3, &x, &y, &mbuttons);
  x = std::int16_t(x / 2);  // the driver counts 640 columns in this mode
  Track_Press(mbuttons);
  Check_Panel_Keys();
  if (mbuttons == 0) return;
  button_pressed = CheckButtons(x, y);
  switch (button_pressed) {
    case kNoButton:
      break;
    case kRotate:
      Rotate_It();
      break;
    case kStrip:
      Select_Col(x, mbuttons);
      break;
    default:
      DoButton(button_pressed);
      break;
  }
  if (button_pressed != kNoButton) Update_Nums();
}

namespace {

// The panel is the one file the editor cannot start without; say so while the console is
// still text, rather than run a blank panel. A panel that is there but damaged (a folder, a
// pipe, not a picture) is told when it is drawn, and the editor goes on.
bool Panel_Present() {
  const std::string path = vga::find_data_file("scr01.dat");
  return ::access(path.c_str(), R_OK) == 0 ||
         vga::readable_or_told("tintbench", path.c_str(), "scr01.dat");
}

// The palette named on the command line, as LOAD would take that name: ".tbp" added to a name
// without one, found in the current folder first. As after a LOAD, the load is a step that
// undo takes back; the title names the file without its folder.
void Load_Given(const char* name) {
  const std::string filename = Palette_Name(name);
  const std::size_t slash = filename.rfind('/');
  const std::string shown = slash == std::string::npos ? filename : filename.substr(slash + 1);
  Load_Named(filename.c_str(), shown.c_str());
  End_Step();
}

}  // namespace

int main(int argc, char** argv) {
  Reset_State();  // an in-process run starts where a fresh process would
  if (!Panel_Present()) return 1;
  Set_Rotate_Pause(25);
  std::int16_t num_buttons = 2;
  color_black = {0, 0, 0};
  color_white = {63, 63, 63};
  Set_Mode(0x13);
  Background("scr01.dat", 0);
  Squeeze_Mouse(0, nullptr, nullptr, &num_buttons);
  Squeeze_Mouse(1, nullptr, nullptr, nullptr);
  DrawPaletteLine();
  Tell_Panel();
  Start_History();
  Forget_Palette_Origin();
  Show_State();
  if (argc > 1) Load_Given(argv[1]);
  for (;;) DoStuff();
}

}  // namespace tintbench
