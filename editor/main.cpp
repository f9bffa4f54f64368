#include "editor/tintbench.h"
#include "entry/entry.h"

int main(int argc, char** argv) {
  return vga::run_program(tintbench::program_info(), argc, argv);
}
