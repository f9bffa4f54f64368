// What the page is doing and has done: one object, changed here alone, that the other modules
// and the tests (window.kitPage) read.

/**
 * @typedef {'loading' | 'choosing' | 'running' | 'ended' | 'trouble'} Stage
 * @typedef {{ name: string, ranges: number, cycling: boolean, frames: number }} ShownPicture
 * @typedef {object} PageState
 * @property {Stage} state
 * @property {string | null} program  the program started
 * @property {number | null} status  its exit status once it ended
 * @property {number} frames  frames put on the screen's canvas
 * @property {number | null} firstFrameAt  when the first was, from the navigation's start (ms)
 * @property {number | null} lastFrameAt
 * @property {string[]} downloads  files offered for download, by name
 * @property {string} title  the program's caption: its file, and ' *' while changes are unsaved
 * @property {string} programState  what its title says after the caption (the editor's A and B)
 * @property {string | null} palette  the palette a demo was started with
 * @property {boolean} keysAwaited  the program waits in a key read (a prompt)
 * @property {string | null} sharedLink  the last link to a palette or a scene the page made
 * @property {boolean} crt  the CRT look is on
 * @property {string} vision  whose eyes the colours are shown for: normal, protan, deutan, tritan
 * @property {ShownPicture | null} picture  the picture shown beside the screen
 * @property {string[]} messages  every message shown, in order
 * @property {(() => Promise<unknown>) | null} settled  resolves once the folder's writes are stored
 * @property {import('./kit.mjs').KitModule | null} module  the WebAssembly's module, for the tests
 *   and the curious to look into (its file system); the page calls it through kit.mjs alone
 */

/** @type {PageState} */
const state = {
  state: 'loading',
  program: null,
  status: null,
  frames: 0,
  firstFrameAt: null,
  lastFrameAt: null,
  downloads: [],
  title: '',
  programState: '',
  palette: null,
  keysAwaited: false,
  sharedLink: null,
  crt: false,
  vision: 'normal',
  picture: null,
  messages: [],
  settled: null,
  module: null,
};

/** @type {Readonly<PageState>} */
export const page = state;

/** @param {Stage} stage */
export function setStage(stage) {
  state.state = stage;
}

/**
 * @param {string} program
 * @param {string | null} palette
 */
export function programStarted(program, palette) {
  state.state = 'running';
  state.program = program;
  state.palette = palette;
}

/** @param {number} status */
export function programEnded(status) {
  state.state = 'ended';
  state.status = status;
  state.keysAwaited = false;
}

export function frameShown() {
  const now = performance.now();
  if (state.firstFrameAt === null) state.firstFrameAt = now;
  state.lastFrameAt = now;
  state.frames += 1;
}

/** @param {string} name */
export function offered(name) {
  state.downloads.push(name);
}

/**
 * @param {string} caption
 * @param {string} programState
 */
export function titled(caption, programState) {
  state.title = caption;
  state.programState = programState;
}

/** @param {boolean} awaited */
export function setKeysAwaited(awaited) {
  state.keysAwaited = awaited;
}

/** @param {string} link */
export function linkMade(link) {
  state.sharedLink = link;
}

/** @param {boolean} on */
export function setCrt(on) {
  state.crt = on;
}

/** @param {string} vision */
export function setVision(vision) {
  state.vision = vision;
}

/** @param {ShownPicture | null} picture */
export function setPicture(picture) {
  state.picture = picture;
}

/** @param {boolean} cycling */
export function setPictureCycling(cycling) {
  if (state.picture) state.picture.cycling = cycling;
}

/** @param {number} ranges */
export function setPictureRanges(ranges) {
  if (state.picture) state.picture.ranges = ranges;
}

export function pictureFrameShown() {
  if (state.picture) state.picture.frames += 1;
}

/** @param {string} text */
export function said(text) {
  state.messages.push(text);
}

/** @param {() => Promise<unknown>} settled */
export function setSettled(settled) {
  state.settled = settled;
}

/** @param {import('./kit.mjs').KitModule} module */
export function setModule(module) {
  state.module = module;
}
