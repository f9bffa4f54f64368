// A palette in the page's address: "#palette=" and 768 characters, one for each six-bit level of
// a palette file in its order (the 256 reds, the 256 greens, the 256 blues). A level is one of
// the 64 characters of URL-safe base64, so a link holds a palette exactly, needs no escaping,
// and anything else in its place is refused whole.
import { fileNames, keepFile, readFile } from './storage.mjs';

const DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const LEVELS = 768;
const KEY = 'palette=';

// The levels of `planar` (a palette file's 768 bytes) as the link's characters.
/** @param {Uint8Array} planar */
export function encodePalette(planar) {
  let text = '';
  for (const level of planar) text += DIGITS[level & 63];
  return text;
}

// The palette file the address carries: null when it carries none, else { bytes } or { error }.
/**
 * @param {string} hash
 * @returns {{ bytes?: Uint8Array, error?: string } | null}
 */
export function paletteInAddress(hash) {
  const fields = hash.replace(/^#/, '').split('&');
  const field = fields.find((f) => f.startsWith(KEY));
  if (field === undefined) return null;
  const text = field.slice(KEY.length);
  if (text.length !== LEVELS) {
    return { error: 'The palette in this link is not whole: it has ' + text.length +
      ' characters where a palette has ' + LEVELS + '. The editor starts without it.' };
  }
  const bytes = new Uint8Array(LEVELS);
  for (let i = 0; i < LEVELS; ++i) {
    const level = DIGITS.indexOf(text[i]);
    if (level < 0) {
      return { error: 'The palette in this link is damaged: "' + text[i] + '" at character ' +
        (i + 1) + ' is no colour level. The editor starts without it.' };
    }
    bytes[i] = level;
  }
  return { bytes };
}

// Where a link's palette goes in the folder: shared.tbp, or the first of shared2.tbp,
// shared3.tbp, ... that is free or already holds it (a scene's picture: scene.lbm, scene2.lbm,
// ...). A file kept there is never replaced.
/**
 * @param {Uint8Array} bytes
 * @param {string} [stem]
 * @param {string} [extension]
 */
export function keepShared(bytes, stem = 'shared', extension = '.tbp') {
  const names = new Set(fileNames());
  for (let n = 1; n < 100; ++n) {
    const name = stem + (n === 1 ? '' : n) + extension;
    if (!names.has(name)) {
      keepFile(name, bytes);
      return name;
    }
    const kept = readFile(name);
    if (kept.length === bytes.length && kept.every((b, i) => b === bytes[i])) return name;
  }
  return null;
}

// The link that starts the editor with the colour table `rgb` (256 entries of red, green and
// blue, as the machine holds it).
/** @param {Uint8Array} rgb */
export function linkFor(rgb) {
  const planar = new Uint8Array(LEVELS);
  for (let i = 0; i < 256; ++i) {
    for (let c = 0; c < 3; ++c) planar[c * 256 + i] = rgb[3 * i + c];
  }
  const url = new URL(location.href);
  url.search = '?run=tintbench';
  url.hash = KEY + encodePalette(planar);
  return url.href;
}

// A scene in the address: "#scene=" and the text formats/scene_link.h describes, which the
// kit reads. Null when the address carries none, else { text } or { error } where it is too
// long to hand the kit at all.
const SCENE_KEY = 'scene=';
const LONGEST_SCENE = 96 * 1024;  // formats/scene_link.h's kLongestSceneLink
/**
 * @param {string} hash
 * @returns {{ text?: string, error?: string } | null}
 */
export function sceneInAddress(hash) {
  const field = hash.replace(/^#/, '').split('&').find((f) => f.startsWith(SCENE_KEY));
  if (field === undefined) return null;
  const text = field.slice(SCENE_KEY.length);
  if (text.length > LONGEST_SCENE) {
    return { error: 'The scene in this link is ' + text.length + ' characters, more than a ' +
      'scene\'s link has (' + LONGEST_SCENE + '). The editor starts without it.' };
  }
  return { text };
}

// The link that opens the editor with a scene: its picture beside the screen, its colours the
// table, its ranges turning.
/** @param {string} text */
export function sceneLinkFor(text) {
  const url = new URL(location.href);
  url.search = '?run=tintbench';
  url.hash = SCENE_KEY + text;
  return url.href;
}
