// Runs every benchmark, then prints each figure as a ratio against its reference from the
// same run, so that the load of the machine cancels out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratios.h"

namespace {

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      seconds_per_iteration[run.benchmark_name()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) {
        counters[run.benchmark_name() + ":" + name] = counter.value;
      }
    }
  }
  std::map<std::string, double> seconds_per_iteration;
  std::map<std::string, double> counters;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%-58s %9s %9s\n", "figure", "value", "target");
  for (const auto& ratio : kit_bench::ratios()) {
    const auto ours = collector.seconds_per_iteration.find(ratio.ours);
    const auto reference = collector.seconds_per_iteration.find(ratio.reference);
    if (ours == collector.seconds_per_iteration.end() ||
        reference == collector.seconds_per_iteration.end()) {
      continue;
    }
    const double value = ours->second / reference->second;
    const bool met = ratio.at_most ? value <= ratio.target : value >= ratio.target;
    std::printf("%-58s %9.3f %s%-8.2f%s\n", ratio.label, value,
                ratio.at_most ? "<=" : ">=", ratio.target, met ? "" : "  MISSED");
  }
  for (const auto& [name, value] : collector.counters) {
    std::printf("%-58s %9.3g\n", name.c_str(), value);
  }
  benchmark::Shutdown();
  return 0;
}
