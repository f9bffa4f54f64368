/*
 * Answers the programs' mouse, key, delay and clock requests from the current machine and its
 * host. Mouse and key queries call the host first and read the machine's state after, so a polling
 * loop gives the host a turn on each pass. The rest draws random numbers from one generator, ends
 * a program by exception and looks for files on disk.
 */
#include "vga/services.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "vga/host.h"
#include "vga/machine.h"
#include "vga/random.h"

namespace vga {

namespace {
RandomNumbers random_numbers;
}  // namespace

void mouse_interrupt(const Regs& in, Regs& out) {
  auto& m = machine();
  m.host->mouse_called(m);
  // Registers that no case sets go back as they came, also for an unknown function.
  out = in;
  switch (in.ax) {
    case 0:
      m.mouse.shown = false;
      out.ax = 0xFFFF;
      out.bx = kMouseButtons;
      break;
    case 1:
      m.mouse.shown = true;
      break;
    case 2:
      m.mouse.shown = false;
      break;
    case 3:
      out.bx = m.mouse.buttons;
      out.cx = std::uint16_t(m.mouse.x);
      out.dx = std::uint16_t(m.mouse.y);
      break;
    default:
      break;
  }
}

void delay_ms(unsigned duration_ms) {
  auto& m = machine();
  // Widened before multiplying: 5000 ms is 5,000,000,000 ns, too much for 32 bits.
  m.host->delay(m, std::int64_t(duration_ms) * 1'000'000);
}

bool key_waiting() {
  auto& m = machine();
  m.host->key_called(m);
  return m.keys.waiting();
}

std::uint8_t read_key() {
  auto& m = machine();
  m.host->key_called(m);
  while (!m.keys.waiting()) m.host->wait_for_key(m);
  return m.keys.read();
}

void flush_keys() {
  machine().keys.clear();
}

std::int64_t clock_seconds() {
  auto& m = machine();
  return m.host->clock_seconds(m);
}

void seed_random(unsigned seed) {
  random_numbers.reseed(seed);
}

int next_random() {
  return random_numbers.next();
}

void program_exit(int status) {
  // Unwinds the stack, so locals on the way are destroyed, unlike with std::exit.
  throw ProgramExit{status};
}

namespace {

std::string executable_dir() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.parent_path().string();
}

}  // namespace

bool readable_or_told(const char* program, const char* path, const char* name) {
  std::FILE* probe = std::fopen(path, "rb");
  if (!probe) {
    std::fprintf(stderr, "%s: cannot open '%s': %s\n", program, name, std::strerror(errno));
    return false;
  }
  std::fclose(probe);
  return true;
}

std::string find_data_file(const char* name) {
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  const std::string beside = executable_dir();
  // An install moved to another prefix keeps its data at the same place relative to bin/.
  const std::string relative = beside.empty() ? beside : beside + "/../share/tintbench";
  // With /opt/bin as `beside`, the last try is /opt/bin/../share/tintbench; an unknown `beside`
  // leaves both empty.
  for (const std::string& dir : {beside, std::string(KIT_DATA_DIR), relative}) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  // Found nowhere: the caller's own name goes back, not an empty string.
  return name;
}

}  // namespace vga
