#pragma once
#include <cstdint>

namespace driftwalk {

extern std::uint16_t hold_place;
extern std::int16_t col;

int main(int argc, char** argv);
void Run_It(std::int16_t dir);
void Clear_Screen();
void randomize();

}  // namespace driftwalk
