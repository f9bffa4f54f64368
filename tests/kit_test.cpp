#include "tests/kit_test.h"

#include <fstream>
#include <iterator>
#include <random>

namespace kit_test {

Headless::Headless(std::string_view script_text) : m(vga::machine()) {
  std::string error;
  auto script = vga::parse_script(script_text, error);
  if (!script) {
    ADD_FAILURE() << "bad test script: " << error;
    script = vga::parse_script("", error);
  }
  host_ = std::make_unique<vga::HeadlessHost>(std::move(*script), "test", "script");
  m.reset();
  m.host = host_.get();
}

Headless::~Headless() { m.host = nullptr; }

int Headless::run(int (*program_main)(int, char**), std::vector<std::string> args) {
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    return program_main(int(args.size()), argv.data());
  } catch (const vga::ProgramExit& exit) {
    return exit.status;
  }
}

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("kit-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kit_test
