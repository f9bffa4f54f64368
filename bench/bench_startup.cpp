#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "bench/ratios.h"

extern char** environ;

namespace {

// A headless tintbench from exec to exit, its script empty (it ends at once), as a process of
// its own; `preload` is loaded into it first.
void start_headless(benchmark::State& state, const char* preload) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string(*variable).starts_with("LD_PRELOAD=")) environment.emplace_back(*variable);
  }
  if (preload != nullptr) environment.push_back(std::string("LD_PRELOAD=") + preload);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = KIT_TINTBENCH, headless = "--headless", script = "-";
  char* argv[] = {program.data(), headless.data(), script.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the headless run failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_HeadlessStartUp(benchmark::State& state) {
  start_headless(state, nullptr);
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with SDL and the libraries it needs loaded, as every run loaded them when the
// programs linked the window host.
void BM_HeadlessStartUpWithSdl(benchmark::State& state) {
  start_headless(state, "libSDL2-2.0.so.0");
}
BENCHMARK(BM_HeadlessStartUpWithSdl)->Unit(benchmark::kMillisecond)->UseRealTime();

const kit_bench::RegisterRatio kStartUp{{"headless start-up / the same with SDL loaded",
                                         "BM_HeadlessStartUp/real_time",
                                         "BM_HeadlessStartUpWithSdl/real_time", 0.5, true}};

}  // namespace
