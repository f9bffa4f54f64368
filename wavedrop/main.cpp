/*
 * Passes wavedrop's description and the command line to the shared entry.
 */
#include "entry/entry.h"
#include "wavedrop/wavedrop.h"

int main(int argc, char** argv) {
  return vga::run_program(wavedrop::program_info(), argc, argv);
}
