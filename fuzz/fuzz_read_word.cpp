// Any key stream at the word reader: the word fits its buffer, and the bytes past it stay.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "machine/host.h"
#include "machine/machine.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace {

// Types the input a key at a time; ends the program when it runs out.
class TypistHost final : public vga::Host {
 public:
  TypistHost(vga::Machine& m, const std::uint8_t* data, std::size_t size)
      : Host(m), data_(data), size_(size) {}
  void delay(std::int64_t ns) override { machine().pass_time_to(machine().time_ns + ns); }
  void mouse_called() override {}
  void key_called() override {}
  void wait_for_key() override {
    if (next_ >= size_) vga::end_run(0);
    const std::uint8_t ascii = data_[next_++];
    const std::uint8_t scan = ascii == 0 && next_ < size_ ? data_[next_++] : 0;
    machine().keys.push(ascii, scan);
  }
  void mode_set() override {}
  std::int64_t clock_seconds() override { return 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto& m = vga::machine();
  TypistHost host(m, data + 1, size - 1);
  m.reset();
  m.host = &host;
  Set_Mode(0x13);
  const std::size_t capacity = 1 + data[0] % 16;  // buffers of 1..16 bytes
  std::array<char, 32> guarded;
  guarded.fill('\x5a');
  try {
    for (;;) {
      const std::size_t length = vga::console_read_word(std::span<char>(guarded.data(), capacity));
      if (length >= capacity || std::strlen(guarded.data()) != length) std::abort();
      for (std::size_t i = 0; i < length; ++i) {
        if (guarded[i] == ' ' || guarded[i] == '\t') std::abort();
      }
      if (m.cursor_row < 0 || m.cursor_row >= vga::kConsoleRows || m.cursor_col < 0 ||
          m.cursor_col >= vga::kConsoleColumns) {
        std::abort();
      }
    }
  } catch (const vga::ProgramExit&) {
  }
  for (std::size_t i = capacity; i < guarded.size(); ++i) {
    if (guarded[i] != '\x5a') std::abort();
  }
  m.host = &m.bare_host;
  return 0;
}
