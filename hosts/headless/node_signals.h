#pragma once
// The signals of a run under node, where the main thread takes them and the program runs in a
// worker (web/node_worker.js): the flag the main thread sets is looked at once in so many of
// the host's verbs and becomes the machine's, so that the run ends at its next service call as
// a desktop run does. Elsewhere the entry's own handlers set the machine's flag, and this does
// nothing.
#include "machine/machine.h"

namespace vga {

#if defined(__EMSCRIPTEN__)
int node_signal();  // the signal the main thread took, or 0
#endif

class NodeSignals {
 public:
  void look(Machine& m) {
#if defined(__EMSCRIPTEN__)
    if (--verbs_left_ != 0) return;
    verbs_left_ = kVerbsPerLook;
    if (const int signal_number = node_signal(); signal_number != 0) {
      m.interrupted_by = signal_number;
    }
#else
    static_cast<void>(m);
#endif
  }

 private:
#if defined(__EMSCRIPTEN__)
  static constexpr unsigned kVerbsPerLook = 4096;  // a look costs a call into JavaScript
  unsigned verbs_left_ = kVerbsPerLook;
#endif
};

}  // namespace vga
