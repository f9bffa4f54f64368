#include "hosts/headless/node_signals.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

namespace vga {
namespace {

// The worker's share of the main thread's flag (its workerData), found at the first look; none
// where the program runs in no worker.
// clang-format off
EM_JS(int, kit_node_signal, (), {
  if (Module.kitSignalFlag === undefined) {
    let flag = null;
    try { flag = require('worker_threads').workerData; } catch (e) { }
    Module.kitSignalFlag = flag instanceof Int32Array ? flag : null;
  }
  return Module.kitSignalFlag ? Atomics.load(Module.kitSignalFlag, 0) : 0;
});
// clang-format on

}  // namespace

int node_signal() {
  return kit_node_signal();
}

}  // namespace vga
#endif
