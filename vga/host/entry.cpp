#include "vga/host/entry.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vga/host/host_kind.h"
#include "vga/host/recorder.h"
#include "vga/machine.h"
#include "vga/options_text.h"

namespace vga {
namespace {

volatile std::sig_atomic_t interrupted_by = 0;

void on_interrupt(int signal_number) {
  interrupted_by = signal_number;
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
}

// Stands between the services and the host, so that a signal is acted on at the next verb
// whatever the host; every verb returns after a bounded wait.
class InterruptGuard final : public Host {
 public:
  explicit InterruptGuard(std::unique_ptr<Host> host) : host_(std::move(host)) {}
  void delay(Machine& m, std::int64_t duration_ns) override {
    check();
    host_->delay(m, duration_ns);
  }
  void mouse_called(Machine& m) override {
    check();
    host_->mouse_called(m);
  }
  void key_called(Machine& m) override {
    check();
    host_->key_called(m);
  }
  void wait_for_key(Machine& m) override {
    check();
    host_->wait_for_key(m);
  }
  void mode_set(Machine& m) override {
    check();
    host_->mode_set(m);
  }
  std::int64_t clock_seconds(const Machine& m) override { return host_->clock_seconds(m); }

 private:
  static void check() {
    if (interrupted_by != 0) throw ProgramExit{128 + interrupted_by};
  }
  std::unique_ptr<Host> host_;
};

struct Options {
  std::string record;
  std::vector<std::string> arguments;  // the program's own
};

std::string help_text(const ProgramInfo& info, const CLI::App& app) {
  std::string text =
      std::string("usage: ") + info.name + " [HOST OPTIONS]" + (*info.arguments ? " [--] " : "") +
      info.arguments + "\n" + info.summary + "\n\nHost options:\n" + options_text(app) +
      "  --                 end of the host options\n\nKeys and mouse:\n" + info.keys;
  for (const HostKind* kind : host_kinds()) text += kind->help();
  return text;
}

// Returns an exit status to end with, or -1 to go on.
int parse_options(const ProgramInfo& info, int argc, char** argv, Options& options) {
  CLI::App app(info.summary, info.name);
  app.prefix_command();  // the first argument that is not a host option starts the program's
  app.set_help_flag();
  bool help = false;
  app.add_flag("-h,--help", help, "show this help");
  app.set_version_flag("-V,--version", std::string(info.name) + " " + KIT_VERSION,
                       "show the version");
  for (HostKind* kind : host_kinds()) kind->add_options(app);
  app.add_option("--record", options.record,
                 "record what is shown as an animated GIF, a frame per 20 ms")
      ->option_text("FILE.gif");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ArgumentMismatch& error) {
    // CLI11 says "--scale: 1 required INT missing"; the option's name is what matters.
    const std::string_view what = error.what();
    std::fprintf(stderr, "%s: %.*s needs a value (try --help)\n", info.name,
                 int(what.substr(0, what.find(':')).size()), what.data());
    return 2;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "%s: %s (try --help)\n", info.name, error.what());
    return 2;
  }
  if (help) {
    std::fputs(help_text(info, app).c_str(), stdout);
    return 0;
  }
  options.arguments = app.remaining();
  if (!options.arguments.empty() && options.arguments.front() == "--") {
    options.arguments.erase(options.arguments.begin());
  } else if (!options.arguments.empty() && options.arguments.front().size() > 1 &&
             options.arguments.front().front() == '-') {
    std::fprintf(stderr, "%s: unknown host option '%s' (try --help)\n", info.name,
                 options.arguments.front().c_str());
    return 2;
  }
  return -1;
}

std::unique_ptr<Host> choose_host(const ProgramInfo& info, int& status) {
  for (HostKind* kind : host_kinds()) {
    if (kind->wanted()) return kind->make(info, status);
  }
  std::fprintf(stderr, "%s: this build has no host for these options\n", info.name);
  status = 2;
  return nullptr;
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
  if (const int status = parse_options(info, argc, argv, options); status >= 0) return status;
  // From here a signal ends the run: reading a script from a pipe that never ends included.
  end_on_signals();
  int status = 0;
  std::unique_ptr<Host> chosen = choose_host(info, status);
  if (!chosen) return interrupted_by != 0 ? 128 + interrupted_by : status;
  InterruptGuard host(std::move(chosen));
  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    std::string error;
    recorder = Recorder::open(options.record, error);
    if (!recorder) {
      std::fprintf(stderr, "%s: cannot record to '%s': %s\n", info.name, options.record.c_str(),
                   error.c_str());
      return 1;
    }
  }
  Machine& m = machine();
  m.reset();
  m.host = &host;
  m.watcher = recorder.get();
  status = run(info, argv[0], options.arguments);
  m.host = &the_bare_host;
  m.watcher = nullptr;
  if (recorder) {
    recorder->shown_until(m, m.time_ns);
    std::string error;
    if (!recorder->close(error)) {
      std::fprintf(stderr, "%s: recording to '%s' failed: %s\n", info.name, options.record.c_str(),
                   error.c_str());
      if (status == 0) status = 1;
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace vga
