// The page's interface: what the tests and the curious can look at, the messages, the address,
// the canvas the host draws on, the folder's listing and the controls around the screen.
import { linkFor } from './link.mjs';
import { fileNames, fileSize, readFile, removeFile } from './storage.mjs';

export const $ = (id) => document.getElementById(id);
export const stage = $('stage');
export const canvas = $('screen');
// Takes typed text while the program waits for keys: focused, it opens a phone's keyboard.
export const typing = $('typing');
const logBox = $('log');
const context = canvas.getContext('2d', { alpha: false });

// Without a prototype: a name from the address such as "constructor" or "__proto__" is not a
// program.
export const PROGRAMS = Object.assign(Object.create(null), {
  tintbench: { palette: false },
  driftwalk: { palette: true },
  wavedrop: { palette: true },
});

// What the tests and the curious can look at (window.kitPage).
export const page = {
  state: 'loading', // loading, choosing, running, ended, trouble
  program: null,
  status: null,
  frames: 0,
  firstFrameAt: null,
  lastFrameAt: null,
  downloads: [],
  title: '',  // the program's caption: its file, and ' *' while changes are unsaved
  programState: '',  // what its title says after the caption (the editor's colours A and B)
  palette: null,  // the palette a demo was started with
  keysAwaited: false,  // the program waits in a key read (a prompt)
  sharedLink: null,  // the last link to a palette the page made
  crt: false,  // the CRT look is on
  vision: 'normal',  // whose eyes the screen's colours are shown for: normal, protan, deutan, tritan
  picture: null,  // the picture shown beside the screen: its name, moving ranges, cycling, frames
  messages: [],
  module: null,
};

// ---- Messages.

// A message: news in the page's own colour, or trouble (`bad`) in red and said to be one.
export function log(text, bad) {
  page.messages.push(text);
  const p = document.createElement('p');
  if (bad) {
    p.className = 'bad';
    const word = document.createElement('span');
    word.className = 'unseen';
    word.textContent = 'Error: ';
    p.append(word);
  }
  p.append(text);
  logBox.appendChild(p);
  logBox.scrollTop = logBox.scrollHeight;
}

// What a program writes to standard error that tells what it did rather than what went wrong:
// its own notes of a file saved and of unsaved work kept ("PROGRAM: WHAT").
const NOTES = /^[a-z]+: (saved the |your unsaved colours are kept |the unsaved colours of )/;
export function programSaid(text) {
  log(text, !NOTES.test(text));
}

// Said to a screen reader, and nowhere else.
export function say(text) {
  const spoken = $('spoken');
  // The same words again are news again: the region is emptied first.
  spoken.textContent = '';
  requestAnimationFrame(() => { spoken.textContent = text; });
}

// The program's caption (its file, and ' *' while changes are unsaved) names the tab; its
// state (the editor's colours A and B, a notice) is shown beside its name in the bar.
export function title(caption, state) {
  const changed = caption !== page.title;
  page.title = caption;
  page.programState = state;
  document.title = caption + ' \u2014 tintbench kit';
  $('now-name').textContent = caption;
  $('now-state').textContent = state || page.palette && 'with ' + page.palette || '';
  if (changed && state) say(caption + '. ' + state);
  else if (changed) say(caption);
  else if (state) say(state);
}

export function trouble(text) {
  page.state = 'trouble';
  for (const id of ['chooser', 'ended', 'running']) $(id).hidden = true;
  $('trouble-text').textContent = text;
  $('trouble').hidden = false;
}

// ---- The address.

export const params = new URLSearchParams(location.search);
export const squarePixels = params.get('aspect') === 'off';

function addressFor(program, palette, record) {
  const p = new URLSearchParams({ run: program });
  if (PROGRAMS[program].palette) p.set('palette', palette);
  if (record) p.set('record', '1');
  if (squarePixels) p.set('aspect', 'off');
  return '?' + p.toString();
}

// ---- The screen.

let imageData = null;
export function putFrame(view, width, height, x, y, w, h) {
  if (!imageData || imageData.data.buffer !== view.buffer ||
      imageData.data.byteOffset !== view.byteOffset || imageData.width !== width ||
      imageData.height !== height) {
    imageData = new ImageData(new Uint8ClampedArray(view.buffer, view.byteOffset,
      width * height * 4), width, height);
  }
  // The host draws at the canvas's size, or larger for the CRT look: the canvas takes the
  // frame's size (which clears it, and the host draws whole after any change of size).
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  context.putImageData(imageData, 0, 0, x, y, w, h);
  const now = performance.now();
  if (page.firstFrameAt === null) page.firstFrameAt = now;
  page.lastFrameAt = now;
  page.frames += 1;
}

export function screenMode(graphics) {
  if (!graphics) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
}

export function pointerShown(shown) {
  canvas.classList.toggle('no-pointer', shown);
}

export function fitCanvas() {
  const box = stage.getBoundingClientRect();
  const cssW = Math.max(0, Math.round(box.width)), cssH = Math.max(0, Math.round(box.height));
  const ratio = window.devicePixelRatio || 1;
  const pxW = Math.round(cssW * ratio), pxH = Math.round(cssH * ratio);
  if (page.module && page.state === 'running') {
    page.module._kit_resize(cssW, cssH, pxW, pxH);  // the host's next frame sizes the canvas
    return;
  }
  if (canvas.width !== pxW) canvas.width = pxW;
  if (canvas.height !== pxH) canvas.height = pxH;
}

// The keys go where the program waits for them: the text field while it reads typed text,
// which brings up a phone's keyboard, else the canvas.
export function focusScreen() {
  if (page.state !== 'running') return;
  (page.keysAwaited ? typing : canvas).focus({ preventScroll: true });
}

// After a control was used: a click or a tap gives the keys back to the program, while a
// control reached by the keyboard (Enter or Space: no click count) keeps the focus, so that Tab
// goes on from there.
export function backToScreen(event) {
  if (!event || event.detail > 0) focusScreen();
}

// A prompt takes the keys from the screen, and gives them back there; the focus elsewhere on
// the page stays where the user put it.
export function keysAwaited(awaited) {
  page.keysAwaited = awaited;
  $('keyboard').setAttribute('aria-pressed', String(awaited));
  const at = document.activeElement;
  if (awaited && (at === canvas || at === document.body || at === null)) focusScreen();
  else if (!awaited && at === typing) focusScreen();
  if (awaited) say('The program waits for typed keys.');
}

// The CRT look's toggle shows whether it is on, whichever way it was turned (Ctrl+F12).
export function crtShown(on) {
  page.crt = on;
  $('crt').setAttribute('aria-pressed', String(on));
}

// The vision's control names the view and is pressed while it is not normal vision, whichever
// way it was stepped (F9).
export function visionShown(vision) {
  page.vision = vision;
  $('vision').setAttribute('aria-pressed', String(vision !== 'normal'));
  $('vision-name').textContent = vision;
}

// A browser may refuse (an embedding page, a setting, a request without the user's gesture):
// it is told.
export function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  const refused = (why) => log('This browser did not show the kit full screen' + (why ? ': ' + why : '.'), true);
  if (!stage.requestFullscreen) refused('');
  else stage.requestFullscreen().catch((e) => refused(e && e.message));
}

// The host has news (input, a stop): its pending wait ends now.
export function news() {
  if (page.module && page.module.KitWaitNews) page.module.KitWaitNews();
}

// ---- The folder.

export function download(name) {
  const url = URL.createObjectURL(new Blob([readFile(name)], { type: 'application/octet-stream' }));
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
export function showListing() {
  if (!page.module) return;
  const names = fileNames();
  const sizes = names.map(fileSize);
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
    take.addEventListener('click', (e) => { download(name); backToScreen(e); });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'quiet';
    remove.textContent = 'Remove';
    remove.title = 'Remove ' + name + ' from the folder';
    remove.addEventListener('click', () => {
      if (!confirm('Remove ' + name + ' from your folder?')) return;
      removeFile(name);
      showListing();
      refreshPalettes();
    });
    li.append(label, size, take, remove);
    list.appendChild(li);
  });
}

// The palette menu offers the folder's palettes. Until one is chosen there, each demo's card
// keeps its own (driftwalk's fire, wavedrop's rainbow); the address's palette is a choice.
let paletteChosen = params.has('palette');
export function refreshPalettes() {
  const select = $('palette');
  const current = select.value || params.get('palette') || 'rainbow.tbp';
  const names = fileNames().filter((n) => /\.tbp$/i.test(n));
  select.textContent = '';
  for (const n of names) select.add(new Option(n, n, false, n === current));
  updateLinks();
}

function updateLinks() {
  const record = $('record').checked;
  for (const a of /** @type {NodeListOf<HTMLAnchorElement>} */ (document.querySelectorAll('.program'))) {
    a.dataset.palette ??= new URLSearchParams(a.search).get('palette') || 'rainbow.tbp';
    const palette = paletteChosen ? $('palette').value || 'rainbow.tbp' : a.dataset.palette;
    a.href = addressFor(a.dataset.program, palette, record);
  }
}

// ---- The controls around the screen.

// A link to the colours the program shows now, on the clipboard (or in the messages, where the
// browser keeps the clipboard to itself).
function sharePalette(event) {
  const M = page.module;
  const at = M._kit_colour_table();
  const link = linkFor(M.HEAPU8.subarray(at, at + 768));
  page.sharedLink = link;
  const told = () => log('A link to these colours is on the clipboard: it opens the editor with them.');
  const shown = () => log('A link to these colours, to copy: ' + link);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).then(told, shown);
  } else {
    shown();
  }
  backToScreen(event);
}

export function listenToControls() {
  $('files-toggle').addEventListener('click', (e) => {
    const files = $('files');
    files.hidden = !files.hidden;
    $('files-toggle').setAttribute('aria-expanded', String(!files.hidden));
    showListing();
    fitCanvas();
    backToScreen(e);
  });
  $('aspect').addEventListener('click', (e) => {
    const square = $('aspect').getAttribute('aria-pressed') !== 'true';
    $('aspect').setAttribute('aria-pressed', String(square));
    page.module._kit_aspect(square ? 0 : 1);
    document.body.classList.toggle('square', square);
    const p = new URLSearchParams(location.search);
    if (square) p.set('aspect', 'off'); else p.delete('aspect');
    history.replaceState(null, '', '?' + p.toString());
    backToScreen(e);
  });
  $('crt').addEventListener('click', (e) => {
    page.module._kit_crt(page.crt ? 0 : 1);
    news();
    backToScreen(e);
  });
  $('vision').addEventListener('click', (e) => {
    page.module._kit_vision_step();
    news();
    backToScreen(e);
  });
  $('fullscreen').addEventListener('click', (e) => { toggleFullScreen(); backToScreen(e); });
  $('shot').addEventListener('click', (e) => { page.module._kit_screenshot(); news(); backToScreen(e); });
  $('stop').addEventListener('click', (e) => { page.module._kit_stop(); news(); });
  $('share').addEventListener('click', sharePalette);
  // A phone has no key to press before the program waits for one: this brings up its keyboard.
  $('keyboard').addEventListener('click', () => typing.focus({ preventScroll: true }));
  $('palette').addEventListener('change', () => {
    paletteChosen = true;
    updateLinks();
  });
  $('record').addEventListener('change', updateLinks);
  new ResizeObserver(fitCanvas).observe(stage);
}
