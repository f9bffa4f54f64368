#include "vga/host/entry.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "vga/host/headless.h"
#include "vga/host/recorder.h"
#include "vga/host/window.h"
#include "vga/machine.h"

namespace vga {
namespace {

struct Options {
  const char* script = nullptr;
  const char* record = nullptr;
  WindowOptions window;
  bool help = false;
  bool version = false;
  int first_argument = 1;
};

void print_help(const ProgramInfo& info) {
  std::printf(
      "usage: %s [HOST OPTIONS]%s%s\n"
      "%s\n\n"
      "Host options:\n"
      "  --headless SCRIPT  run without a window, driven by SCRIPT ('-' for standard input)\n"
      "  --scale N          open the window at N times 320 x 240 (N times 320 x 200 with\n"
      "                     --aspect off)\n"
      "  --fullscreen       start full screen (Alt+Enter toggles it)\n"
      "  --record FILE.gif  record what is shown as an animated GIF, a frame per 20 ms\n"
      "  --aspect on|off    4:3 like a VGA monitor (on, the default) or square pixels\n"
      "  --help             show this help\n"
      "  --version          show the version\n"
      "  --                 end of the host options\n\n"
      "Keys and mouse:\n%s\n"
      "Headless script, one command a line ('#' starts a comment):\n"
      "  mouse X Y B   mouse at X 0..639 (twice the pixel column), Y 0..199, buttons B\n"
      "                (bit 0 left, 1 right, 2 middle)\n"
      "  keys TEXT     type TEXT; \\n Enter, \\b Backspace, \\e Esc, \\s space, \\\\ backslash,\n"
      "                \\xHH the byte HH\n"
      "  wait MS       let MS milliseconds of program time pass\n"
      "  shot FILE     write the screen as a 320 x 200 PNG\n"
      "  dump FILE     write frame buffer, colour table and video mode (64,769 bytes)\n"
      "  end           end the program\n",
      info.name, *info.arguments ? " [--] " : "", info.arguments, info.summary, info.keys);
}

bool parse_scale(const char* text, int& scale) {
  const auto* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, scale);
  return result.ec == std::errc() && result.ptr == end && scale >= 1 && scale <= 16;
}

// Returns an exit status to end with, or -1 to go on.
int parse_options(const ProgramInfo& info, int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!arg.starts_with("--")) break;
    const bool has_value = i + 1 < argc;
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--fullscreen") {
      options.window.fullscreen = true;
    } else if (arg == "--headless" && has_value) {
      options.script = argv[++i];
    } else if (arg == "--record" && has_value) {
      options.record = argv[++i];
    } else if (arg == "--scale" && has_value) {
      if (!parse_scale(argv[++i], options.window.scale)) {
        std::fprintf(stderr, "%s: --scale takes a whole number 1..16\n", info.name);
        return 2;
      }
    } else if (arg == "--aspect" && has_value) {
      const std::string_view value = argv[++i];
      if (value != "on" && value != "off") {
        std::fprintf(stderr, "%s: --aspect takes on or off\n", info.name);
        return 2;
      }
      options.window.aspect = value == "on";
    } else {
      std::fprintf(stderr, "%s: unknown host option '%s' (try --help)\n", info.name, argv[i]);
      return 2;
    }
  }
  options.first_argument = i;
  return -1;
}

void on_interrupt(int signal_number) {
  Host::interrupted_by = signal_number;
}

bool read_script_text(const char* name, std::string& text) {
  if (std::string_view(name) == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::unique_ptr<Host> make_headless(const ProgramInfo& info, const char* script_name) {
  std::string text;
  if (!read_script_text(script_name, text)) {
    std::fprintf(stderr, "%s: cannot read script '%s': %s\n", info.name, script_name,
                 std::strerror(errno));
    return nullptr;
  }
  std::string error;
  auto script = parse_script(text, error);
  if (!script) {
    std::fprintf(stderr, "%s: %s:%s\n", info.name, script_name, error.c_str());
    return nullptr;
  }
  return std::make_unique<HeadlessHost>(std::move(*script), info.name, script_name);
}

}  // namespace

int run_program(const ProgramInfo& info, int argc, char** argv) {
  Options options;
  if (const int status = parse_options(info, argc, argv, options); status >= 0) return status;
  if (options.help) {
    print_help(info);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", info.name, KIT_VERSION);
    return 0;
  }
  std::unique_ptr<Host> host;
  if (options.script) {
    host = make_headless(info, options.script);
    if (!host) return 2;
    // Ctrl+C or a kill ends the run through the program's own end, closing a recording.
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
  } else {
    options.window.title = info.name;
    std::string error;
    host = make_window_host(options.window, error);
    if (!host) {
      std::fprintf(stderr, "%s: no display available (%s); try --headless SCRIPT\n", info.name,
                   error.c_str());
      return 1;
    }
  }
  std::unique_ptr<Recorder> recorder;
  if (options.record) {
    std::string error;
    recorder = Recorder::open(options.record, error);
    if (!recorder) {
      std::fprintf(stderr, "%s: cannot record to '%s': %s\n", info.name, options.record,
                   error.c_str());
      return 1;
    }
    host->set_recorder(recorder.get());
  }
  Machine& m = machine();
  m.reset();
  m.host = host.get();
  std::vector<char*> program_argv{argv[0]};
  for (int i = options.first_argument; i < argc; ++i) program_argv.push_back(argv[i]);
  program_argv.push_back(nullptr);
  int status = 0;
  try {
    status = info.main(int(program_argv.size() - 1), program_argv.data());
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  m.host = nullptr;
  if (recorder) {
    recorder->advance(m, m.time_ns);
    std::string error;
    if (!recorder->close(error)) {
      std::fprintf(stderr, "%s: recording to '%s' failed: %s\n", info.name, options.record,
                   error.c_str());
      if (status == 0) status = 1;
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace vga
