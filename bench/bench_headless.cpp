#include <benchmark/benchmark.h>

#include <string>

#include "editor/panel.h"
#include "editor/tintbench.h"
#include "hosts/headless/headless.h"
#include "machine/machine.h"

namespace {

// Program seconds a headless tintbench gets through per real second, in a script that
// holds the mouse still (idle: the loop only polls) or on a step button (a command every pass).
void run_editor(benchmark::State& state, const char* mouse_line) {
  const std::string text = std::string(mouse_line) + "\nwait 10000\n";
  const auto script = vga::parse_script(text);
  double program_seconds = 0;
  for (auto _ : state) {
    auto& m = vga::machine();
    vga::HeadlessHost host(m, *script, "tintbench", "bench");
    m.reset();
    m.host = &host;
    char name[] = "tintbench";
    char* argv[] = {name, nullptr};
    try {
      tintbench::main(1, argv);
    } catch (const vga::ProgramExit&) {
    }
    program_seconds += double(m.time_ns) / 1e9;
    m.host = &m.bare_host;
  }
  state.counters["program_s_per_s"] =
      benchmark::Counter(program_seconds, benchmark::Counter::kIsRate);
}

void BM_HeadlessIdleEditor(benchmark::State& state) {
  run_editor(state, "mouse 0 0 0");
}
BENCHMARK(BM_HeadlessIdleEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessHeldStepButton(benchmark::State& state) {
  const tintbench::PanelPoint plus_one_a = tintbench::button_middle(8);
  const std::string line =
      "mouse " + std::to_string(2 * plus_one_a.x) + " " + std::to_string(plus_one_a.y) + " 1";
  run_editor(state, line.c_str());
}
BENCHMARK(BM_HeadlessHeldStepButton)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
