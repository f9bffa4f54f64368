// The user's picture beside the screen (below it on a phone): a picture file of the folder,
// shown by the canvas host through the program's live colour table (hosts/canvas/page_picture.h),
// its colour cycling turning by real time. A click on it picks the entry under the pointer as
// colour A, the right button or a finger held as B, as the desktop's picture window does.
import { fileNames, keepFile } from './storage.mjs';
import { $, backToScreen, focusScreen, log, news, page, showListing } from './ui.mjs';

export const pictureCanvas = $('picture');
const context = pictureCanvas.getContext('2d', { alpha: false });
const side = $('picture-side');
const choice = $('picture-file');
const cycle = $('picture-cycle');
const PICTURES = /\.(png|pcx|gif|lbm|bbm|iff|ilbm)$/i;
const HOLD_MS = 500;  // a finger held this long picks colour B, as a held finger does on the screen

// The picture's canvas on the page and in pixels.
function canvasSize() {
  const box = pictureCanvas.getBoundingClientRect();
  const cssW = Math.max(0, Math.round(box.width)), cssH = Math.max(0, Math.round(box.height));
  const ratio = window.devicePixelRatio || 1;
  return [cssW, cssH, Math.round(cssW * ratio), Math.round(cssH * ratio)];
}

export function putPicture(view, width, height) {
  if (pictureCanvas.width !== width) pictureCanvas.width = width;
  if (pictureCanvas.height !== height) pictureCanvas.height = height;
  context.putImageData(new ImageData(new Uint8ClampedArray(view), width, height), 0, 0);
  if (page.picture) page.picture.frames += 1;
}

function showCycling() {
  const moving = page.picture && page.picture.ranges > 0;
  cycle.disabled = !moving;
  cycle.setAttribute('aria-pressed', String(Boolean(moving && page.picture.cycling)));
}

function openPicture(name) {
  const M = page.module;
  if (page.picture) M._kit_picture_close();
  page.picture = null;
  context.fillStyle = '#000';
  context.fillRect(0, 0, pictureCanvas.width, pictureCanvas.height);
  if (name) {
    const open = M.kitCwrap('kit_picture_open', 'number',
      ['string', 'number', 'number', 'number', 'number']);
    const ranges = open(name, ...canvasSize());
    if (ranges >= 0) page.picture = { name, ranges, cycling: ranges > 0, frames: 0 };
    news();
  }
  showCycling();
}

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
  page.picture.cycling = page.module._kit_picture_cycling() !== 0;
  showCycling();
  news();
}

export function closePicture() {
  side.hidden = true;
  $('picture-toggle').setAttribute('aria-expanded', 'false');
  page.picture = null;
}

export function listenToPicture() {
  $('picture-toggle').addEventListener('click', (e) => {
    side.hidden = !side.hidden;
    $('picture-toggle').setAttribute('aria-expanded', String(!side.hidden));
    if (side.hidden) {
      if (page.picture) page.module._kit_picture_close();
      page.picture = null;
    } else {
      openPicture(listPictures());
    }
    backToScreen(e);
  });
  choice.addEventListener('change', () => { openPicture(choice.value); focusScreen(); });
  $('picture-bring').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    const name = file.name.replace(/[\/\\]/g, '_');
    await keepFile(name, new Uint8Array(await file.arrayBuffer()));
    showListing();
    openPicture(listPictures(name));
    log('The picture ' + name + ' is in your folder.');
  });
  cycle.addEventListener('click', (e) => { toggleCycling(); backToScreen(e); });
  new ResizeObserver(() => {
    if (page.state !== 'running' || !page.module) return;
    page.module._kit_picture_resize(...canvasSize());
    news();
  }).observe(pictureCanvas);

  // The eyedropper. A mouse's left button picks A and its right B; a finger's tap A, and a
  // finger held B.
  let held = null;
  const pick = (button, e) => {
    const box = pictureCanvas.getBoundingClientRect();
    page.module._kit_picture_click(button, Math.round(e.clientX - box.left),
      Math.round(e.clientY - box.top));
    news();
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
  const lift = (e, tapped) => {
    if (!held || held.id !== e.pointerId) return;
    clearTimeout(held.timer);
    held = null;
    if (tapped) pick(0, e);
  };
  pictureCanvas.addEventListener('pointerup', (e) => lift(e, true));
  pictureCanvas.addEventListener('pointercancel', (e) => lift(e, false));
  pictureCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Space on the picture stops and starts its cycling; every other key is the program's.
  pictureCanvas.addEventListener('keydown', (e) => {
    if (e.code !== 'Space' || e.ctrlKey || e.altKey || e.metaKey) return;
    e.preventDefault();
    e.stopPropagation();
    if (!e.repeat) toggleCycling();
  });
}
