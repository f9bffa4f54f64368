// The window host as the module the programs load (hosts/window_kind/window_module.h).
#include "hosts/window_kind/window_module.h"

extern "C" [[gnu::visibility("default")]] const vga::WindowModule kit_window_module_2{
    KIT_VERSION, &vga::make_window_host};
