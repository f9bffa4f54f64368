#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ratios.h"
#include "driftwalk/driftwalk.h"
#include "hosts/window_kind/window.h"
#include "machine/machine.h"
#include "machine/services.h"

namespace {

// The walk's loop as the program runs it, with the window host's key test in every pass.
void BM_DriftwalkWithKeyTest(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);  // no window is opened in text mode anyway
  vga::WindowOptions options;
  options.title = "bench";
  const auto host = vga::make_window_host(options, vga::machine());
  if (!host) {
    state.SkipWithError(host.failure().reason.c_str());
    return;
  }
  auto& m = vga::machine();
  m.reset();
  m.host = host->get();
  std::int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4096; ++i) {
      driftwalk::Run_It(std::int16_t(vga::next_random() % 4));
      if (vga::key_waiting()) vga::read_key();
    }
    steps += 4096;
  }
  m.host = &m.bare_host;
  state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriftwalkWithKeyTest)->UseRealTime();

void BM_DriftwalkWithoutKeyTest(benchmark::State& state) {
  auto& m = vga::machine();
  m.reset();
  m.host = &m.bare_host;
  std::int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4096; ++i) driftwalk::Run_It(std::int16_t(vga::next_random() % 4));
    benchmark::ClobberMemory();
    steps += 4096;
  }
  state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriftwalkWithoutKeyTest)->UseRealTime();

// Speed, not time: steps per second with the key test over steps per second without.
const kit_bench::RegisterRatio kDriftwalk{{"driftwalk steps/s with window key test / without",
                                           "BM_DriftwalkWithoutKeyTest/real_time",
                                           "BM_DriftwalkWithKeyTest/real_time", 0.95, false}};

}  // namespace
