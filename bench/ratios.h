#pragma once
// The figures the suite reports: a benchmark of ours over its reference from the same run.
#include <vector>

namespace kit_bench {

struct Ratio {
  const char* label;
  const char* ours;
  const char* reference;
  double target;
  bool at_most;  // the ratio of times must be at most (else at least) the target
};

inline std::vector<Ratio>& ratios() {
  static std::vector<Ratio> all;
  return all;
}

struct RegisterRatio {
  explicit RegisterRatio(Ratio r) { ratios().push_back(r); }
};

}  // namespace kit_bench
