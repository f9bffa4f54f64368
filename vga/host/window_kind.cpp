// The window host as a kind of host: the default, when no other is asked for.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <string>

#include "vga/host/entry.h"
#include "vga/host/host_kind.h"
#include "vga/host/picture.h"
#include "vga/host/window.h"

namespace vga {
namespace {

// CLI11 writes parsed values straight into options_ and aspect_ through the references add_options
// hands it, so this object has to outlive the parse, and make has to run after it. make then fills
// in what the command line doesn't give directly and opens the window.
class WindowKind final : public HostKind {
 public:
  WindowKind() : HostKind(100) {}

  void add_options(CLI::App& app) override {
    app.add_option("--scale", options_.scale,
                   "open the window at N times 320 x 240 (N times 320 x 200 with\n"
                   "--aspect off)")
        ->option_text("N")
        ->check(CLI::Validator(
            [](const std::string& value) {
              // from_chars stops at the first character that isn't part of the number, so "4x"
              // fails the end test, and a number too large for int fails through ec. 0 is refused
              // too: the default of 0, the largest fit, is had by leaving the option out.
              int n = 0;
              const auto* end = value.data() + value.size();
              const auto result = std::from_chars(value.data(), end, n);
              return result.ec == std::errc() && result.ptr == end && n >= 1 && n <= 16
                         ? std::string()
                         : std::string("takes a whole number 1..16");
            },
            ""));
    app.add_flag("--fullscreen", options_.fullscreen, "start full screen (Alt+Enter toggles it)");
    app.add_option("--aspect", aspect_, "4:3 like a VGA monitor (on, the default) or square pixels")
        ->option_text("on|off")
        ->check(CLI::Validator(
            [](const std::string& value) {
              return value == "on" || value == "off" ? std::string()
                                                     : std::string("takes on or off");
            },
            ""));
    add_picture_option(app);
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
           "  Shift+F12     save the window's picture as it shows it (RGB PNG, numbered too)\n"
           "Closing the window ends the program, as the break keys did.\n";
  }

  std::unique_ptr<Host> make(const ProgramInfo& info, int& status) override {
    options_.title = info.name;
    // The validator lets only "on" or "off" through and the member starts as "on", so anything but
    // "on" here means "off".
    options_.aspect = aspect_ == "on";
    bool failed = false;
    options_.picture = wanted_picture(info.name, failed);
    if (failed) {
      status = 1;
      return nullptr;
    }
    std::string error;
    auto host = make_window_host(options_, error);
    // status is set only on the failing paths; a caller gets null together with status 1.
    if (!host) {
      std::fprintf(stderr, "%s: no display available (%s); try --headless SCRIPT\n", info.name,
                   error.c_str());
      status = 1;
    }
    return host;
  }

 private:
  WindowOptions options_;
  std::string aspect_ = "on";
};

// Nothing in this file uses the object by name: constructing it runs the HostKind constructor
// during static initialization.
WindowKind kind;

}  // namespace
}  // namespace vga
