// The page's mouse and keys, and whether it is seen, passed to the canvas host while a program
// runs (hosts/canvas/canvas.cpp).
import { canvas, focusScreen, news, page, toggleFullScreen } from './ui.mjs';

// kit_key's answer and modifier bits (hosts/canvas/canvas.cpp).
const KEY_TAKEN = 1, KEY_FULL_SCREEN = 2;
const MOD_CTRL = 1, MOD_ALT = 2, MOD_META = 4, MOD_NUM_LOCK = 8, MOD_ALT_GRAPH = 16;

function canvasPoint(e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
}

let keyDown = null; // kit_key, its code and key passed as strings
function keyToHost(code, key, mods, repeat) {
  if (!keyDown) {
    keyDown = page.module.kitCwrap('kit_key', 'number', ['string', 'string', 'number', 'number']);
  }
  return keyDown(code, key, mods, repeat);
}

export function listenToInput() {
  let buttonsHeld = 0;
  canvas.addEventListener('mousedown', (e) => {
    if (page.state !== 'running') return;
    e.preventDefault(); // no autoscroll on the middle button, no text selection
    focusScreen();
    buttonsHeld |= 1 << e.button;
    const [x, y] = canvasPoint(e);
    page.module._kit_button(e.button, 1, x, y);
    news();
  });
  window.addEventListener('mouseup', (e) => {
    if (page.state !== 'running' || !(buttonsHeld & (1 << e.button))) return;
    buttonsHeld &= ~(1 << e.button);
    const [x, y] = canvasPoint(e);
    page.module._kit_button(e.button, 0, x, y);
    news();
  });
  window.addEventListener('mousemove', (e) => {
    if (page.state !== 'running') return;
    if (buttonsHeld === 0 && e.target !== canvas) return;
    const [x, y] = canvasPoint(e);
    page.module._kit_pointer(x, y);
    news();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('auxclick', (e) => e.preventDefault());

  window.addEventListener('keydown', (e) => {
    if (page.state !== 'running') return;
    const t = e.target;
    if (t !== canvas && t !== document.body && t !== document.documentElement) return;
    const mods = (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0) | (e.metaKey ? MOD_META : 0) |
      (e.getModifierState('NumLock') ? MOD_NUM_LOCK : 0) |
      (e.getModifierState('AltGraph') ? MOD_ALT_GRAPH : 0);
    const answer = keyToHost(e.code, e.key.length <= 4 ? e.key : '', mods, e.repeat ? 1 : 0);
    news();
    if (answer & KEY_FULL_SCREEN) toggleFullScreen();
    if (answer & (KEY_TAKEN | KEY_FULL_SCREEN)) e.preventDefault();
  });

  document.addEventListener('visibilitychange', () => {
    if (page.module && page.state === 'running') page.module._kit_visible(document.hidden ? 0 : 1);
  });
}
