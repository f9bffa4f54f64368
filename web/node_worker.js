// A program under node runs in a worker thread, and the main thread keeps the signals: node
// runs a signal's handler only between two turns of its event loop, and the program takes its
// one turn from start to end. The handler sets a flag that the program's host looks at
// (hosts/headless/node_signals.cpp), so that a run ended by Ctrl+C, a kill or a closed
// terminal ends through the program's own end, its recording closed, as on the desktop.
if (typeof process == 'object' && typeof require == 'function' &&
    require('worker_threads').isMainThread) {
  const { Worker } = require('worker_threads');
  const flag = new Int32Array(new SharedArrayBuffer(4));
  const worker = new Worker(__filename, { argv: process.argv.slice(2), workerData: flag });
  for (const [name, number] of [['SIGHUP', 1], ['SIGINT', 2], ['SIGTERM', 15]]) {
    process.on(name, () => Atomics.store(flag, 0, number));
  }
  worker.on('exit', (status) => process.exit(status));
  // The program is the worker's: here it is neither compiled nor started.
  Module['noInitialRun'] = true;
  Module['instantiateWasm'] = () => ({});
}
