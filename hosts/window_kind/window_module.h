#pragma once
// The window host lives in a module of its own that a program loads only when it opens a
// window, so that a headless run loads no SDL and nothing that SDL brings (sound, Wayland,
// D-Bus, ...). This is what the module offers and where it is found.
#include <memory>
#include <string>

#include "hosts/window_kind/window.h"

namespace vga {

struct WindowModule {
  const char* version;  // the kit's version it was built with: a program takes only its own
  Result<std::unique_ptr<Host>> (*make_host)(const WindowOptions& options, Machine& m);
};

// The module's file, in the folder KIT_WINDOW_MODULE_DIR names relative to the program's own.
inline constexpr const char* kWindowModuleFile = "window-host.so";
// The symbol of its WindowModule (hosts/window/window_module.cpp). Its number goes up whenever
// the WindowModule changes shape, so that a module built before the change, left beside a
// program of the same version, is not found at all rather than called the wrong way.
inline constexpr const char* kWindowModuleSymbol = "kit_window_module_2";

}  // namespace vga
