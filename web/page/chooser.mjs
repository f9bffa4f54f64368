// The chooser: the programs' cards, the demos' palette menu and the recording's box.
import { addressFor, params } from './address.mjs';
import { $ } from './dom.mjs';
import { fileNames } from './storage.mjs';

/** @type {HTMLSelectElement} */
const menu = $('palette');
/** @type {HTMLInputElement} */
const record = $('record');

// The palette menu offers the folder's palettes. Until one is chosen there, each demo's card
// keeps its own (driftwalk's fire, wavedrop's rainbow); the address's palette is a choice.
let paletteChosen = params.has('palette');
export function refreshPalettes() {
  const current = menu.value || params.get('palette') || 'rainbow.tbp';
  const names = fileNames().filter((n) => /\.tbp$/i.test(n));
  menu.textContent = '';
  for (const n of names) menu.add(new Option(n, n, false, n === current));
  updateLinks();
}

function updateLinks() {
  for (const a of /** @type {NodeListOf<HTMLAnchorElement>} */ (document.querySelectorAll('.program'))) {
    a.dataset.palette ??= new URLSearchParams(a.search).get('palette') || 'rainbow.tbp';
    const palette = paletteChosen ? menu.value || 'rainbow.tbp' : a.dataset.palette;
    a.href = addressFor(a.dataset.program || '', palette, record.checked);
  }
}

export function listenToChooser() {
  menu.addEventListener('change', () => {
    paletteChosen = true;
    updateLinks();
  });
  record.addEventListener('change', updateLinks);
}
