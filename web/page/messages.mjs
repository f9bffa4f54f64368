// What the page tells: the messages under the screen, a region only a screen reader hears, and
// the cover of a page that cannot start.
import { $ } from './dom.mjs';
import { said, setStage } from './state.mjs';

const logBox = $('log');

/**
 * A message: news in the page's own colour, or trouble (`bad`) in red and said to be one.
 * @param {string} text
 * @param {boolean} [bad]
 */
export function log(text, bad = false) {
  said(text);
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
/** @param {string} text */
export function programSaid(text) {
  log(text, !NOTES.test(text));
}

/**
 * Said to a screen reader, and nowhere else: in the region of the program's title and state,
 * or in the prompt's own, so that neither cuts the other short.
 * @param {string} text
 * @param {'spoken' | 'spoken-prompt'} [region]
 */
export function say(text, region = 'spoken') {
  const spoken = $(region);
  // The same words again are news again: the region is emptied first.
  spoken.textContent = '';
  requestAnimationFrame(() => { spoken.textContent = text; });
}

/** @param {string} text */
export function trouble(text) {
  setStage('trouble');
  for (const id of ['chooser', 'ended', 'running']) $(id).hidden = true;
  $('trouble-text').textContent = text;
  $('trouble').hidden = false;
}
