// The window host as a kind of host: the default, when no other is asked for. The host itself
// is in a module loaded only now, when a window is wanted (hosts/window_kind/window_module.h).
#include <dlfcn.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "entry/entry.h"
#include "entry/host_kind.h"
#include "entry/options_text.h"
#include "entry/picture_option.h"
#include "entry/vision_option.h"
#include "files/report.h"
#include "files/text_words.h"
#include "hosts/window_kind/window_module.h"
#include "machine/machine.h"

namespace vga {
namespace {

// The module beside the program, where the build and the install both put it. Loaded once and
// never closed: the host's code, and what SDL leaves for the end of the process, must outlive
// every host.
// A failure gives the reason alone.
Result<const WindowModule*> load_window_module() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) {
    return Failure{.reason = "cannot find the program's own folder: " + failed.message()};
  }
  const std::filesystem::path path =
      (program.parent_path() / KIT_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Failure{.reason = ::dlerror()};
  const auto* module = static_cast<const WindowModule*>(::dlsym(handle, kWindowModuleSymbol));
  if (module == nullptr || std::string_view(module->version) != KIT_VERSION) {
    return Failure{.reason = path.string() + " is not the window host of this build"};
  }
  return module;
}

class WindowKind final : public HostKind {
 public:
  WindowKind() : HostKind(100) {}

  void add_options(CLI::App& app) override {
    app.add_option_function<std::string>(
           "--scale",
           [this](const std::string& value) { options_.scale = *whole_number(value, 1, 16); },
           "open the window at N times 320 x 240 (N times 320 x 200 with\n"
           "--aspect off)")
        ->option_text("N")
        ->check(CLI::Validator(
            [](const std::string& value) {
              return whole_number(value, 1, 16) ? std::string() : "takes a whole number 1..16";
            },
            ""));
    app.add_flag("--fullscreen", options_.fullscreen, "start full screen (Alt+Enter toggles it)");
    add_aspect_option(app);
    add_picture_option(app);
    add_faithful_panel_option(app);
    add_vision_option(app);
    app.add_flag("--crt", options_.crt,
                 "as a VGA monitor showed it: scanlines, glow, a curve (Ctrl+F12\n"
                 "toggles it, Shift+F12 saves the window as shown)");
  }
  bool wanted() const override { return true; }
  std::string help() const override {
    return "\nIn the window (the program sees none of these keys):\n"
           "  Alt+Enter     full screen on and off\n"
           "  F12           save what the window shows as an indexed PNG in the current folder,\n"
           "                PROGRAM-0001.png, -0002.png, ..., never over an old one\n"
           "  Ctrl+F12      the CRT look on and off\n"
           "  F9            the colours as seen with normal vision, protanopia, deuteranopia,\n"
           "                tritanopia, in turn (Shift+F9 back)\n"
           "  F11           a panel in its own colours (the default) or the live ones\n"
           "  Shift+F12     save the window's picture as it shows it (RGB PNG, numbered too)\n"
           "  Space         in the --picture window: its colour cycling stopped and started\n"
           "  M             in the --picture window: a true-colour picture mapped again\n"
           "Closing the window ends the program, as the break keys did.\n";
  }

  std::unique_ptr<Host> make(const ProgramInfo& info, Machine& m) override {
    options_.title = info.name;
    options_.aspect = wanted_aspect();
    options_.faithful_panel = wanted_faithful_panel();
    options_.vision = wanted_vision();
    auto picture = wanted_picture();
    if (!picture) {
      report(info.name, picture.failure());
      end_run(1);
    }
    if (*picture) report_picture_warnings(info.name, **picture);
    options_.picture = std::move(*picture);
    options_.cycle_blend = wanted_cycle_blend();
    options_.picture_mapping = wanted_mapping();
    // Neither failure has a file to name: the reason goes in brackets, before what to try.
    const Result<const WindowModule*> module = load_window_module();
    if (!module) {
      report(info.name, "cannot load the window host (" + module.failure().reason +
                            "); try --headless SCRIPT");
      end_run(1);
    }
    Result<std::unique_ptr<Host>> host = (*module)->make_host(options_, m);
    if (!host) {
      report(info.name,
             "no display available (" + host.failure().reason + "); try --headless SCRIPT");
      end_run(1);
    }
    return std::move(*host);
  }

 private:
  WindowOptions options_;
};

WindowKind kind;

}  // namespace
}  // namespace vga
