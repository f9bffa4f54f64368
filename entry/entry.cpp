#include "entry/entry.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/host_kind.h"
#include "entry/options_text.h"
#include "files/file_writer.h"
#include "files/printable.h"
#include "files/report.h"
#include "machine/machine.h"
#include "record/recorder.h"

namespace vga {
namespace {

// The flag lives in the machine, where a host that sleeps can look at it.
void on_interrupt(int signal_number) {
  machine().interrupted_by = signal_number;
}

// Ctrl+C, a kill or a closed terminal ends the program through its own end, so that a
// recording is closed and no temporary is left. No SA_RESTART: a system call the program is
// blocked in returns, and the next verb ends the run.
void end_on_signals() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  // A write the signal interrupts (into a FIFO whose reader never reads) fails rather than
  // starting again, and the run ends at its failure.
  set_interrupt_flag(&machine().interrupted_by);
  // A reader that goes away (`| head -c1`) makes a write fail with EPIPE, told in words like
  // any failed write; the run still ends through its own end, its recording closed.
  std::signal(SIGPIPE, SIG_IGN);
}

struct Options {
  std::string record;
  bool flag = false;                   // the program's own flag
  std::vector<std::string> arguments;  // the program's own
};

std::string usage_line(const ProgramInfo& info) {
  const std::string arguments = info.arguments_optional ? std::string("[") + info.arguments + "]"
                                                        : std::string(info.arguments);
  return std::string("Usage: ") + info.name + " [HOST OPTIONS]" +
         (*info.arguments ? " [--] " : "") + arguments;
}

std::string help_text(const ProgramInfo& info, const CLI::App& app) {
  std::string text =
      usage_line(info) + "\n" + info.summary + "\n\nHost options:\n" + options_text(app) +
      "  --                 end of the host options\n\nKeys and mouse:\n" + info.keys;
  for (const HostKind* kind : host_kinds()) text += kind->help();
  return text;
}

bool is_gif_name(std::string_view name) {
  if (name.size() < 5) return false;
  std::string extension(name.substr(name.size() - 4));
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".gif";
}

int refuse(const ProgramInfo& info, std::string_view what) {
  std::fputs(refusal_text(info.name, what, usage_line(info)).c_str(), stderr);
  return 2;
}

// Returns the exit status to end with (after --help, --version or a refusal), or nothing to go
// on. Host options may stand anywhere before a "--"; what follows it is the program's, whatever
// it looks like.
std::optional<int> parse_options(const ProgramInfo& info, int argc, char** argv, Options& options) {
  std::vector<std::string> host_args;
  std::vector<std::string> after_dashes;
  bool dashes = false;
  for (int i = 1; i < argc; ++i) {
    if (!dashes && std::string_view(argv[i]) == "--") {
      dashes = true;
    } else {
      (dashes ? after_dashes : host_args).emplace_back(argv[i]);
    }
  }
  CLI::App app(info.summary, info.name);
  app.allow_extras();  // the program's arguments, and unknown options told in the kit's words
  app.set_help_flag();
  bool help = false;
  app.add_flag("-h,--help", help, "show this help");
  app.set_version_flag("-V,--version", std::string(info.name) + " " + KIT_VERSION,
                       "show the version");
  for (HostKind* kind : host_kinds()) kind->add_options(app);
  app.add_option("--record", options.record,
                 "record what is shown as an animated GIF, a frame per 20 ms")
      ->option_text("FILE.gif")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return is_gif_name(value) ? std::string() : std::string("takes a name ending in .gif");
          },
          ""));
  if (info.flag != nullptr) app.add_flag(info.flag->name, options.flag, info.flag->help);
  if (const auto misused = misused_option(app, host_args)) return refuse(info, *misused);
  std::vector<std::string> reversed(host_args.rbegin(), host_args.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    return refuse(info, refusal_words(error));
  }
  if (help) {
    std::fputs(help_text(info, app).c_str(), stdout);
    return 0;
  }
  for (const std::string& extra : app.remaining()) {
    if (extra.size() > 1 && extra.front() == '-')
      return refuse(info, "unknown option '" + clipped(extra) + "'");
    options.arguments.push_back(extra);
  }
  options.arguments.insert(options.arguments.end(), after_dashes.begin(), after_dashes.end());
  const auto count = std::size_t(info.argument_count);
  const bool left_out = info.arguments_optional && options.arguments.empty();
  if (options.arguments.size() < count && !left_out)
    return refuse(info, std::string("missing ") + info.arguments);
  if (options.arguments.size() > count) {
    return refuse(info, "unexpected argument '" + clipped(options.arguments[count]) + "'");
  }
  return std::nullopt;
}

std::unique_ptr<Host> choose_host(const ProgramInfo& info) {
  for (HostKind* kind : host_kinds()) {
    if (kind->wanted()) return kind->make(info, machine());
  }
  report(info.name, "this build has no host for these options");
  end_run(2);
}

// A run asked to end by a signal ends with 128 + the signal, whatever else stopped it (a host
// that could not be had, the interrupted write it caused).
int status_after_signal(int status) {
  const int signal_number = machine().interrupted_by;
  return signal_number != 0 ? 128 + signal_number : status;
}

int run(const ProgramInfo& info, char* argv0, std::vector<std::string>& arguments) {
  std::vector<char*> program_argv{argv0};
  for (std::string& argument : arguments) program_argv.push_back(argument.data());
  program_argv.push_back(nullptr);
  try {
    return info.main(int(program_argv.size() - 1), program_argv.data());
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace

int run_program(const ProgramInfo& info, int argc, char** argv) {
  Options options;
  if (const auto status = parse_options(info, argc, argv, options)) return *status;
  // From here a signal ends the run: reading a script from a pipe that never ends included.
  end_on_signals();
  std::unique_ptr<Host> chosen;
  try {
    chosen = choose_host(info);
  } catch (const ProgramExit& exit) {
    return status_after_signal(exit.status);
  }
  // A signal is acted on at the next service call (Machine::end_if_interrupted), whatever the
  // host; every verb returns after a bounded wait or when a signal comes.
  const std::unique_ptr<Host> host = std::move(chosen);
  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    auto opened = Recorder::open(options.record);
    if (!opened) {
      report(info.name, opened.failure());
      return 1;
    }
    recorder = std::move(*opened);
  }
  if (options.flag) info.flag->action();
  Machine& m = machine();
  m.reset();
  m.host = host.get();
  m.watcher = recorder.get();
  int status = status_after_signal(run(info, argv[0], options.arguments));
  m.host = &m.bare_host;
  m.watcher = nullptr;
  if (recorder) {
    recorder->shown_until(m, m.time_ns);
    if (const auto closed = recorder->close(); !closed) {
      // Told as it always was, the file inside the words.
      const Failure& failure = closed.failure();
      report(info.name, printable("recording to '" + failure.file + "' failed: " + failure.reason));
      if (status == 0) status = 1;
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace vga
