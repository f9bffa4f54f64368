#pragma once
#include <array>
#include <cstdint>

namespace vga {
struct ProgramInfo;
}

namespace wavedrop {

// 32 x sin(5 degrees x i), rounded, for i = 0..35: half a period.
extern const std::array<std::int16_t, 36> Offsets;
extern std::int16_t deg;

int main(int argc, char** argv);
// What the entry needs to run wavedrop: its name, arguments, help and main.
const vga::ProgramInfo& program_info();
void Run_It();
void Draw_Line(std::int16_t startx);
void Move_Down(std::int16_t y);

}  // namespace wavedrop
