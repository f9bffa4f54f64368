// The page's mouse, touches and keys, and whether it is seen, passed to the canvas host while a
// program runs (hosts/canvas/canvas.cpp).
import { $ } from './dom.mjs';
import * as kit from './kit.mjs';
import { say } from './messages.mjs';
import { backToScreen, canvas, focusScreen, toggleFullScreen, typing } from './screen.mjs';
import { page } from './state.mjs';

// kit_key's answer and modifier bits (hosts/canvas/canvas.cpp).
const KEY_TAKEN = 1, KEY_FULL_SCREEN = 2;
const MOD_CTRL = 1, MOD_ALT = 2, MOD_META = 4, MOD_NUM_LOCK = 8, MOD_ALT_GRAPH = 16;

// A finger held this long without moving this far is a right button; moved further sooner, it
// is a left button dragged.
const LONG_PRESS_MS = 500;
const STILL_PX = 10;
const LEFT = 0, RIGHT = 2;

/**
 * Where the event is on the canvas, in CSS pixels.
 * @param {{ clientX: number, clientY: number }} e
 * @returns {[number, number]}
 */
function canvasPoint(e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
}

// What is typed at a prompt, said back as it is typed: the screen shows it to the eye alone.
let typed = '';
/**
 * @param {string} code
 * @param {string} key
 * @param {number} mods
 * @param {boolean} repeat
 */
function keyToHost(code, key, mods, repeat) {
  // (The key may start the prompt itself: the program runs on within the call.)
  const atPrompt = page.keysAwaited;
  const answer = kit.key(code, key, mods, repeat);
  if (atPrompt && (answer & KEY_TAKEN)) {
    if (code === 'Enter' || code === 'NumpadEnter' || code === 'Escape') typed = '';
    else if (code === 'Backspace') typed = typed.slice(0, -1);
    else if (key.length === 1 && !(mods & (MOD_CTRL | MOD_ALT | MOD_META))) typed += key;
    else return answer;
    say(typed ? 'Typed: ' + typed : 'Nothing typed.', 'spoken-prompt');
  }
  return answer;
}

const buttonToHost = kit.button;
const pointerToHost = kit.pointer;

// ---- The mouse.

function listenToMouse() {
  let buttonsHeld = 0;
  canvas.addEventListener('mousedown', (e) => {
    if (page.state !== 'running') return;
    e.preventDefault(); // no autoscroll on the middle button, no text selection
    focusScreen();
    buttonsHeld |= 1 << e.button;
    buttonToHost(e.button, true, ...canvasPoint(e));
  });
  window.addEventListener('mouseup', (e) => {
    if (page.state !== 'running' || !(buttonsHeld & (1 << e.button))) return;
    buttonsHeld &= ~(1 << e.button);
    buttonToHost(e.button, false, ...canvasPoint(e));
  });
  window.addEventListener('mousemove', (e) => {
    if (page.state !== 'running') return;
    if (buttonsHeld === 0 && e.target !== canvas) return;
    pointerToHost(...canvasPoint(e));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('auxclick', (e) => e.preventDefault());
}

// ---- Touches. A tap is a left click, a finger held still a right button held, a finger that
// moves a left button dragged, two fingers tapped together a right click. The button waits
// for the finger to tell which it is; a held button repeats what it does, as the mouse's does.

/**
 * The first finger of a touch: where it went down, and what it became.
 * @typedef {object} Touch
 * @property {number} id
 * @property {[number, number]} start
 * @property {[number, number]} at
 * @property {number | null} button
 * @property {boolean} pair
 * @property {Set<number>} fingers
 * @property {ReturnType<typeof setTimeout> | undefined} timer
 */
/** @type {Touch | null} */
let touch = null;

/** @param {PointerEvent} e */
function touchStart(e) {
  const at = canvasPoint(e);
  if (touch) {
    // A second finger before the first chose a button: the two are a right click.
    if (touch.button === null) {
      clearTimeout(touch.timer);
      touch.pair = true;
    }
    touch.fingers.add(e.pointerId);
    return;
  }
  touch = { id: e.pointerId, start: at, at, button: null, pair: false,
    fingers: new Set([e.pointerId]), timer: undefined };
  pointerToHost(...at);
  touch.timer = setTimeout(() => {
    if (touch && touch.button === null && !touch.pair) press(RIGHT);
  }, LONG_PRESS_MS);
}

/** @param {number} button */
function press(button) {
  if (!touch) return;
  clearTimeout(touch.timer);
  touch.button = button;
  buttonToHost(button, true, ...touch.at);
}

/** @param {PointerEvent} e */
function touchMove(e) {
  if (!touch || e.pointerId !== touch.id) return;
  touch.at = canvasPoint(e);
  pointerToHost(...touch.at);
  const moved = Math.hypot(touch.at[0] - touch.start[0], touch.at[1] - touch.start[1]);
  if (touch.button === null && !touch.pair && moved > STILL_PX) press(LEFT);
}

/**
 * @param {PointerEvent} e
 * @param {boolean} cancelled
 */
function touchEnd(e, cancelled) {
  if (!touch || !touch.fingers.has(e.pointerId)) return;
  touch.fingers.delete(e.pointerId);
  if (touch.fingers.size > 0) return;
  clearTimeout(touch.timer);
  const { button, pair, start, at } = touch;
  touch = null;
  if (button !== null) {
    buttonToHost(button, false, ...at);
  } else if (!cancelled) {
    // A click the host keeps for the program's next look at the mouse, however quick.
    const which = pair ? RIGHT : LEFT;
    buttonToHost(which, true, ...start);
    buttonToHost(which, false, ...start);
  }
}

// A finger has no pointer to follow: the program's is drawn only while a mouse moves it.
let fingers = false;
/** @param {boolean} touch */
function inputFrom(touch) {
  if (touch === fingers) return;
  fingers = touch;
  kit.touch(touch);
}

// A program starts: on a screen with no mouse at all, its pointer is not drawn from the first.
export function inputStarted() {
  fingers = false;
  if (matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches) {
    inputFrom(true);
  }
}

function listenToTouches() {
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'mouse' && page.state === 'running') inputFrom(false);
  });
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || page.state !== 'running') return;
    inputFrom(true);
    e.preventDefault(); // no mouse events made up from the touch
    canvas.setPointerCapture(e.pointerId);
    focusScreen();
    touchStart(e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch' && page.state === 'running') touchMove(e);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerType === 'touch' && page.state === 'running') touchEnd(e, false);
  });
  canvas.addEventListener('pointercancel', (e) => {
    if (e.pointerType === 'touch' && page.state === 'running') touchEnd(e, true);
  });
}

// ---- Keys.

/** @param {KeyboardEvent} e */
function modifiers(e) {
  return (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0) | (e.metaKey ? MOD_META : 0) |
    (e.getModifierState('NumLock') ? MOD_NUM_LOCK : 0) |
    (e.getModifierState('AltGraph') ? MOD_ALT_GRAPH : 0);
}

// The key a character is typed with on a US layout, for text that comes without its key (a
// phone's keyboard): the program hears the key's scan code with the character.
/**
 * @param {string} ch
 * @returns {string}
 */
function codeOf(ch) {
  if (/^[a-z]$/i.test(ch)) return 'Key' + ch.toUpperCase();
  if (/^[0-9]$/.test(ch)) return 'Digit' + ch;
  return /** @type {Record<string, string>} */ ({ ' ': 'Space', '.': 'Period', ',': 'Comma', '-': 'Minus', '_': 'Minus', '/': 'Slash',
    ';': 'Semicolon', '=': 'Equal', '\'': 'Quote' })[ch] || '';
}

/** @param {string} text */
function textToHost(text) {
  for (const ch of text) {
    if (ch === '\n') keyToHost('Enter', '', 0, false);
    else if (ch.length === 1 && ch >= ' ' && ch < '\x7f') keyToHost(codeOf(ch), ch, 0, false);
  }
}

// The text field keeps one character, so that a phone's backspace always has one to delete.
const KEPT = ' ';
function keepOne() {
  typing.value = KEPT;
  typing.setSelectionRange(1, 1);
}

function listenToKeys() {
  window.addEventListener('keydown', (e) => {
    if (page.state !== 'running') return;
    const t = e.target;
    const picture = document.getElementById('picture');  // its Space is its own, its other keys the program's
    if (t !== canvas && t !== typing && t !== picture && t !== document.body && t !== document.documentElement) return;
    // Tab and Shift+Tab are the page's: they take the focus from the screen to the controls.
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    // A phone's keyboard names no key: its text comes as input to the text field.
    if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified' || e.key === 'Process') return;
    const answer = keyToHost(e.code, e.key.length <= 4 ? e.key : '', modifiers(e), e.repeat);
    if (answer & KEY_FULL_SCREEN) toggleFullScreen();
    if (answer & (KEY_TAKEN | KEY_FULL_SCREEN)) e.preventDefault();
  });

  typing.addEventListener('focus', keepOne);
  typing.addEventListener('beforeinput', (e) => {
    if (page.state !== 'running') return;
    switch (e.inputType) {
      case 'insertText':
        e.preventDefault();
        if (e.data) textToHost(e.data);
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        e.preventDefault();
        textToHost('\n');
        break;
      case 'deleteContentBackward':
        e.preventDefault();
        keyToHost('Backspace', '', 0, false);
        break;
      default:
        break; // a composition: its text comes at its end
    }
  });
  typing.addEventListener('compositionend', (e) => {
    if (page.state === 'running' && e.data) textToHost(e.data);
    keepOne();
  });
  typing.addEventListener('input', (e) => {
    if (!(/** @type {InputEvent} */ (e)).isComposing) keepOne();
  });
}

// The keys the toolbar offers a screen without them: Esc, and the editor's Ctrl+S.
function listenToKeyButtons() {
  /** @type {(event: Event, code: string, key: string, mods: number) => void} */
  const press = (event, code, key, mods) => {
    keyToHost(code, key, mods, false);
    backToScreen(event);
  };
  $('escape').addEventListener('click', (e) => press(e, 'Escape', '', 0));
  $('save').addEventListener('click', (e) => press(e, 'KeyS', 's', MOD_CTRL));
}

export function listenToInput() {
  listenToMouse();
  listenToTouches();
  listenToKeys();
  listenToKeyButtons();
  document.addEventListener('visibilitychange', () => {
    if (page.state === 'running') kit.visible(!document.hidden);
  });
}
