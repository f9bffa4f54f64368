// The program's screen: the canvas the canvas host draws on, where the keys go, full screen.
import { $ } from './dom.mjs';
import * as kit from './kit.mjs';
import { log, say } from './messages.mjs';
import { frameShown, page, setKeysAwaited } from './state.mjs';

export const stage = $('stage');
/** @type {HTMLCanvasElement} */
export const canvas = $('screen');
// Takes typed text while the program waits for keys: focused, it opens a phone's keyboard.
/** @type {HTMLInputElement} */
export const typing = $('typing');
const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', { alpha: false }));

/** @type {ImageData | null} */
let imageData = null;
/**
 * The host's frame: the `w` x `h` part at (x, y) of a `width` x `height` picture of RGBA bytes
 * in the WebAssembly's memory.
 * @param {Uint8Array} view
 * @param {number} width
 * @param {number} height
 * @param {number} x
 * @param {number} y
 * @param {number} w
 * @param {number} h
 */
export function putFrame(view, width, height, x, y, w, h) {
  if (!imageData || imageData.data.buffer !== view.buffer ||
      imageData.data.byteOffset !== view.byteOffset || imageData.width !== width ||
      imageData.height !== height) {
    // The WebAssembly's memory, seen in place (an ArrayBuffer: the page has no threads).
    const buffer = /** @type {ArrayBuffer} */ (view.buffer);
    imageData = new ImageData(new Uint8ClampedArray(buffer, view.byteOffset, width * height * 4),
      width, height);
  }
  // The host draws at the canvas's size, or larger for the CRT look: the canvas takes the
  // frame's size (which clears it, and the host draws whole after any change of size).
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  context.putImageData(imageData, 0, 0, x, y, w, h);
  frameShown();
}

/** @param {boolean} graphics */
export function screenMode(graphics) {
  if (!graphics) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
}

/** @param {boolean} shown  the program draws its own pointer: the system's is hidden */
export function pointerShown(shown) {
  canvas.classList.toggle('no-pointer', shown);
}

export function fitCanvas() {
  const box = stage.getBoundingClientRect();
  const cssW = Math.max(0, Math.round(box.width)), cssH = Math.max(0, Math.round(box.height));
  const ratio = window.devicePixelRatio || 1;
  const pxW = Math.round(cssW * ratio), pxH = Math.round(cssH * ratio);
  if (page.state === 'running') {
    kit.resize(cssW, cssH, pxW, pxH);  // the host's next frame sizes the canvas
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

/**
 * After a control was used: a click or a tap gives the keys back to the program, while a
 * control reached by the keyboard (Enter or Space: no click count) keeps the focus, so that Tab
 * goes on from there.
 * @param {Event} [event]
 */
export function backToScreen(event) {
  if (!(event instanceof UIEvent) || event.detail > 0) focusScreen();
}

/**
 * A prompt takes the keys from the screen, and gives them back there; the focus elsewhere on
 * the page stays where the user put it. Its line (`prompt`, the console's at the cursor) is said.
 * @param {boolean} awaited
 * @param {string} [prompt]
 */
export function keysAwaited(awaited, prompt = '') {
  setKeysAwaited(awaited);
  $('keyboard').setAttribute('aria-pressed', String(awaited));
  const at = document.activeElement;
  if (awaited && (at === canvas || at === document.body || at === null)) focusScreen();
  else if (!awaited && at === typing) focusScreen();
  if (awaited) {
    say(prompt.trim() ? 'Prompt: ' + prompt.trim() : 'The program waits for typed keys.', 'spoken-prompt');
  }
}

// A browser may refuse (an embedding page, a setting, a request without the user's gesture):
// it is told.
export function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  /** @param {string} why */
  const refused = (why) => log('This browser did not show the kit full screen' + (why ? ': ' + why : '.'), true);
  if (!stage.requestFullscreen) refused('');
  else stage.requestFullscreen().catch((e) => refused(e && e.message));
}
