// The programs' folder: a folder in memory that the page keeps in the browser's storage
// (IndexedDB) one file at a time, and that follows what the page's other tabs keep there. A
// file is written to the storage when it is flushed, a removal or a rename when it is made, and
// nothing else is touched: what another tab of the page kept stays.

export const FOLDER = '/files';   // the programs' current directory
const SAMPLES = '/samples';       // the shipped palettes, the folder's first contents
const SEEDED = '.kit-folder';     // in the folder once it has had its samples

// The storage as Emscripten's IDBFS laid it out, where the folders kept by earlier versions of
// the page are: a database named after the folder, one record for each file or folder in it,
// keyed by its whole path. A file's record holds its time, mode and bytes, a folder's its time
// and mode; the index by time is what IDBFS looked for.
const VERSION = 21;
const RECORDS = 'FILE_DATA';

/**
 * A record of the storage: a file's time, mode and bytes, or a folder's time and mode; null
 * where a path has none.
 * @typedef {{ timestamp: Date, mode: number, contents?: Uint8Array }} FileRecord
 * @typedef {Map<string, FileRecord | null>} Records
 * @typedef {{ complain: (text: string) => void, say: (text: string) => void, heard: () => void }} Listeners
 */

/** @type {any} Emscripten's file system, which has no types of its own */
let FS = null;
/** @type {IDBDatabase | null} */
let db = null;
/** @type {BroadcastChannel | null} */
let tabs = null;         // the page's other tabs, told of each write
/** @type {any} */
let calls = null;        // the file system's own removal, rename and folder calls
let quiet = false;       // the folder changed from the storage, which is no change to keep
let asked = false;       // lasting storage asked for
/** @type {unknown} */
let unreported = null;   // a failed write of a rename or removal, for the next flush to tell
/** @type {Promise<unknown>} */
let writing = Promise.resolve();  // the storage's writes and reads, one at a time
/** @type {Map<string, number>} */
const known = new Map(); // path -> the time of its record in the storage, as this tab knows it
/** @type {Listeners} */
let said = { complain: () => {}, say: () => {}, heard: () => {} };

/** @param {any} err */
export function quotaExceeded(err) {
  return Boolean(err && (err.name === 'QuotaExceededError' ||
    (err.target && err.target.error && err.target.error.name === 'QuotaExceededError')));
}

/** @param {unknown} err */
function storageFailed(err) {
  said.complain(quotaExceeded(err)
    ? 'The browser\'s storage for this page is full: the folder could not be kept.'
    : 'The folder could not be written to the browser\'s storage.');
}

// Whether `path` (a whole path) is the folder or in it.
export const keeps = (/** @type {string} */ path) => Boolean(path) && (path === FOLDER || path.startsWith(FOLDER + '/'));
const parentOf = (/** @type {string} */ path) => path.slice(0, path.lastIndexOf('/')) || '/';

/**
 * @template T
 * @param {() => T} change
 */
function quietly(change) {
  quiet = true;
  try {
    return change();
  } finally {
    quiet = false;
  }
}

// The whole path of `path`, which may be relative to the current directory.
/** @param {string} path */
function wholePath(path) {
  const name = path.replace(/\/+$/, '').split('/').pop();
  return FS.lookupPath(path, { parent: true }).path.replace(/\/$/, '') + '/' + name;
}

// What the storage keeps of `path` as it is now: null for anything but a file or a folder.
/**
 * @param {string} path
 * @returns {FileRecord | null}
 */
function recordOf(path) {
  const stat = FS.lstat(path);
  if (FS.isDir(stat.mode)) return { timestamp: stat.mtime, mode: stat.mode };
  if (!FS.isFile(stat.mode)) return null;
  return { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
}

// The records that keep `path` (under it too, for a folder `deep`) and the folders it is in,
// which an earlier page needs before their files.
/**
 * @param {string} path
 * @param {boolean} deep
 * @param {Records} [records]
 * @returns {Records}
 */
function recordsFor(path, deep, records = new Map()) {
  for (let dir = parentOf(path); dir !== FOLDER && keeps(dir); dir = parentOf(dir)) {
    if (!records.has(dir)) records.set(dir, recordOf(dir));
  }
  const add = (/** @type {string} */ p) => {
    const record = recordOf(p);
    if (!record) return;
    records.set(p, record);
    if (deep && !record.contents) {
      for (const n of FS.readdir(p)) if (n !== '.' && n !== '..') add(p + '/' + n);
    }
  };
  if (path !== FOLDER) add(path);
  return records;
}

// One transaction: `puts` (path -> record) written, `removals` taken out. Resolves to the
// error, or null once the browser has stored it all; the other tabs are told then.
/**
 * @param {Records} puts
 * @param {string[]} removals
 * @returns {Promise<unknown>}
 */
function transact(puts, removals) {
  if (puts.size === 0 && removals.length === 0) return Promise.resolve(null);
  return new Promise((resolve) => {
    if (!db) {
      resolve(new Error('no storage'));
      return;
    }
    /** @type {IDBTransaction} */
    let tx;
    try {
      // Strict: complete once the bytes are on the disk, as a flush promises.
      tx = db.transaction(RECORDS, 'readwrite', { durability: 'strict' });
    } catch (e) {
      resolve(e);
      return;
    }
    tx.oncomplete = () => {
      for (const [path, record] of puts) if (record) known.set(path, record.timestamp.getTime());
      for (const path of removals) known.delete(path);
      tabs?.postMessage([...puts.keys(), ...removals]);
      resolve(null);
    };
    tx.onabort = () => resolve(tx.error || new Error('the write was cancelled'));
    try {
      const records = tx.objectStore(RECORDS);
      for (const [path, record] of puts) records.put(record, path);
      for (const path of removals) records.delete(path);
    } catch (e) {
      try { tx.abort(); } catch (ignored) { /* ended already */ }
      resolve(e);
    }
  });
}

// Queues a write behind those before it: a promise of its error or null.
/**
 * @param {Records} puts
 * @param {string[]} [removals]
 */
function write(puts, removals = []) {
  const done = writing.then(() => transact(puts, removals));
  writing = done.then(() => {});
  return done;
}

// A rename or removal the programs made, written at once; a failure is told now and by the
// next flush, which is where a program asks whether its names are kept.
/**
 * @param {Records} puts
 * @param {string[]} [removals]
 */
function changed(puts, removals = []) {
  write(puts, removals).then((err) => {
    if (!err) return;
    storageFailed(err);
    unreported = unreported || err;
  });
}

// The first save asks the browser to keep the storage for good rather than clear it when space
// runs short; a browser that will not is told, as something to know rather than a failure.
function askToLast() {
  if (asked) return;
  asked = true;
  const storage = navigator.storage;
  if (!storage || !storage.persist) return;
  storage.persisted().then((kept) => kept || storage.persist()).then((kept) => {
    if (!kept) {
      said.say('The browser may clear this page\'s folder when it runs short of space: it did ' +
        'not grant lasting storage. Download the files you want to keep.');
    }
  }, () => {});
}

// The removals, renames and new folders the programs make, kept as they are made.
function followChanges() {
  calls = { unlink: FS.unlink, rmdir: FS.rmdir, rename: FS.rename, mkdir: FS.mkdir };
  const removal = (/** @type {(path: string) => void} */ call) => (/** @type {string} */ path) => {
    call(path);
    if (quiet) return;
    const whole = wholePath(path);
    if (keeps(whole)) changed(new Map(), [whole]);
  };
  FS.unlink = removal(calls.unlink);
  FS.rmdir = removal(calls.rmdir);
  FS.mkdir = (/** @type {string} */ path, /** @type {number} */ mode) => {
    const node = calls.mkdir(path, mode);
    if (!quiet) {
      const whole = wholePath(path);
      if (keeps(whole)) changed(recordsFor(whole, false));
    }
    return node;
  };
  // The old name's records go (a folder's with all under it), the new name's come, in one
  // transaction.
  FS.rename = (/** @type {string} */ from, /** @type {string} */ to) => {
    calls.rename(from, to);
    if (quiet) return;
    const was = wholePath(from), now = wholePath(to);
    if (was === now) return;
    const puts = keeps(now) ? recordsFor(now, true) : new Map();
    /** @type {string[]} */
    const removals = [];
    if (keeps(was)) {
      removals.push(was);
      for (const p of puts.keys()) if (p.startsWith(now + '/')) removals.push(was + p.slice(now.length));
    }
    changed(puts, removals);
  };
}

// A record of the storage into the folder here.
/**
 * @param {string} path
 * @param {FileRecord} record
 */
function takeIn(path, record) {
  const time = record.timestamp.getTime();
  if (FS.isDir(record.mode)) {
    FS.mkdirTree(path);
  } else {
    const here = FS.analyzePath(path);
    if (here.exists && known.get(path) === time && here.object.timestamp === time) return;
    FS.mkdirTree(parentOf(path));
    FS.writeFile(path, record.contents);
  }
  FS.chmod(path, record.mode);
  FS.utime(path, time, time);
  known.set(path, time);
}

// A path the storage no longer has, out of the folder here; a folder that still holds files
// here stays.
/** @param {string} path */
function takeOut(path) {
  known.delete(path);
  let stat;
  try { stat = FS.lstat(path); } catch (e) { return; }
  try {
    if (FS.isDir(stat.mode)) FS.rmdir(path); else FS.unlink(path);
  } catch (e) { /* not empty */ }
}

// What the storage holds for `paths` now, into the folder here: files first, each folder
// before what is in it, then what is gone, the deepest first.
/** @param {Records} found */
function bringUpToDate(found) {
  const there = /** @type {[string, FileRecord][]} */ ([...found].filter(([, r]) => r))
    .sort(([a], [b]) => (a < b ? -1 : 1));
  const gone = [...found].filter(([, r]) => !r).map(([p]) => p).sort().reverse();
  let failed = 0;
  quietly(() => {
    for (const [path, record] of there) {
      try { takeIn(path, record); } catch (e) { ++failed; }
    }
    for (const path of gone) takeOut(path);
  });
  return failed;
}

// Another tab wrote or removed `paths`: they are read from the storage, behind this tab's own
// writes, so that the folder here ends as the storage has it.
/** @param {string[]} paths */
function hear(paths) {
  writing = writing.then(() => new Promise((resolve) => {
    if (!db) {
      resolve(null);
      return;
    }
    /** @type {Records} */
    const found = new Map();
    /** @type {IDBTransaction} */
    let tx;
    try {
      tx = db.transaction(RECORDS, 'readonly');
      const records = tx.objectStore(RECORDS);
      for (const path of paths) {
        if (!keeps(path) || path === FOLDER) continue;
        const request = records.get(path);
        request.onsuccess = () => found.set(path, request.result || null);
      }
    } catch (e) {
      resolve(null);
      return;
    }
    tx.oncomplete = () => {
      bringUpToDate(found);
      said.heard();
      resolve(null);
    };
    tx.onabort = () => resolve(null);
  }));
}

/** @returns {Promise<IDBDatabase>} */
function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(FOLDER, VERSION);
    request.onupgradeneeded = () => {
      const made = request.result;
      const records = made.objectStoreNames.contains(RECORDS)
        ? /** @type {IDBTransaction} */ (request.transaction).objectStore(RECORDS) : made.createObjectStore(RECORDS);
      if (!records.indexNames.contains('timestamp')) {
        records.createIndex('timestamp', 'timestamp', { unique: false });
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('blocked'));
  });
}

// Every record of the storage.
/** @returns {Promise<Records>} */
function readAll() {
  return new Promise((resolve, reject) => {
    /** @type {Records} */
    const found = new Map();
    const tx = /** @type {IDBDatabase} */ (db).transaction(RECORDS, 'readonly');
    const cursor = tx.objectStore(RECORDS).openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return;
      found.set(String(at.key), at.value);
      at.continue();
    };
    tx.oncomplete = () => resolve(found);
    tx.onabort = () => reject(tx.error);
  });
}

// The folder from IndexedDB, before the program starts; on the first visit the sample
// palettes. `messages` has complain (what went wrong with the storage), say (what to know) and
// heard (another tab changed the folder).
/**
 * @param {import('./kit.mjs').KitModule} M
 * @param {Listeners} messages
 */
export function openFolder(M, messages) {
  FS = M.FS;
  said = { ...said, ...messages };
  FS.mkdir(FOLDER);
  followChanges();
  M.addRunDependency('folder');
  // Listening from before the folder is read: what another tab writes meanwhile is read after.
  if (typeof BroadcastChannel === 'function') {
    tabs = new BroadcastChannel('tintbench-kit' + FOLDER);
    tabs.onmessage = (event) => {
      if (Array.isArray(event.data)) hear(event.data);
    };
  }
  writing = openDatabase().then((opened) => {
    db = opened;
    // A newer page that changes the storage's layout asks this one to let go.
    opened.onversionchange = () => opened.close();
    return readAll();
  }).then((found) => {
    if (bringUpToDate(found)) said.complain('Some files of the folder could not be read from the browser\'s storage.');
  }, () => {
    said.complain('The folder could not be read from the browser\'s storage; it starts empty.');
  }).then(() => {
    if (!FS.analyzePath(FOLDER + '/' + SEEDED).exists) {
      const puts = new Map();
      for (const n of FS.readdir(SAMPLES)) {
        if (n.startsWith('.')) continue;
        FS.writeFile(FOLDER + '/' + n, FS.readFile(SAMPLES + '/' + n));
        recordsFor(FOLDER + '/' + n, false, puts);
      }
      FS.writeFile(FOLDER + '/' + SEEDED, '');
      recordsFor(FOLDER + '/' + SEEDED, false, puts);
      write(puts).then((err) => { if (err) storageFailed(err); });
    }
    FS.chdir(FOLDER);
    M.removeRunDependency('folder');
  });
}

// A file or folder of the folder flushed (fd_sync): its record is written, and the flush
// resolves once the browser has stored it and the renames and removals made before it. `done`
// gets the error, or null.
/**
 * @param {string} path
 * @param {(err: unknown) => void} done
 */
export function flush(path, done) {
  /** @type {Records} */
  let records;
  try {
    records = recordsFor(path, false);
  } catch (e) {
    done(null);  // gone meanwhile: nothing to keep
    return;
  }
  if ([...records.values()].some((r) => r && r.contents)) askToLast();
  write(records).then((err) => {
    if (err) storageFailed(err);
    const told = err || unreported;
    unreported = null;
    done(told);
  });
}

// What this tab changed in the folder and did not flush, kept now (a program's end). What only
// another tab wrote or removed is not touched.
export function keepChanged() {
  /** @type {Records} */
  const records = new Map();
  const look = (/** @type {string} */ dir) => {
    for (const n of /** @type {string[]} */ (FS.readdir(dir))) {
      if (n === '.' || n === '..') continue;
      const path = dir + '/' + n;
      const stat = FS.lstat(path);
      if (known.get(path) !== stat.mtime.getTime()) {
        const record = recordOf(path);
        if (record) records.set(path, record);
      }
      if (FS.isDir(stat.mode)) look(path);
    }
  };
  look(FOLDER);
  return write(records).then((err) => {
    if (err) storageFailed(err);
    return err;
  });
}

// Resolves once every write asked for so far is in the browser's storage.
export const settled = () => writing;

// The files a person sees in the folder, by name: no hidden ones, no folders.
/** @returns {string[]} */
export function fileNames() {
  return /** @type {string[]} */ (FS.readdir(FOLDER)).filter((n) => !n.startsWith('.'))
    .filter((n) => FS.isFile(FS.stat(FOLDER + '/' + n).mode)).sort();
}

/** @type {(name: string) => number} */
export const fileSize = (name) => FS.stat(FOLDER + '/' + name).size;
/** @type {(name: string) => Uint8Array<ArrayBuffer>} */
export const readFile = (name) => FS.readFile(FOLDER + '/' + name);

// The page's own changes to the folder are kept at once; the programs keep theirs by
// flushing the files and the folder they write (hosts/canvas/canvas_library.js).
/**
 * @param {string} name
 * @param {Uint8Array} bytes
 */
export function keepFile(name, bytes) {
  const path = FOLDER + '/' + name;
  FS.writeFile(path, bytes);
  askToLast();
  return write(recordsFor(path, false)).then((err) => {
    if (err) storageFailed(err);
    return err;
  });
}

/** @param {string} name */
export function removeFile(name) {
  const path = FOLDER + '/' + name;
  quietly(() => FS.unlink(path));
  return write(new Map(), [path]).then((err) => {
    if (err) storageFailed(err);
    return err;
  });
}
