#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "files/report.h"
#include "files/printable.h"
#include "tbpconv/cli.h"

// run() gives its failures as values; what can still throw is the standard library's own
// (memory run out), told as a conversion that could not go on rather than as a crash.
int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tbpconv::run(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << vga::report_text("tbpconv", vga::printable(e.what()));
    return 1;
  }
}
