// Runs every benchmark, then measures each figure as a ratio against its reference: the two
// run one after the other, in turn first, once a round, and the ratio is taken round by round,
// so that whatever load the machine has in a round falls on both sides of it. Times are CPU
// times of the benchmark's thread, which another process's load moves far less than real
// time; a benchmark that measures other processes (its name ends "/real_time") keeps real
// time. Each ratio is shown as min / median / max of its rounds; the median is held to the
// target. The table is printed in the form docs/DEVELOPING.md keeps it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratios.h"
#include "hosts/core/frame.h"

namespace {

constexpr std::string_view kRoundsFlag = "--kit_rounds=";
constexpr int kDefaultRounds = 7;

bool in_real_time(const std::string& name) {
  return name.ends_with("/real_time");
}

// The suite as Google Benchmark shows it: the aggregates of repeated runs only. Keeps the name
// of every benchmark that ran and the counters of each.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate) shown.push_back(run);
    }
    ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      ran.insert(run.benchmark_name());
      for (const auto& [name, counter] : run.counters) {
        counters[run.benchmark_name() + ":" + name].push_back(counter.value);
      }
    }
  }
  std::set<std::string> ran;
  std::map<std::string, std::vector<double>> counters;
};

// The seconds an iteration of the runs of one benchmark took, quietly.
class Timer : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const double time =
          in_real_time(run.benchmark_name()) ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      seconds.push_back(time / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
  }
  std::vector<double> seconds;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One round's seconds of the benchmark `name` (the median of its runs, one unless repetitions
// were asked for).
double seconds_of(const std::string& name) {
  Timer timer;
  benchmark::RunSpecifiedBenchmarks(&timer, "^" + name + "$");
  return timer.seconds.empty() ? 0 : median(timer.seconds);
}

std::string processor_name() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  }
  return "an unknown processor";
}

const char* lanes_name(vga::ConversionLanes lanes) {
  switch (lanes) {
    case vga::ConversionLanes::avx512:
      return "AVX-512 byte tables";
    case vga::ConversionLanes::avx2:
      return "pairs of pixels for a table that comes again, else eight lookups into AVX2 "
             "registers";
    case vga::ConversionLanes::portable:
      break;
  }
  return "eight plain lookups (on x86 pairs of pixels for a table that comes again)";
}

// The number of rounds from --kit_rounds=N, taken out of the arguments Google Benchmark reads.
int rounds_from(int& argc, char** argv) {
  int rounds = kDefaultRounds;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i > 0 && arg.starts_with(kRoundsFlag)) {
      rounds = std::max(1, std::atoi(arg.substr(kRoundsFlag.size()).data()));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = rounds_from(argc, argv);
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%s; the frame conversion takes %s\n", processor_name().c_str(),
              lanes_name(vga::best_conversion_lanes()));
  std::printf(
      "%d rounds, each ratio's two sides in turn first; CPU time (real time where "
      "marked)\n\n",
      rounds);
  std::printf("| figure | min / median / max | target |\n|---|---|---|\n");
  for (const auto& ratio : kit_bench::ratios()) {
    if (!collector.ran.contains(ratio.ours) || !collector.ran.contains(ratio.reference)) continue;
    std::vector<double> values;
    for (int round = 0; round < rounds; ++round) {
      double ours = 0, reference = 0;
      if (round % 2 == 0) {
        ours = seconds_of(ratio.ours);
        reference = seconds_of(ratio.reference);
      } else {
        reference = seconds_of(ratio.reference);
        ours = seconds_of(ratio.ours);
      }
      if (reference > 0) values.push_back(ours / reference);
    }
    if (values.empty()) continue;
    std::sort(values.begin(), values.end());
    const double value = median(values);
    const bool met = ratio.at_most ? value <= ratio.target : value >= ratio.target;
    std::printf("| %s%s | %.3f / %.3f / %.3f | %s %.2f%s |\n", ratio.label,
                in_real_time(ratio.ours) ? " (real time)" : "", values.front(), value,
                values.back(), ratio.at_most ? "at most" : "at least", ratio.target,
                met ? "" : " (missed)");
    std::fflush(stdout);
  }
  for (const auto& [name, values] : collector.counters) {
    std::printf("%-58s %9.3g\n", name.c_str(), median(values));
  }
  benchmark::Shutdown();
  return 0;
}
