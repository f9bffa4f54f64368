// The one module that calls the WebAssembly (hosts/canvas/canvas.cpp and web/import.cpp): each
// of its exports as a function of the page's own, which does nothing before the program is
// loaded or once the host is gone. The page calls only between two waits of the program.

/**
 * The Emscripten module as the page uses it.
 * @typedef {object} KitModule
 * @property {any} FS
 * @property {Record<string, string>} ENV
 * @property {Uint8Array} HEAPU8
 * @property {string} thisProgram
 * @property {(args: string[]) => number} callMain
 * @property {(id: string) => void} addRunDependency
 * @property {(id: string) => void} removeRunDependency
 * @property {(name: string, returns: string | null, takes: string[]) => (...args: any[]) => any} kitCwrap
 * @property {() => void} [KitWaitNews]
 */

/** @type {KitModule | null} */
let M = null;
/** @type {Record<string, (...args: any[]) => any>} */
const wrapped = {};

/** @param {KitModule} module */
export function loaded(module) {
  M = module;
}

/** The Emscripten module, once loaded (its file system, its start). */
export function module() {
  if (!M) throw new Error('the kit is not loaded yet');
  return M;
}

/**
 * kit_NAME, its strings passed as strings; 0 before the module is there.
 * @param {string} name
 * @param {string | null} returns
 * @param {string[]} takes
 * @param {...any} args
 */
function call(name, returns, takes, ...args) {
  if (!M) return 0;
  const key = name + ':' + takes.join(',');
  wrapped[key] ??= M.kitCwrap(name, returns, takes);
  return wrapped[key](...args);
}
/** @type {(name: string, ...args: number[]) => number} */
const numbers = (name, ...args) => call(name, 'number', args.map(() => 'number'), ...args);

// The host has news (input, a stop): its pending wait ends now.
export function news() {
  M?.KitWaitNews?.();
}

// ---- The screen.

export const frame = () => numbers('kit_frame');
/** @type {(cssW: number, cssH: number, pxW: number, pxH: number) => void} */
export const resize = (cssW, cssH, pxW, pxH) => { numbers('kit_resize', cssW, cssH, pxW, pxH); };
/** @param {boolean} on  4:3 (true) or square pixels */
export const aspect = (on) => { numbers('kit_aspect', on ? 1 : 0); };
/** @param {boolean} on */
export const crt = (on) => { numbers('kit_crt', on ? 1 : 0); news(); };
export const stepVision = () => { numbers('kit_vision_step'); news(); };
/** @param {boolean} visible */
export const visible = (visible) => { numbers('kit_visible', visible ? 1 : 0); };
export const screenshot = () => { numbers('kit_screenshot'); news(); };

// The colour table as the program has set it: 768 bytes of red, green and blue, six-bit levels.
export function colourTable() {
  const at = numbers('kit_colour_table');
  return module().HEAPU8.slice(at, at + 768);
}

// ---- Input.

/** @param {boolean} touch  the input comes from a finger (no pointer drawn) or a mouse */
export const touch = (touch) => { numbers('kit_touch', touch ? 1 : 0); news(); };
/** @type {(x: number, y: number) => void} */
export const pointer = (x, y) => { numbers('kit_pointer', x, y); news(); };
/** @type {(which: number, down: boolean, x: number, y: number) => void} */
export const button = (which, down, x, y) => { numbers('kit_button', which, down ? 1 : 0, x, y); news(); };

/**
 * A key pressed: KeyboardEvent's code and key, modifier bits; the host's answer's flags.
 * @type {(code: string, key: string, modifiers: number, repeat: boolean) => number}
 */
export const key = (code, key, modifiers, repeat) => {
  const answer = call('kit_key', 'number', ['string', 'string', 'number', 'number'], code, key,
    modifiers, repeat ? 1 : 0);
  news();
  return answer;
};

export const leaving = () => { numbers('kit_leaving'); news(); };
export const stop = () => { numbers('kit_stop'); news(); };

// ---- The picture beside the screen.

/**
 * Opens the folder's picture `name` on a canvas `cssW` x `cssH` on the page, `pxW` x `pxH`
 * pixels: the number of its cycling ranges that move, or -1 (the reason told).
 * @type {(name: string, cssW: number, cssH: number, pxW: number, pxH: number) => number}
 */
export const openPicture = (name, ...size) => {
  const ranges = call('kit_picture_open', 'number', ['string', 'number', 'number', 'number', 'number'],
    name, ...size);
  news();
  return ranges;
};
export const closePicture = () => { numbers('kit_picture_close'); };
/** @type {(cssW: number, cssH: number, pxW: number, pxH: number) => void} */
export const resizePicture = (...size) => { numbers('kit_picture_resize', ...size); news(); };
/** @type {(which: number, x: number, y: number) => void} */
export const clickPicture = (which, x, y) => { numbers('kit_picture_click', which, x, y); news(); };
// Stops or starts the picture's cycling: whether it turns now.
export const togglePictureCycling = () => { const on = numbers('kit_picture_cycling') !== 0; news(); return on; };

// M on the picture: a true-colour picture takes the table's nearest entries again.
export const mapPicture = () => { numbers('kit_picture_map'); news(); };
// The number of the shown picture's ranges that move now, those typed at the prompt included.
export const pictureRanges = () => numbers('kit_picture_ranges');

// ---- Scenes: a picture with its colours and ranges.

/**
 * The bytes the last scene call made (a copy), or its words of refusal.
 * @param {number} size
 * @returns {{ bytes?: Uint8Array<ArrayBuffer>, error?: string }}
 */
function sceneOut(size) {
  if (size < 0) return { error: call('kit_scene_said', 'string', []) };
  const at = numbers('kit_scene_bytes');
  return { bytes: module().HEAPU8.slice(at, at + size) };
}

/**
 * The picture beside the screen as it stands, as a file: an ILBM ('lbm') or a GIF with GrafX2's
 * ranges ('gif').
 * @type {(format: 'lbm' | 'gif') => { bytes?: Uint8Array<ArrayBuffer>, error?: string }}
 */
export const pictureFile = (format) => sceneOut(call('kit_picture_file', 'number', ['string'], format));

/**
 * The picture beside the screen as a scene link's text (after '#scene='), or why it is none.
 * @returns {{ text?: string, error?: string }}
 */
export function sceneLink() {
  const text = call('kit_scene_link', 'string', []);
  return text ? { text } : { error: call('kit_scene_said', 'string', []) };
}

/**
 * A scene link's text as an ILBM file, or why it holds no scene; needs no program running.
 * @type {(text: string) => { bytes?: Uint8Array<ArrayBuffer>, error?: string }}
 */
export const sceneFromLink = (text) => sceneOut(call('kit_scene_from_link', 'number', ['string'], text));

// ---- The converter.

/**
 * Brings in the file `name` of `folder` as the palette `target` there, as tbpconv would: its exit
 * status, whether it warned, and what it said.
 * @type {(folder: string, name: string, target: string) => { status: number, warned: boolean, message: string }}
 */
export const convert = (folder, name, target) => ({
  status: call('kit_import', 'number', ['string', 'string', 'string'], folder, name, target),
  warned: call('kit_import_warned', 'number', []) !== 0,
  message: call('kit_import_message', 'string', []),
});
