// The user's picture beside the screen (below it on a phone): a picture file of the folder,
// shown by the canvas host through the program's live colour table (hosts/core/picture_pane.h),
// its colour cycling turning by real time. A click on it picks the entry under the pointer as
// colour A, the right button or a finger held as B, as the desktop's picture window does.
import { $ } from './dom.mjs';
import { offerBytes, showListing } from './folder.mjs';
import * as kit from './kit.mjs';
import { sceneLinkFor } from './link.mjs';
import { log } from './messages.mjs';
import { backToScreen, focusScreen } from './screen.mjs';
import {
  linkMade, page, pictureFrameShown, setPicture, setPictureCycling, setPictureRanges,
} from './state.mjs';
import { fileNames, keepFile } from './storage.mjs';

/** @type {HTMLCanvasElement} */
export const pictureCanvas = $('picture');
const context = /** @type {CanvasRenderingContext2D} */ (pictureCanvas.getContext('2d', { alpha: false }));
const side = $('picture-side');
/** @type {HTMLSelectElement} */
const choice = $('picture-file');
/** @type {HTMLButtonElement} */
const cycle = $('picture-cycle');
/** @type {HTMLButtonElement} */
const save = $('picture-save');
/** @type {HTMLSelectElement} */
const format = $('picture-format');
/** @type {HTMLButtonElement} */
const share = $('picture-share');
const PICTURES = /\.(png|pcx|gif|lbm|bbm|iff|ilbm)$/i;
const HOLD_MS = 500;  // a finger held this long picks colour B, as a held finger does on the screen

// The picture's canvas on the page and in pixels.
/** @returns {[number, number, number, number]} */
function canvasSize() {
  const box = pictureCanvas.getBoundingClientRect();
  const cssW = Math.max(0, Math.round(box.width)), cssH = Math.max(0, Math.round(box.height));
  const ratio = window.devicePixelRatio || 1;
  return [cssW, cssH, Math.round(cssW * ratio), Math.round(cssH * ratio)];
}

/**
 * The host's drawing of the picture, `width` x `height` RGBA bytes.
 * @param {Uint8Array} view
 * @param {number} width
 * @param {number} height
 */
export function putPicture(view, width, height) {
  if (pictureCanvas.width !== width) pictureCanvas.width = width;
  if (pictureCanvas.height !== height) pictureCanvas.height = height;
  context.putImageData(new ImageData(new Uint8ClampedArray(view), width, height), 0, 0);
  pictureFrameShown();
}

function showCycling() {
  const moving = page.picture && page.picture.ranges > 0;
  cycle.disabled = !moving;
  cycle.setAttribute('aria-pressed', String(Boolean(moving && page.picture?.cycling)));
  save.disabled = share.disabled = !page.picture;
}

// Once a display refresh: the ranges typed at the prompt (or taken back) show on the Cycling
// toggle as the picture's own do.
export function followPicture() {
  if (!page.picture) return;
  const ranges = kit.pictureRanges();
  if (ranges === page.picture.ranges) return;
  setPictureRanges(ranges);
  showCycling();
}

// The picture as it stands downloaded as NAME.lbm or NAME.gif, its ranges kept.
function savePicture() {
  if (!page.picture) return;
  const ext = format.value === 'gif' ? 'gif' : 'lbm';
  const file = kit.pictureFile(ext);
  if (!file.bytes) {
    log('The picture cannot be saved: ' + file.error + '.', true);
    return;
  }
  const name = page.picture.name.replace(/\.[^.]*$/, '') + '.' + ext;
  offerBytes(name, file.bytes);
  log('The picture as it stands, with its colours and cycling, is offered as ' + name + '.');
}

// A link to the picture with its colours and ranges, on the clipboard (or in the messages, where
// the browser keeps the clipboard to itself); a picture a link cannot hold is told why.
function shareScene() {
  if (!page.picture) return;
  const made = kit.sceneLink();
  if (!made.text) {
    log('This picture cannot be shared as a link: ' + made.error + '.', true);
    return;
  }
  const link = sceneLinkFor(made.text);
  linkMade(link);
  const told = () => log('A link to this scene (' + link.length + ' characters) is on the ' +
    'clipboard: it opens the editor with the picture, its colours and its cycling.');
  const shown = () => log('A link to this scene, to copy: ' + link);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).then(told, shown);
  } else {
    shown();
  }
}

/** @param {string} name  a picture of the folder, or '' for none */
function openPicture(name) {
  if (page.picture) kit.closePicture();
  setPicture(null);
  context.fillStyle = '#000';
  context.fillRect(0, 0, pictureCanvas.width, pictureCanvas.height);
  if (name) {
    const ranges = kit.openPicture(name, ...canvasSize());
    if (ranges >= 0) setPicture({ name, ranges, cycling: true, frames: 0 });
  }
  showCycling();
}

/**
 * The picture panel shown with the folder's picture `name` (a scene a link brought).
 * @param {string} name
 */
export function showPicture(name) {
  side.hidden = false;
  $('picture-toggle').setAttribute('aria-expanded', 'true');
  openPicture(listPictures(name));
}

/** @param {string} [wanted]  the picture to choose */
function listPictures(wanted) {
  const names = fileNames().filter((n) => PICTURES.test(n));
  const current = wanted || choice.value;
  choice.textContent = '';
  choice.add(new Option(names.length ? 'Choose a picture\u2026' : 'No pictures in your folder', ''));
  for (const n of names) choice.add(new Option(n, n, false, n === current));
  return choice.value;
}

function toggleCycling() {
  if (!page.picture || page.picture.ranges === 0) return;
  setPictureCycling(kit.togglePictureCycling());
  showCycling();
}

export function closePicture() {
  side.hidden = true;
  $('picture-toggle').setAttribute('aria-expanded', 'false');
  setPicture(null);
}

export function listenToPicture() {
  $('picture-toggle').addEventListener('click', (e) => {
    side.hidden = !side.hidden;
    $('picture-toggle').setAttribute('aria-expanded', String(!side.hidden));
    if (side.hidden) {
      if (page.picture) kit.closePicture();
      setPicture(null);
    } else {
      openPicture(listPictures());
    }
    backToScreen(e);
  });
  choice.addEventListener('change', () => { openPicture(choice.value); focusScreen(); });
  /** @type {HTMLInputElement} */
  const bring = $('picture-bring');
  bring.addEventListener('change', async () => {
    const file = bring.files?.[0];
    bring.value = '';
    if (!file) return;
    const name = file.name.replace(/[\/\\]/g, '_');
    await keepFile(name, new Uint8Array(await file.arrayBuffer()));
    showListing();
    openPicture(listPictures(name));
    log('The picture ' + name + ' is in your folder.');
  });
  cycle.addEventListener('click', (e) => { toggleCycling(); backToScreen(e); });
  save.addEventListener('click', (e) => { savePicture(); backToScreen(e); });
  share.addEventListener('click', (e) => { shareScene(); backToScreen(e); });
  new ResizeObserver(() => {
    if (page.state !== 'running') return;
    kit.resizePicture(...canvasSize());
  }).observe(pictureCanvas);

  // The eyedropper. A mouse's left button picks A and its right B; a finger's tap A, and a
  // finger held B.
  /** @type {{ id: number, timer: ReturnType<typeof setTimeout> } | null} */
  let held = null;
  /** @type {(button: number, e: { clientX: number, clientY: number }) => void} */
  const pick = (button, e) => {
    const box = pictureCanvas.getBoundingClientRect();
    kit.clickPicture(button, Math.round(e.clientX - box.left), Math.round(e.clientY - box.top));
  };
  pictureCanvas.addEventListener('pointerdown', (e) => {
    if (!page.picture) return;
    e.preventDefault();
    pictureCanvas.focus({ preventScroll: true });
    if (e.pointerType !== 'touch') {
      if (e.button === 0 || e.button === 2) pick(e.button, e);
      return;
    }
    const at = { clientX: e.clientX, clientY: e.clientY };
    held = { id: e.pointerId, timer: setTimeout(() => { held = null; pick(2, at); }, HOLD_MS) };
  });
  /** @type {(e: PointerEvent, tapped: boolean) => void} */
  const lift = (e, tapped) => {
    if (!held || held.id !== e.pointerId) return;
    clearTimeout(held.timer);
    held = null;
    if (tapped) pick(0, e);
  };
  pictureCanvas.addEventListener('pointerup', (e) => lift(e, true));
  pictureCanvas.addEventListener('pointercancel', (e) => lift(e, false));
  pictureCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Space on the picture stops and starts its cycling and M maps a true-colour picture again,
  // as in the desktop's picture window; every other key is the program's.
  pictureCanvas.addEventListener('keydown', (e) => {
    if ((e.code !== 'Space' && e.code !== 'KeyM') || e.ctrlKey || e.altKey || e.metaKey) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.repeat) return;
    if (e.code === 'Space') toggleCycling();
    else kit.mapPicture();
  });
}
