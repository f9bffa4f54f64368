// Any bytes as a screen image: the loader ends, writes only the visible screen and the colour
// table, and leaves entry 255 white.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/tintbench.h"
#include "machine/machine.h"

namespace {

// One in-memory file, rewritten for every input, reached by a path like any picture.
const std::string& image_path() {
  static const std::string path = [] {
    const int fd = memfd_create("picture", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = image_path();
  const int fd = std::atoi(path.c_str() + 14);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
  auto& m = vga::machine();
  m.reset();
  for (std::size_t i = vga::kScreenBytes; i < vga::kWindowBytes; ++i) m.vram[i] = 0x5A;
  tintbench::Background(path.c_str(), std::int16_t(size % 2));
  for (std::size_t i = vga::kScreenBytes; i < vga::kWindowBytes; ++i) {
    if (m.vram[i] != 0x5A) std::abort();  // past the visible screen
  }
  const auto& white = m.dac[255];
  if (white.red != 63 || white.green != 63 || white.blue != 63) std::abort();
  return 0;
}
