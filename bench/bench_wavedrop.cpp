#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/ratios.h"
#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/rows.h"
#include "machine/vga.h"
#include "wavedrop/wavedrop.h"

namespace {

void start_passes() {
  auto& m = vga::machine();
  m.reset();
  m.host = &m.bare_host;  // no host: the pause of the rotation costs nothing
  Set_Rotate_Pause(0);
}

// One pass without its pause: the 199 row copies, the new top row, one rotation step.
void BM_WavedropPass(benchmark::State& state) {
  start_passes();
  for (auto _ : state) {
    wavedrop::Run_It();
    benchmark::DoNotOptimize(vga::machine().vram.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WavedropPass);

// The pass's steps, the rows copied as a processor without AVX2 copies them.
void BM_WavedropPassIn16(benchmark::State& state) {
  start_passes();
  for (auto _ : state) {
    for (int y = 198; y >= 0; --y) {
      vga::copy_row_in(vga::RowLanes::bytes16, video_buffer + (y + 1) * 320,
                       video_buffer + y * 320);
    }
    wavedrop::Draw_Line(32);
    Rotate_It();
    benchmark::DoNotOptimize(vga::machine().vram.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WavedropPassIn16);

// The same bytes moved as one block.
void BM_MemmoveReference(benchmark::State& state) {
  auto& m = vga::machine();
  for (auto _ : state) {
    std::memmove(m.vram.data() + 320, m.vram.data(), 63680);
    benchmark::DoNotOptimize(m.vram.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemmoveReference);

const kit_bench::RegisterRatio kWavedrop{{"wavedrop pass / one memmove of 63,680 bytes",
                                          "BM_WavedropPass", "BM_MemmoveReference", 1.1, true}};
const kit_bench::RegisterRatio kWavedropAnyX86{
    {"wavedrop pass without AVX2 / one memmove of 63,680 bytes", "BM_WavedropPassIn16",
     "BM_MemmoveReference", 2.1, true}};

}  // namespace
