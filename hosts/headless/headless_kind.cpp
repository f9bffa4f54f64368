// The headless host as a kind of host: chosen by --headless SCRIPT.
#include <CLI/CLI.hpp>

#include "entry/entry.h"
#include "entry/host_kind.h"
#include "entry/picture_option.h"
#include "files/file_reader.h"
#include "files/report.h"
#include "hosts/headless/headless.h"

namespace vga {
namespace {

// With the blank line that sets it off from the keys before it.
constexpr const char* kScriptHelp =
    "\n"
    "Headless script, one command a line ('#' starts a comment):\n"
    "  mouse X Y B   mouse at X 0..639 (twice the pixel column), Y 0..199, buttons B\n"
    "                (bit 0 left, 1 right, 2 middle)\n"
    "  keys TEXT     type TEXT; \\n Enter, \\b Backspace, \\e Esc, \\s space, \\\\ backslash,\n"
    "                \\xHH the byte HH\n"
    "  wait MS       let MS milliseconds of program time pass\n"
    "  shot FILE     write the screen as a 320 x 200 PNG\n"
    "  dump FILE     write frame buffer, colour table and video mode (64,769 bytes)\n"
    "  picture FILE  write the --picture as shown, a PNG of its size in the colours of now\n"
    "                (its --cycle ranges turned to now)\n"
    "  picture-gif FILE SECONDS\n"
    "                write the --picture cycling from now for SECONDS (0.01..60) as an\n"
    "                animated GIF, in the colour table of now; takes no program time\n"
    "  end           end the program\n";

// Room for hours of scripted input; a bound on what a device or a stray file can make the host
// hold.
constexpr std::size_t kLargestScript_bytes = 8 << 20;

class HeadlessKind final : public HostKind {
 public:
  HeadlessKind() : HostKind(0) {}

  void add_options(CLI::App& app) override {
    app.add_option("--headless", script_name_,
                   "run without a window, driven by SCRIPT ('-' for standard input)")
        ->option_text("SCRIPT");
    add_picture_option(app);
  }
  bool wanted() const override { return !script_name_.empty(); }
  std::string help() const override { return kScriptHelp; }

  std::unique_ptr<Host> make(const ProgramInfo& info, Machine& m) override {
    constexpr int kBadScript = 2;
    if (names_standard_input(script_name_) && picture_from_standard_input()) {
      report(info.name, "the script and the picture cannot both come from standard input");
      end_run(kBadScript);
    }
    const auto text = read_file(script_name_, kLargestScript_bytes);
    if (!text) {
      Failure failure = text.failure();
      failure.action = "cannot read script";
      report(info.name, failure);
      end_run(kBadScript);
    }
    auto script = parse_script(*text);
    if (!script) {
      Failure failure = script.failure();
      failure.file = script_name_;
      report(info.name, failure);
      end_run(kBadScript);
    }
    auto picture = wanted_picture();
    if (!picture) {
      report(info.name, picture.failure());
      end_run(1);
    }
    if (*picture) report_picture_warnings(info.name, **picture);
    for (const ScriptCommand& cmd : script->commands) {
      const bool pictured = cmd.kind == ScriptCommand::Kind::picture ||
                            cmd.kind == ScriptCommand::Kind::picture_save ||
                            cmd.kind == ScriptCommand::Kind::picture_gif;
      if (pictured && !*picture) {
        const char* name = cmd.kind == ScriptCommand::Kind::picture        ? "picture"
                           : cmd.kind == ScriptCommand::Kind::picture_save ? "picture-save"
                                                                           : "picture-gif";
        report(info.name, Failure{.file = script_name_,
                                  .line = cmd.line,
                                  .reason = std::string(name) + " needs --picture FILE"});
        end_run(kBadScript);
      }
    }
    return std::make_unique<HeadlessHost>(m, std::move(*script), info.name, script_name_,
                                          std::move(*picture), wanted_mapping(),
                                          wanted_cycle_blend());
  }

 private:
  std::string script_name_;
};

HeadlessKind kind;

}  // namespace
}  // namespace vga
