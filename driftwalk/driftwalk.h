#pragma once
#include <cstdint>

namespace vga {
struct ProgramInfo;
}

namespace driftwalk {

extern std::uint16_t hold_place;
extern std::int16_t col;

int main(int argc, char** argv);
// What the entry needs to run driftwalk: its name, arguments, help and main.
const vga::ProgramInfo& program_info();
void Run_It(std::int16_t dir);
void Clear_Screen();
void randomize();

}  // namespace driftwalk
