// The page around the kit: loads the WebAssembly, opens the folder, starts the program the
// address names on the canvas host (or shows the chooser) and tells how it ended.
import { listenForFiles } from './import.mjs';
import { listenToInput } from './input.mjs';
import { keepShared, paletteInAddress } from './link.mjs';
import { closePicture, listenToPicture, putPicture } from './picture.mjs';
import { flush, FOLDER, keepChanged, keeps, openFolder, quotaExceeded, settled } from './storage.mjs';
import {
  $, crtShown, visionShown, download, fitCanvas, focusScreen, keysAwaited, listenToControls, log, news, page, params,
  pointerShown, programSaid, PROGRAMS, putFrame, refreshPalettes, say, screenMode, showListing,
  squarePixels, title, trouble,
} from './ui.mjs';

window.kitPage = page;
page.settled = settled;

// A palette link starts the editor with its palette, whatever else the address asks to run.
const linked = paletteInAddress(location.hash);
const wanted = linked ? 'tintbench' : params.get('run');

function tick() {
  if (page.state !== 'running') return;
  page.module._kit_frame();
  requestAnimationFrame(tick);
}

function started(program) {
  page.state = 'running';
  page.program = program;
  page.palette = PROGRAMS[program].palette ? params.get('palette') || 'rainbow.tbp' : null;
  title(program, '');
  $('screen').tabIndex = 0;  // a tab stop while there is a program to take the keys
  $('running').hidden = false;
  $('save').hidden = program !== 'tintbench';  // the editor's Ctrl+S
  $('aspect').setAttribute('aria-pressed', String(squarePixels));
  document.body.classList.add('in-program');
  document.body.classList.toggle('square', squarePixels);
  fitCanvas();
  requestAnimationFrame(tick);
  focusScreen();
}

function ended(status) {
  if (page.state !== 'running') return;
  page.state = 'ended';
  page.status = status;
  $('running').hidden = true;
  $('screen').tabIndex = -1;
  closePicture();
  document.body.classList.remove('in-program');
  pointerShown(false);
  $('ended-title').textContent = page.program + ' has ended' + (status ? ' (status ' + status + ')' : '');
  document.title = page.program + ' has ended \u2014 tintbench kit';
  say($('ended-title').textContent);
  $('again').href = location.search;
  $('ended').hidden = false;
  const recording = '/recording/' + page.program + '.gif';
  try {
    const gif = page.module.FS.readFile(recording);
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
  keepChanged();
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
  const M = page.module;
  const args = [];
  if (squarePixels) args.push('--aspect', 'off');
  if (params.get('record') === '1') {
    try { M.FS.mkdir('/recording'); } catch (e) { /* there already */ }
    args.push('--record', '/recording/' + program + '.gif');
  }
  if (PROGRAMS[program].palette) args.push('--', params.get('palette') || 'rainbow.tbp');
  if (linked && linked.error) log(linked.error, true);
  if (linked && linked.bytes) {
    const name = keepShared(linked.bytes);
    if (name) {
      log('The link\'s palette is in your folder as ' + name + '.');
      args.push('--', name);
    } else {
      log('Your folder has no free name for the link\'s palette (shared.tbp to shared99.tbp).', true);
    }
  }
  M.thisProgram = program;
  started(program);
  M.callMain(args);
  fitCanvas(); // the host is there once the program first waits
}

function boot() {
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
  listenToInput();
  listenForFiles();
  listenToControls();
  listenToPicture();

  const config = {
    thisProgram: wanted || 'tintbench',
    print: (text) => log(text),
    printErr: programSaid,
    preRun: [(M) => {
      // Unsaved work a program keeps when it is stopped goes to a hidden folder of the
      // page's own folder, which the browser keeps.
      M.ENV.XDG_STATE_HOME = FOLDER + '/.state';
      openFolder(M, {
        complain: (text) => log(text, true),
        say: (text) => log(text),
        // Another tab of the page kept or removed a file: the listing shows it now.
        heard: () => {
          if (!page.module) return;
          showListing();
          refreshPalettes();
        },
      });
    }],
    onExit: (status) => ended(status),
    onAbort: (what) => {
      if (page.state === 'loading') return; // the start's own failure says it below
      log('The program stopped: ' + what, true);
      ended(1);
    },
    // The canvas host's side in the page (hosts/canvas/canvas_library.js).
    kit: {
      putFrame, putPicture, screenMode, pointerShown, keysAwaited, crtShown, visionShown,
      title,
      fileMade: (name) => { keepChanged(); download(name); showListing(); },
      keeps, flush, quotaExceeded,
    },
  };

  // The program keeps its unsaved work as it changes (hosts/canvas/canvas.cpp), since a page
  // that goes never reaches the program's end and the browser need not finish a write to its
  // storage begun as the page goes. A page hidden may still be closed without a word: what
  // changed since the last keep is kept now.
  const leaving = () => {
    if (page.state !== 'running') return;
    page.module._kit_leaving();
    news();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') leaving();
  });
  addEventListener('pagehide', leaving);

  // Leaving with unsaved colours asks first; a Stop keeps them for the next start.
  addEventListener('beforeunload', (event) => {
    if (page.state === 'running' && page.title.includes(' *')) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  createKit(config).then((M) => {
    page.module = M;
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
}

// The site's files kept for offline use and installing (sw.js); a page opened from a file, or
// a browser without service workers, runs as before.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  navigator.serviceWorker.register('sw.js').then(offerUpdates, () => {
    log('This browser keeps no copy of the kit for offline use.');
  });
}

// A new version of the site, its files kept whole by its own worker, is offered: Reload lets the
// new worker take over and reloads once it has, so that the page comes from the new files alone.
// (On the first visit there is no old version to replace.)
function offerUpdates(registration) {
  let asked = false;
  const offer = (worker) => {
    if (!navigator.serviceWorker.controller) return;
    $('update').hidden = false;
    $('update-reload').onclick = () => {
      asked = true;
      worker.postMessage('take-over');
    };
    say('A new version of the kit is ready: Reload to use it.');
  };
  if (registration.waiting) offer(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') offer(worker);
    });
  });
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (asked) location.reload();
  });
  // A page left open looks again whenever it is seen.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') registration.update().catch(() => {});
  });
}

keepForOffline();
boot();
