// Runs every benchmark, then prints each figure as a ratio against its reference from the
// same run, so that the load of the machine cancels out. With repetitions each ratio is taken
// repetition by repetition and shown as min / median / max; the median is held to the target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratios.h"

namespace {

class Collector : public benchmark::ConsoleReporter {
 public:
  // Shows the aggregates of repeated runs only, and keeps every run.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate) shown.push_back(run);
    }
    ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      seconds_per_iteration[run.benchmark_name()].push_back(
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
      for (const auto& [name, counter] : run.counters) {
        counters[run.benchmark_name() + ":" + name].push_back(counter.value);
      }
    }
  }
  std::map<std::string, std::vector<double>> seconds_per_iteration;
  std::map<std::string, std::vector<double>> counters;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%-58s %-23s %s\n", "figure", "min / median / max", "target");
  for (const auto& ratio : kit_bench::ratios()) {
    const auto ours = collector.seconds_per_iteration.find(ratio.ours);
    const auto reference = collector.seconds_per_iteration.find(ratio.reference);
    if (ours == collector.seconds_per_iteration.end() ||
        reference == collector.seconds_per_iteration.end()) {
      continue;
    }
    std::vector<double> values;
    const std::size_t n = std::min(ours->second.size(), reference->second.size());
    for (std::size_t i = 0; i < n; ++i) values.push_back(ours->second[i] / reference->second[i]);
    std::sort(values.begin(), values.end());
    const double value = median(values);
    const bool met = ratio.at_most ? value <= ratio.target : value >= ratio.target;
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.3f / %.3f / %.3f", values.front(), value,
                  values.back());
    std::printf("%-58s %-23s %s%.2f%s\n", ratio.label, spread,
                ratio.at_most ? "<=" : ">=", ratio.target, met ? "" : "  MISSED");
  }
  for (const auto& [name, values] : collector.counters) {
    std::printf("%-58s %9.3g\n", name.c_str(), median(values));
  }
  benchmark::Shutdown();
  return 0;
}
