// Palettes brought into the folder, picked or dropped on the page, through the converter's own
// readers (web/import.cpp): a palette comes in as a .tbp, anything else is refused with
// tbpconv's own words and the folder is left as it was.
import { refreshPalettes } from './chooser.mjs';
import { $ } from './dom.mjs';
import { folderIsOpen, showListing } from './folder.mjs';
import * as kit from './kit.mjs';
import { log } from './messages.mjs';
import { keepFile } from './storage.mjs';

const SCRATCH = '/import'; // files being brought in, before they are palettes

// A palette name the editor's prompt can take: 8 characters before ".tbp".
/** @param {string} fileName */
function paletteName(fileName) {
  const stem = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
  return (stem || 'palette') + '.tbp';
}

/** @param {File} file */
async function bringIn(file) {
  const FS = kit.module().FS;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const safe = file.name.replace(/[\/\0]/g, '_') || 'file';
  const target = paletteName(file.name);
  try { FS.mkdir(SCRATCH); } catch (e) { /* there already */ }
  FS.writeFile(SCRATCH + '/' + safe, bytes);
  const converted = kit.convert(SCRATCH, safe, target);
  const { status, warned } = converted;
  const said = converted.message.trim();
  let made = null;
  if (status === 0) made = FS.readFile(SCRATCH + '/' + target);
  for (const n of [safe, target]) { try { FS.unlink(SCRATCH + '/' + n); } catch (e) { /* never made */ } }
  // A file taken only with a warning was not quite a palette: the page keeps the folder as
  // it was, and says why.
  if (status !== 0 || warned) {
    log(said, true);
    return false;
  }
  await keepFile(target, made);
  if (said) log(said);
  log('Brought in ' + file.name + ' as ' + target + '.');
  showListing();
  refreshPalettes();
  return true;
}

/** @param {File[]} files */
async function bringInAll(files) {
  for (const f of files) {
    try { await bringIn(f); } catch (e) { log('Could not bring in ' + f.name + ': ' + e, true); }
  }
}

// Files dropped anywhere on the page, or picked.
export function listenForFiles() {
  let dragDepth = 0;
  window.addEventListener('dragenter', (e) => {
    if (!e.dataTransfer || ![...e.dataTransfer.types].includes('Files')) return;
    dragDepth += 1;
    $('drop-hint').hidden = false;
  });
  window.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) $('drop-hint').hidden = true;
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    if (folderIsOpen() && e.dataTransfer && e.dataTransfer.files.length) {
      bringInAll([...e.dataTransfer.files]);
    }
  });
  /** @type {HTMLInputElement} */
  const bring = $('bring');
  bring.addEventListener('change', () => {
    bringInAll([...(bring.files || [])]).then(() => { bring.value = ''; });
  });
}
