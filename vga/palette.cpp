#include "vga/palette.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vga/services.h"
#include "vga/vga.h"

std::uint8_t NumArray[3][256];
RGB_color color_temp;
RGB_color color_1;
RGB_color color;

namespace {
unsigned rotate_pause_ms = 10;
}

bool Load_From_Stream(std::FILE* fptr) {
  static_assert(sizeof NumArray == 768);
  std::uint8_t bytes[768];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, fptr);
  if (std::ferror(fptr)) return false;
  std::memcpy(NumArray, bytes, got);  // a short file leaves the rest of NumArray as it was
  for (int index = 0; index <= 255; ++index) {
    color_temp = {NumArray[0][index], NumArray[1][index], NumArray[2][index]};
    Set_Palette_Register(std::int16_t(index), &color_temp);
  }
  return true;
}

void Load_From_File(const char* filename) {
  std::FILE* fptr = std::fopen(filename, "rb");
  if (!fptr) return;  // nothing is read through a stream that did not open
  Load_From_Stream(fptr);
  std::fclose(fptr);
}

void Capture_Palette() {
  for (int index = 0; index <= 255; ++index) {
    Get_Palette_Register(std::int16_t(index), &color_temp);
    NumArray[0][index] = color_temp.red;
    NumArray[1][index] = color_temp.green;
    NumArray[2][index] = color_temp.blue;
  }
}

namespace {

bool write_all(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    bytes += done;
    size -= std::size_t(done);
  }
  return true;
}

// The mode the saved file gets: the old file's, or what fopen would give a new one.
mode_t file_mode(const char* filename) {
  struct stat old {};
  if (::stat(filename, &old) == 0) return old.st_mode & 07777;
  return mode_t(vga::new_file_mode());
}

}  // namespace

bool Write_Palette_File(const char* filename, std::string& reason) {
  std::string temp = filename;
  temp += ".partial-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, &NumArray[0][0], sizeof NumArray) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    ::chmod(temp.c_str(), file_mode(filename));
    if (::rename(temp.c_str(), filename) == 0) return true;
    error = errno;
  }
  reason = std::strerror(error);
  ::unlink(temp.c_str());
  return false;
}

void Set_Rotate_Pause(unsigned pause_ms) {
  rotate_pause_ms = pause_ms;
}

void Rotate_It() {
  vga::delay_ms(rotate_pause_ms);
  Get_Palette_Register(1, &color_1);
  // The entry on the move goes through a local first: bouncing each one through the global
  // `color` in memory made the step three times slower.
  RGB_color moving{};
  for (std::int16_t index = 1; index <= 253; ++index) {
    Get_Palette_Register(std::int16_t(index + 1), &moving);
    Set_Palette_Register(index, &moving);
  }
  color = moving;
  Set_Palette_Register(254, &color_1);
}

std::string Palette_Name(const char* name) {
  std::string result = name;
  if (result.find('.') == std::string::npos) result += ".tbp";
  return result;
}
