#pragma once
// What drives the machine: the verbs the services call. Programs never see them. Every verb
// returns after a bounded wait, or once input, something due or a signal comes (a blocking
// service loops on it), so whoever holds the host can act between two calls.
#include <cstdint>

namespace vga {

struct Machine;

// The kit's one exception. It ends the program from inside a service call, with `status`, by
// unwinding the program's own frames to the entry, which returns the status: quit, a closed
// window, a window that could not open, the end of a script or a failed command of one, a
// signal; and, before the program starts, a host that could not be had. Every other failure
// is a Result. end_run is the one place that throws it; the entry catches it, and a frame that
// must keep something on the way out (the editor's unsaved work) catches it only to throw it
// on.
struct ProgramExit {
  int status;
};
// Inline, as the window module links no machine of its own.
[[noreturn]] inline void end_run(int status) {
  throw ProgramExit{status};
}

class Host {
 public:
  virtual ~Host() = default;
  // Program time passes.
  virtual void delay(std::int64_t duration_ns) = 0;
  // The mouse driver or the keyboard was called: a chance to take input. A key test reaches
  // key_called once in the host's key test period (key_test).
  virtual void mouse_called() = 0;
  virtual void key_called() = 0;
  // A key read found the buffer empty: wait a while for one (the read asks again).
  virtual void wait_for_key() = 0;
  // The video mode was set (the frame buffer and colour table were reset with it).
  virtual void mode_set() = 0;
  virtual std::int64_t clock_seconds() = 0;
  // Whether a person is at the machine (a window, a page) rather than a script: what a run
  // should keep for them when it ends unasked is kept only then.
  virtual bool interactive() const { return false; }

  // The machine this host drives, given when it was made: the one way a host reaches it.
  Machine& machine() const { return machine_; }

  // A key test as the services make it. A host that has nothing to do for most of them gives a
  // period: they are counted here, in line, and one in so many ends the run after a signal or
  // calls key_called. A program that tests the keyboard in every pass of a tight loop pays a
  // decrement for the others. (Defined in machine.h, with the machine.)
  inline void key_test();

 protected:
  constexpr explicit Host(Machine& m, unsigned key_test_period = 1)
      : machine_(m), key_test_period_(key_test_period), key_tests_left_(key_test_period) {}

 private:
  Machine& machine_;
  unsigned key_test_period_;
  unsigned key_tests_left_;
};

// The machine with no one at it: delays only move program time, no input ever comes (a key
// read ends the program, as the end of a script does), the clock is program time. Each machine
// holds one (Machine::bare_host), so that no machine is ever without a host.
class BareHost final : public Host {
 public:
  constexpr explicit BareHost(Machine& m) : Host(m) {}
  void delay(std::int64_t duration_ns) override;
  void mouse_called() override {}
  void key_called() override {}
  void wait_for_key() override { end_run(0); }
  void mode_set() override {}
  std::int64_t clock_seconds() override;
};

}  // namespace vga
