// The page around the kit: starts the program the address names on the canvas host, passes
// it the mouse, the keyboard and the canvas's size, and keeps the folder the programs see in
// the browser's storage (IndexedDB).
'use strict';

(function () {
  const FOLDER = '/files';        // the programs' current directory, kept in IndexedDB
  const SAMPLES = '/samples';     // the shipped palettes, the folder's first contents
  const SCRATCH = '/import';      // files being brought in, before they are palettes
  const SEEDED = '.kit-folder';   // in the folder once it has had its samples
  const PROGRAMS = {
    tintbench: { palette: false },
    driftwalk: { palette: true },
    wavedrop: { palette: true },
  };
  // kit_key's answer and modifier bits (hosts/canvas/canvas.cpp).
  const KEY_TAKEN = 1, KEY_FULL_SCREEN = 2;
  const MOD_CTRL = 1, MOD_ALT = 2, MOD_META = 4, MOD_NUM_LOCK = 8, MOD_ALT_GRAPH = 16;

  const $ = (id) => document.getElementById(id);
  const stage = $('stage'), canvas = $('screen'), logBox = $('log');
  const context = canvas.getContext('2d', { alpha: false });

  // What the tests and the curious can look at.
  const page = {
    state: 'loading', // loading, choosing, running, ended, trouble
    program: null,
    status: null,
    frames: 0,
    firstFrameAt: null,
    lastFrameAt: null,
    downloads: [],
    messages: [],
    module: null,
  };
  window.kitPage = page;

  // ---- Messages.

  function log(text, bad) {
    page.messages.push(text);
    const p = document.createElement('p');
    if (bad) p.className = 'bad';
    p.textContent = text;
    logBox.appendChild(p);
    logBox.scrollTop = logBox.scrollHeight;
  }

  function trouble(text) {
    page.state = 'trouble';
    for (const id of ['chooser', 'ended', 'running']) $(id).hidden = true;
    $('trouble-text').textContent = text;
    $('trouble').hidden = false;
  }

  // ---- The address.

  const params = new URLSearchParams(location.search);
  const wanted = params.get('run');
  const squarePixels = params.get('aspect') === 'off';

  function addressFor(program, palette, record) {
    const p = new URLSearchParams({ run: program });
    if (PROGRAMS[program].palette) p.set('palette', palette);
    if (record) p.set('record', '1');
    if (squarePixels) p.set('aspect', 'off');
    return '?' + p.toString();
  }

  // ---- The folder.

  let Module = null;
  let syncing = Promise.resolve();

  // Writes the folder to IndexedDB, one write at a time; `done` gets the error or null.
  function sync(done) {
    syncing = syncing.then(() => new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        if (err) storageFailed(err);
        if (done) done(err || null);
        resolve();
      });
    }));
    return syncing;
  }

  function storageFailed(err) {
    const quota = err && (err.name === 'QuotaExceededError' ||
      (err.target && err.target.error && err.target.error.name === 'QuotaExceededError'));
    log(quota ? 'The browser\'s storage for this page is full: the folder could not be kept.'
      : 'The folder could not be written to the browser\'s storage.', true);
  }

  function folderNames() {
    return Module.FS.readdir(FOLDER).filter((n) => !n.startsWith('.'))
      .filter((n) => Module.FS.isFile(Module.FS.stat(FOLDER + '/' + n).mode)).sort();
  }

  function download(name) {
    const bytes = Module.FS.readFile(FOLDER + '/' + name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    page.downloads.push(name);
  }

  let shownListing = '';
  function showListing() {
    if (!Module) return;
    const names = folderNames();
    const sizes = names.map((n) => Module.FS.stat(FOLDER + '/' + n).size);
    const key = names.map((n, i) => n + ':' + sizes[i]).join('/');
    if (key === shownListing) return;
    shownListing = key;
    const list = $('listing');
    list.textContent = '';
    if (names.length === 0) {
      const li = document.createElement('li');
      li.className = 'empty';
      li.textContent = 'Nothing here yet.';
      list.appendChild(li);
    }
    names.forEach((name, i) => {
      const li = document.createElement('li');
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      label.title = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = sizes[i] + ' B';
      const take = document.createElement('button');
      take.type = 'button';
      take.textContent = 'Download';
      take.addEventListener('click', () => { download(name); focusScreen(); });
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'quiet';
      remove.textContent = 'Remove';
      remove.title = 'Remove ' + name + ' from the folder';
      remove.addEventListener('click', () => {
        if (!confirm('Remove ' + name + ' from your folder?')) return;
        Module.FS.unlink(FOLDER + '/' + name);
        sync();
        showListing();
        refreshPalettes();
      });
      li.append(label, size, take, remove);
      list.appendChild(li);
    });
  }

  // A palette name the editor's prompt can take: 8 characters before ".tbp".
  function paletteName(fileName) {
    const stem = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
    return (stem || 'palette') + '.tbp';
  }

  function writeString(text, at, room) {
    Module.stringToUTF8(text, at, room);
    return at;
  }

  // Through the converter's readers: a palette comes in as a .tbp, anything else is refused
  // with tbpconv's own words and the folder is left as it was.
  async function bringIn(file) {
    const FS = Module.FS;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const safe = file.name.replace(/[\/\0]/g, '_') || 'file';
    const target = paletteName(file.name);
    try { FS.mkdir(SCRATCH); } catch (e) { /* there already */ }
    FS.writeFile(SCRATCH + '/' + safe, bytes);
    const strings = Module._kit_strings();
    const status = Module._kit_import(writeString(SCRATCH, strings, 256),
      writeString(safe, strings + 256, 256), writeString(target, strings + 512, 256));
    const said = Module.UTF8ToString(Module._kit_import_message()).trim();
    let made = null;
    if (status === 0) made = FS.readFile(SCRATCH + '/' + target);
    for (const n of [safe, target]) { try { FS.unlink(SCRATCH + '/' + n); } catch (e) { /* never made */ } }
    // A warning means the file was not quite a palette (too long, too short, out of range):
    // the desktop would take it only with those words, the page keeps the folder as it was.
    if (status !== 0 || / warning: /.test(said)) {
      log(said.split('\n')[0] || ('tbpconv: ' + safe + ': not a palette'), true);
      return false;
    }
    FS.writeFile(FOLDER + '/' + target, made);
    await sync();
    if (said) log(said);
    log('Brought in ' + file.name + ' as ' + target + '.');
    showListing();
    refreshPalettes();
    return true;
  }
  page.settled = () => syncing;

  async function bringInAll(files) {
    for (const f of files) {
      try { await bringIn(f); } catch (e) { log('Could not bring in ' + f.name + ': ' + e, true); }
    }
  }

  function refreshPalettes() {
    const select = $('palette');
    const current = select.value || params.get('palette') || 'rainbow.tbp';
    const names = folderNames().filter((n) => /\.tbp$/i.test(n));
    select.textContent = '';
    for (const n of names) select.add(new Option(n, n, false, n === current));
    updateLinks();
  }

  function updateLinks() {
    const palette = $('palette').value || 'rainbow.tbp';
    const record = $('record').checked;
    for (const a of document.querySelectorAll('.program')) {
      a.href = addressFor(a.dataset.program, palette, record);
    }
  }

  // ---- The screen.

  let imageData = null;
  function putFrame(view, width, height, x, y, w, h) {
    if (!imageData || imageData.data.buffer !== view.buffer ||
        imageData.data.byteOffset !== view.byteOffset || imageData.width !== width ||
        imageData.height !== height) {
      imageData = new ImageData(new Uint8ClampedArray(view.buffer, view.byteOffset,
        width * height * 4), width, height);
    }
    if (canvas.width !== width || canvas.height !== height) return;
    context.putImageData(imageData, 0, 0, x, y, w, h);
    const now = performance.now();
    if (page.firstFrameAt === null) page.firstFrameAt = now;
    page.lastFrameAt = now;
    page.frames += 1;
  }

  function screenMode(graphics) {
    if (!graphics) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
  }

  function pointerShown(shown) {
    canvas.classList.toggle('no-pointer', shown);
  }

  function fitCanvas() {
    const box = stage.getBoundingClientRect();
    const cssW = Math.max(0, Math.round(box.width)), cssH = Math.max(0, Math.round(box.height));
    const ratio = window.devicePixelRatio || 1;
    const pxW = Math.round(cssW * ratio), pxH = Math.round(cssH * ratio);
    if (canvas.width !== pxW) canvas.width = pxW;
    if (canvas.height !== pxH) canvas.height = pxH;
    if (Module && page.state === 'running') Module._kit_resize(cssW, cssH, pxW, pxH);
  }

  function tick() {
    if (page.state !== 'running') return;
    Module._kit_frame();
    requestAnimationFrame(tick);
  }

  function news() {
    if (Module && Module.kitNews) Module.kitNews();
  }

  function focusScreen() {
    if (page.state === 'running') canvas.focus({ preventScroll: true });
  }

  // ---- Input.

  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
  }

  let buttonsHeld = 0;
  canvas.addEventListener('mousedown', (e) => {
    if (page.state !== 'running') return;
    e.preventDefault(); // no autoscroll on the middle button, no text selection
    focusScreen();
    buttonsHeld |= 1 << e.button;
    const [x, y] = canvasPoint(e);
    Module._kit_button(e.button, 1, x, y);
    news();
  });
  window.addEventListener('mouseup', (e) => {
    if (page.state !== 'running' || !(buttonsHeld & (1 << e.button))) return;
    buttonsHeld &= ~(1 << e.button);
    const [x, y] = canvasPoint(e);
    Module._kit_button(e.button, 0, x, y);
    news();
  });
  window.addEventListener('mousemove', (e) => {
    if (page.state !== 'running') return;
    if (buttonsHeld === 0 && e.target !== canvas) return;
    const [x, y] = canvasPoint(e);
    Module._kit_pointer(x, y);
    news();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('auxclick', (e) => e.preventDefault());

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  window.addEventListener('keydown', (e) => {
    if (page.state !== 'running') return;
    const t = e.target;
    if (t !== canvas && t !== document.body && t !== document.documentElement) return;
    const mods = (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0) | (e.metaKey ? MOD_META : 0) |
      (e.getModifierState('NumLock') ? MOD_NUM_LOCK : 0) |
      (e.getModifierState('AltGraph') ? MOD_ALT_GRAPH : 0);
    const strings = Module._kit_strings();
    const answer = Module._kit_key(writeString(e.code, strings, 64),
      writeString(e.key.length <= 4 ? e.key : '', strings + 64, 64), mods, e.repeat ? 1 : 0);
    news();
    if (answer & KEY_FULL_SCREEN) toggleFullScreen();
    if (answer & (KEY_TAKEN | KEY_FULL_SCREEN)) e.preventDefault();
  });

  document.addEventListener('visibilitychange', () => {
    if (Module && page.state === 'running') Module._kit_visible(document.hidden ? 0 : 1);
  });

  // Files dropped anywhere on the page, or picked.
  let dragDepth = 0;
  window.addEventListener('dragenter', (e) => {
    if (!e.dataTransfer || ![...e.dataTransfer.types].includes('Files')) return;
    dragDepth += 1;
    $('drop-hint').hidden = false;
  });
  window.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) $('drop-hint').hidden = true;
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    if (Module && e.dataTransfer && e.dataTransfer.files.length) bringInAll([...e.dataTransfer.files]);
  });
  $('bring').addEventListener('change', (e) => {
    bringInAll([...e.target.files]).then(() => { e.target.value = ''; });
  });

  $('files-toggle').addEventListener('click', () => {
    const files = $('files');
    files.hidden = !files.hidden;
    $('files-toggle').setAttribute('aria-expanded', String(!files.hidden));
    showListing();
    fitCanvas();
    focusScreen();
  });
  $('aspect').addEventListener('click', () => {
    const square = $('aspect').getAttribute('aria-pressed') !== 'true';
    $('aspect').setAttribute('aria-pressed', String(square));
    Module._kit_aspect(square ? 0 : 1);
    const p = new URLSearchParams(location.search);
    if (square) p.set('aspect', 'off'); else p.delete('aspect');
    history.replaceState(null, '', '?' + p.toString());
    focusScreen();
  });
  $('fullscreen').addEventListener('click', () => { toggleFullScreen(); focusScreen(); });
  $('shot').addEventListener('click', () => { Module._kit_screenshot(); news(); focusScreen(); });
  $('stop').addEventListener('click', () => { Module._kit_stop(); news(); });
  $('palette').addEventListener('change', updateLinks);
  $('record').addEventListener('change', updateLinks);
  new ResizeObserver(fitCanvas).observe(stage);

  // ---- Start.

  function started(program) {
    page.state = 'running';
    page.program = program;
    $('now').innerHTML = '';
    const name = document.createElement('strong');
    name.textContent = program;
    $('now').append(name);
    if (params.get('palette') && PROGRAMS[program].palette) {
      $('now').append(' with ' + params.get('palette'));
    }
    $('running').hidden = false;
    $('aspect').setAttribute('aria-pressed', String(squarePixels));
    document.title = program + ' \u2014 tintbench kit';
    fitCanvas();
    requestAnimationFrame(tick);
    focusScreen();
  }

  function ended(status) {
    if (page.state !== 'running') return;
    page.state = 'ended';
    page.status = status;
    $('running').hidden = true;
    pointerShown(false);
    $('ended-title').textContent = page.program + ' has ended' + (status ? ' (status ' + status + ')' : '');
    $('again').href = location.search;
    $('ended').hidden = false;
    const recording = '/recording/' + page.program + '.gif';
    try {
      const gif = Module.FS.readFile(recording);
      const url = URL.createObjectURL(new Blob([gif], { type: 'image/gif' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = page.program + '.gif';
      a.className = 'button';
      a.textContent = 'Download the recording (' + Math.round(gif.length / 1024) + ' KiB)';
      $('ended').appendChild(a);
      a.click();
      page.downloads.push(page.program + '.gif');
    } catch (e) { /* nothing was recorded */ }
    sync();
    showListing();
  }

  function startProgram() {
    const program = wanted;
    if (!PROGRAMS[program]) {
      log('There is no program "' + program + '" here: tintbench, driftwalk or wavedrop.', true);
      page.state = 'choosing';
      $('chooser').hidden = false;
      return;
    }
    const args = [];
    if (squarePixels) args.push('--aspect', 'off');
    if (params.get('record') === '1') {
      try { Module.FS.mkdir('/recording'); } catch (e) { /* there already */ }
      args.push('--record', '/recording/' + program + '.gif');
    }
    if (PROGRAMS[program].palette) args.push('--', params.get('palette') || 'rainbow.tbp');
    Module.thisProgram = program;
    started(program);
    Module.callMain(args);
    fitCanvas(); // the host is there once the program first waits
  }

  // The folder from IndexedDB; on the first visit the sample palettes.
  function openFolder(M) {
    const FS = M.FS;
    FS.mkdir(FOLDER);
    FS.mount(M.IDBFS, {}, FOLDER);
    M.addRunDependency('folder');
    FS.syncfs(true, (err) => {
      if (err) log('The folder could not be read from the browser\'s storage; it starts empty.', true);
      let seeded = false;
      try { FS.stat(FOLDER + '/' + SEEDED); seeded = true; } catch (e) { /* a first visit */ }
      if (!seeded) {
        for (const n of FS.readdir(SAMPLES)) {
          if (n.startsWith('.')) continue;
          FS.writeFile(FOLDER + '/' + n, FS.readFile(SAMPLES + '/' + n));
        }
        FS.writeFile(FOLDER + '/' + SEEDED, '');
        FS.syncfs(false, (e) => { if (e) storageFailed(e); });
      }
      FS.chdir(FOLDER);
      M.removeRunDependency('folder');
    });
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    trouble('This browser cannot run WebAssembly, which the kit needs. A current Firefox, ' +
      'Chrome, Edge or Safari can.');
    return;
  }
  if (typeof createKit !== 'function') {
    trouble('The kit\'s program (kit.js) did not load. If you serve the site yourself, check ' +
      'that every file of the site folder is there.');
    return;
  }

  const config = {
    thisProgram: wanted || 'tintbench',
    print: (text) => log(text),
    printErr: (text) => log(text, true),
    preRun: [(M) => openFolder(M)],
    onExit: (status) => ended(status),
    onAbort: (what) => {
      if (page.state === 'loading') return; // the start's own failure says it below
      log('The program stopped: ' + what, true);
      ended(1);
    },
    kit: {
      putFrame, screenMode, pointerShown,
      fileMade: (name) => { sync(); download(name); showListing(); },
      sync: (done) => sync(done),
    },
  };

  createKit(config).then((M) => {
    Module = M;
    page.module = M;
    M.kitNews = () => M.KitWaitNews && M.KitWaitNews();
    // A program's rename or removal in the folder is kept too (its writes are kept as they
    // are flushed): the names change in IndexedDB right after.
    for (const name of ['rename', 'unlink']) {
      const original = M.FS[name];
      M.FS[name] = function (path, ...rest) {
        const result = original.call(this, path, ...rest);
        const where = String(path).startsWith('/') ? String(path) : M.FS.cwd() + '/' + path;
        if (where.startsWith(FOLDER + '/')) sync();
        return result;
      };
    }
    refreshPalettes();
    showListing();
    setInterval(showListing, 1000);
    if (wanted) {
      startProgram();
    } else {
      page.state = 'choosing';
      $('chooser').hidden = false;
    }
  }, (err) => {
    trouble('The kit\'s WebAssembly (kit.wasm) could not be loaded: ' +
      (err && err.message ? err.message : err) + '. If you serve the site yourself, check that ' +
      'kit.wasm is there and is served as application/wasm.');
  });
})();
