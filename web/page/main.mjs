// The page around the kit: loads the WebAssembly, opens the folder, starts the program the
// address names on the canvas host (or shows the chooser) and tells how it ended.
import { params, PROGRAMS, squarePixels } from './address.mjs';
import { barShown, crtShown, listenToBar, title, visionShown } from './bar.mjs';
import { listenToChooser, refreshPalettes } from './chooser.mjs';
import { $ } from './dom.mjs';
import { download, folderOpened, showListing } from './folder.mjs';
import { listenForFiles } from './import.mjs';
import { inputStarted, listenToInput } from './input.mjs';
import * as kit from './kit.mjs';
import { keepShared, paletteInAddress, sceneInAddress } from './link.mjs';
import { log, programSaid, say, trouble } from './messages.mjs';
import { closePicture, followPicture, listenToPicture, putPicture, showPicture } from './picture.mjs';
import {
  fitCanvas, focusScreen, keysAwaited, pointerShown, putFrame, screenMode, stage,
} from './screen.mjs';
import {
  offered, page, programEnded, programStarted, setModule, setSettled, setStage,
} from './state.mjs';
import { flush, FOLDER, keepChanged, keeps, openFolder, quotaExceeded, settled } from './storage.mjs';

window.kitPage = page;
setSettled(settled);

// A palette link starts the editor with its palette, a scene link with the scene's picture
// beside it and its colours the table, whatever else the address asks to run. The editor starts
// with one palette: an address with both takes the scene's.
const scene = sceneInAddress(location.hash);
const linked = scene ? null : paletteInAddress(location.hash);
const wanted = linked || scene ? 'tintbench' : params.get('run');

// The host's frames, once a display refresh, while a program runs.
function tick() {
  if (page.state !== 'running') return;
  kit.frame();
  followPicture();
  requestAnimationFrame(tick);
}

/** @param {string} program */
function started(program) {
  programStarted(program, PROGRAMS[program].palette ? params.get('palette') || 'rainbow.tbp' : null);
  title(program, '');
  $('screen').tabIndex = 0;  // a tab stop while there is a program to take the keys
  barShown();
  document.body.classList.add('in-program');
  document.body.classList.toggle('square', squarePixels);
  fitCanvas();
  requestAnimationFrame(tick);
  focusScreen();
}

/** @param {number} status */
function ended(status) {
  if (page.state !== 'running') return;
  programEnded(status);
  $('running').hidden = true;
  $('screen').tabIndex = -1;
  closePicture();
  document.body.classList.remove('in-program');
  pointerShown(false);
  $('ended-title').textContent = page.program + ' has ended' + (status ? ' (status ' + status + ')' : '');
  document.title = page.program + ' has ended \u2014 tintbench kit';
  say($('ended-title').textContent || '');
  /** @type {HTMLAnchorElement} */ ($('again')).href = location.search;
  $('ended').hidden = false;
  const recording = '/recording/' + page.program + '.gif';
  try {
    const gif = kit.module().FS.readFile(recording);
    const url = URL.createObjectURL(new Blob([gif], { type: 'image/gif' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = page.program + '.gif';
    a.className = 'button';
    a.textContent = 'Download the recording (' + Math.round(gif.length / 1024) + ' KiB)';
    $('ended').appendChild(a);
    a.click();
    offered(page.program + '.gif');
  } catch (e) { /* nothing was recorded */ }
  keepChanged();
  showListing();
}

function choose() {
  setStage('choosing');
  $('chooser').hidden = false;
}

// The scene a link carries, kept in the folder as an ILBM (scene.lbm, scene2.lbm, ...) for the
// editor to start with its colours and show beside the screen; null, the reason told, where the
// link holds none.
/** @param {{ text?: string, error?: string }} linkedScene */
function keepScene(linkedScene) {
  /** @type {{ bytes?: Uint8Array, error?: string }} */
  const file = linkedScene.text !== undefined ? kit.sceneFromLink(linkedScene.text)
    : { error: linkedScene.error };
  if (!file.bytes) {
    const why = file.error || '';
    log(why.startsWith('The ') ? why
      : why.charAt(0).toUpperCase() + why.slice(1) + '. The editor starts without it.', true);
    return null;
  }
  const name = keepShared(file.bytes, 'scene', '.lbm');
  if (!name) {
    log('Your folder has no free name for the link\'s scene (scene.lbm to scene99.lbm).', true);
    return null;
  }
  log('The link\'s scene is in your folder as ' + name + '.');
  return name;
}

function startProgram() {
  const program = wanted || '';
  if (!PROGRAMS[program]) {
    log('There is no program "' + program + '" here: tintbench, driftwalk or wavedrop.', true);
    choose();
    return;
  }
  const M = kit.module();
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
  const scenePicture = scene ? keepScene(scene) : null;
  if (scenePicture) args.push('--', scenePicture);
  M.thisProgram = program;
  started(program);
  M.callMain(args);
  fitCanvas(); // the host is there once the program first waits
  inputStarted();
  if (scenePicture) showPicture(scenePicture);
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
  listenToBar();
  listenToChooser();
  listenToPicture();
  new ResizeObserver(fitCanvas).observe(stage);

  const config = {
    thisProgram: wanted || 'tintbench',
    print: (/** @type {string} */ text) => log(text),
    printErr: programSaid,
    preRun: [(/** @type {import('./kit.mjs').KitModule} */ M) => {
      // Unsaved work a program keeps when it is stopped goes to a hidden folder of the
      // page's own folder, which the browser keeps.
      M.ENV.XDG_STATE_HOME = FOLDER + '/.state';
      openFolder(M, {
        complain: (/** @type {string} */ text) => log(text, true),
        say: (/** @type {string} */ text) => log(text),
        // Another tab of the page kept or removed a file: the listing shows it now.
        heard: () => {
          showListing();
          refreshPalettes();
        },
      });
    }],
    onExit: ended,
    onAbort: (/** @type {string} */ what) => {
      if (page.state === 'loading') return; // the start's own failure says it below
      log('The program stopped: ' + what, true);
      ended(1);
    },
    // The canvas host's side in the page (hosts/canvas/canvas_library.js).
    kit: {
      putFrame, putPicture, screenMode, pointerShown, keysAwaited, crtShown, visionShown, title,
      fileMade: (/** @type {string} */ name) => { keepChanged(); download(name); showListing(); },
      keeps, flush, quotaExceeded,
    },
  };

  // The program keeps its unsaved work as it changes (hosts/canvas/canvas.cpp), since a page
  // that goes never reaches the program's end and the browser need not finish a write to its
  // storage begun as the page goes. A page hidden may still be closed without a word: what
  // changed since the last keep is kept now.
  const leaving = () => {
    if (page.state === 'running') kit.leaving();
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
    kit.loaded(M);
    setModule(M);
    folderOpened();
    refreshPalettes();
    showListing();
    setInterval(showListing, 1000);
    if (wanted) startProgram();
    else choose();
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

/**
 * A new version of the site, its files kept whole by its own worker, is offered: Reload lets
 * the new worker take over and reloads once it has, so that the page comes from the new files
 * alone. (On the first visit there is no old version to replace.)
 * @param {ServiceWorkerRegistration} registration
 */
function offerUpdates(registration) {
  let asked = false;
  /** @param {ServiceWorker} worker */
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
