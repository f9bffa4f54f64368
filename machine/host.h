#pragma once
// What drives the machine: the verbs the services call. Programs never see them. Every verb
// returns after a bounded wait, or once input, something due or a signal comes (a blocking
// service loops on it), so whoever holds the host can act between two calls.
#include <cstdint>

namespace vga {

struct Machine;

// Thrown from a service call to end the program (quit, a closed window, the end of a script).
struct ProgramExit {
  int status;
};

class Host {
 public:
  virtual ~Host() = default;
  // Program time passes.
  virtual void delay(Machine& m, std::int64_t duration_ns) = 0;
  // The mouse driver or the keyboard was called: a chance to take input.
  virtual void mouse_called(Machine& m) = 0;
  virtual void key_called(Machine& m) = 0;
  // A key read found the buffer empty: wait a while for one (the read asks again).
  virtual void wait_for_key(Machine& m) = 0;
  // The video mode was set (the frame buffer and colour table were reset with it).
  virtual void mode_set(Machine& m) = 0;
  virtual std::int64_t clock_seconds(const Machine& m) = 0;
};

// The machine with no one at it: delays only move program time, no input ever comes (a key
// read ends the program, as the end of a script does), the clock is program time.
class BareHost final : public Host {
 public:
  constexpr BareHost() = default;
  void delay(Machine& m, std::int64_t duration_ns) override;
  void mouse_called(Machine&) override {}
  void key_called(Machine&) override {}
  void wait_for_key(Machine&) override { throw ProgramExit{0}; }
  void mode_set(Machine&) override {}
  std::int64_t clock_seconds(const Machine& m) override;
};

}  // namespace vga
