// The programs' folder, kept in the browser's storage (IndexedDB): its first contents, its
// writes to that storage one at a time, and what the page reads and changes in it.

export const FOLDER = '/files';   // the programs' current directory
const SAMPLES = '/samples';       // the shipped palettes, the folder's first contents
const SEEDED = '.kit-folder';     // in the folder once it has had its samples

let FS = null;
let complain = () => {};
let syncing = Promise.resolve();

export function quotaExceeded(err) {
  return Boolean(err && (err.name === 'QuotaExceededError' ||
    (err.target && err.target.error && err.target.error.name === 'QuotaExceededError')));
}

function storageFailed(err) {
  complain(quotaExceeded(err)
    ? 'The browser\'s storage for this page is full: the folder could not be kept.'
    : 'The folder could not be written to the browser\'s storage.');
}

// Writes the folder to IndexedDB, one write at a time; `done` gets the error or null.
export function sync(done) {
  syncing = syncing.then(() => new Promise((resolve) => {
    FS.syncfs(false, (err) => {
      if (err) storageFailed(err);
      if (done) done(err || null);
      resolve();
    });
  }));
  return syncing;
}

// Resolves once every write asked for so far is in the browser's storage.
export const settled = () => syncing;

// The folder from IndexedDB, before the program starts; on the first visit the sample
// palettes. `complainer` shows what went wrong with the storage.
export function openFolder(M, complainer) {
  FS = M.FS;
  complain = complainer;
  FS.mkdir(FOLDER);
  FS.mount(M.IDBFS, {}, FOLDER);
  M.addRunDependency('folder');
  FS.syncfs(true, (err) => {
    if (err) complain('The folder could not be read from the browser\'s storage; it starts empty.');
    let seeded = false;
    try { FS.stat(FOLDER + '/' + SEEDED); seeded = true; } catch (e) { /* a first visit */ }
    if (!seeded) {
      for (const n of FS.readdir(SAMPLES)) {
        if (n.startsWith('.')) continue;
        FS.writeFile(FOLDER + '/' + n, FS.readFile(SAMPLES + '/' + n));
      }
      FS.writeFile(FOLDER + '/' + SEEDED, '');
      sync();
    }
    FS.chdir(FOLDER);
    M.removeRunDependency('folder');
  });
}

// The files a person sees in the folder, by name: no hidden ones, no folders.
export function fileNames() {
  return FS.readdir(FOLDER).filter((n) => !n.startsWith('.'))
    .filter((n) => FS.isFile(FS.stat(FOLDER + '/' + n).mode)).sort();
}

export const fileSize = (name) => FS.stat(FOLDER + '/' + name).size;
export const readFile = (name) => FS.readFile(FOLDER + '/' + name);

// The page's own changes to the folder are kept at once; the programs keep theirs by
// flushing the files and the folder they write (hosts/canvas/canvas_library.js).
export function keepFile(name, bytes) {
  FS.writeFile(FOLDER + '/' + name, bytes);
  return sync();
}

export function removeFile(name) {
  FS.unlink(FOLDER + '/' + name);
  return sync();
}
