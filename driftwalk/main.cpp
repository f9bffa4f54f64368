#include "driftwalk/driftwalk.h"
#include "entry/entry.h"

int main(int argc, char** argv) {
  return vga::run_program(driftwalk::program_info(), argc, argv);
}
