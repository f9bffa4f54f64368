#include "machine/palette.h"

#include <cstring>
#include <span>

#include "files/file_reader.h"
#include "files/file_writer.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "machine/vga.h"

constinit PaletteScratch palette_scratch;

namespace {
unsigned rotate_pause_ms = 10;
}

bool Load_From_Stream(std::FILE* fptr) {
  static_assert(sizeof NumArray == 768);
  std::uint8_t bytes[768];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, fptr);
  if (std::ferror(fptr)) return false;
  Load_From_Bytes(bytes, got);
  return true;
}

void Load_From_Bytes(const std::uint8_t* bytes, std::size_t got) {
  std::memcpy(NumArray, bytes, got);  // a short file leaves the rest of NumArray as it was
  for (int index = 0; index <= 255; ++index) {
    color_temp = {NumArray[0][index], NumArray[1][index], NumArray[2][index]};
    Set_Palette_Register(std::int16_t(index), &color_temp);
  }
}

void Load_From_File(const char* filename) {
  // The programs check the file before the mode switch and say why. The load steps read 768
  // bytes at most, so a longer file still loads.
  const vga::Result<vga::ReadStream> fptr = vga::open_read_stream(filename, vga::kAnySize);
  if (!fptr) return;  // nothing is read through a stream that did not open
  Load_From_Stream(fptr->get());
}

void Capture_Palette() {
  for (int index = 0; index <= 255; ++index) {
    Get_Palette_Register(std::int16_t(index), &color_temp);
    NumArray[0][index] = color_temp.red;
    NumArray[1][index] = color_temp.green;
    NumArray[2][index] = color_temp.blue;
  }
}

vga::Result<void> Write_Palette_File(const char* filename) {
  return vga::write_file(filename, std::span(&NumArray[0][0], sizeof NumArray));
}

void Set_Rotate_Pause(unsigned pause_ms) {
  rotate_pause_ms = pause_ms;
}

void Rotate_It() {
  vga::delay_ms(rotate_pause_ms);
  Get_Palette_Register(1, &color_1);
  // Entries 2..254 each read and written one place down, in ascending order: as one move of
  // the colour table the 253 steps cost what a copy of 759 bytes does.
  vga::machine().move_dac(1, 2, 253);
  Get_Palette_Register(253, &color);  // where the last step leaves `color`: entry 254 as it was
  Set_Palette_Register(254, &color_1);
}

bool Wants_Tbp(std::string_view name) {
  if (name.empty()) return true;
  if (name.back() == '/') return false;  // a folder, named as one
  const std::size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return file.find('.') == std::string_view::npos;
}

std::string Palette_Name(const char* name) {
  std::string result = name;
  if (Wants_Tbp(result)) result += ".tbp";
  return result;
}
