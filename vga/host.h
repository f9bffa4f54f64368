#pragma once
// What drives the machine. Services call these verbs; programs never see them.
#include <csignal>
#include <cstdint>

namespace vga {

struct Machine;
class Recorder;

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
  // A key read found the buffer empty: return once a key is waiting.
  virtual void wait_for_key(Machine& m) = 0;
  // The video mode was set (the frame buffer and colour table were reset with it).
  virtual void mode_set(Machine& m) = 0;
  virtual std::int64_t clock_seconds(const Machine& m) = 0;

  // Set from a signal handler: the next verb ends the program, so that files are closed.
  static inline volatile std::sig_atomic_t interrupted_by = 0;

  // What is shown is also recorded here, when set.
  void set_recorder(Recorder* recorder) { recorder_ = recorder; }

 protected:
  // The screen as it is now was shown at every frame moment up to `time_ns`.
  void record(const Machine& m, std::int64_t time_ns);

  Recorder* recorder_ = nullptr;
};

}  // namespace vga
