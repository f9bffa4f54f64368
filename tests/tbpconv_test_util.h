#pragma once
// What the converter's tests share: a scratch folder and one run of the command line.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tbpconv/cli.h"

namespace tbpconv_test {

namespace fs = std::filesystem;

// A fresh empty directory that is the current directory while the object lives.
class Scratch {
 public:
  Scratch() : previous_(fs::current_path()) {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("tbpconv-test-" + std::to_string(seed()));
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~Scratch() {
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  fs::path path_;
  fs::path previous_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
  std::string warnings;  // only from tbpconv_run_apart; tbpconv_run has them in err
};

// `input` is what standard input holds.
inline Outcome tbpconv_run(const std::vector<std::string>& args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = tbpconv::run(args, in, out, err);
  return {status, out.str(), err.str(), {}};
}

// The same, with the readers' warnings written apart from the rest of what it says.
inline Outcome tbpconv_run_apart(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream warnings;
  const int status = tbpconv::run(args, in, out, err, warnings);
  return {status, out.str(), err.str(), warnings.str()};
}

}  // namespace tbpconv_test
