#pragma once
// The palette file (machine/planar.h; NumArray holds it as it lies on disk) and palette cycling.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/failure.h"
#include "machine/rgb.h"

// The load and save steps' working storage in one value, each member as a freshly loaded program
// has it: a run that starts again in the same process assigns PaletteScratch{}.
struct PaletteScratch {
  std::uint8_t NumArray[3][256] = {};
  RGB_color color_temp = {0, 0, 0};
  RGB_color color_1 = {0, 0, 0};
  RGB_color color = {0, 0, 0};
};
extern constinit PaletteScratch palette_scratch;
// Its members by the names the steps use.
inline auto& NumArray = palette_scratch.NumArray;
inline RGB_color& color_temp = palette_scratch.color_temp;
inline RGB_color& color_1 = palette_scratch.color_1;
inline RGB_color& color = palette_scratch.color;

// Load steps: up to 768 bytes into NumArray, then all 256 entries from it.
void Load_From_File(const char* filename);
// The same steps on a stream that is already open. A read error leaves NumArray and the
// colour table as they were and returns false.
bool Load_From_Stream(std::FILE* fptr);
// The steps after the read: the `got` (at most 768) bytes read into NumArray, then all 256
// entries from it.
void Load_From_Bytes(const std::uint8_t* bytes, std::size_t got);
// Save steps, first half: all 256 entries into NumArray.
void Capture_Palette();
// Save steps, second half: NumArray into the file, which appears whole or not at all (see
// file_writer.h), so that a failed save leaves the old file whole.
vga::Result<void> Write_Palette_File(const char* filename);
// Pause, then move entries 2..254 down one place and entry 1 to 254.
void Rotate_It();
// The pause of Rotate_It, fixed per program.
void Set_Rotate_Pause(unsigned pause_ms);

// Whether ".tbp" is added to a palette's name: when its file name, the part after the last '/',
// holds no '.' (so "./fire" and "../x" get it), and the name does not end in '/'.
bool Wants_Tbp(std::string_view name);
// The name a program uses for a palette argument, ".tbp" added as Wants_Tbp says.
std::string Palette_Name(const char* name);
