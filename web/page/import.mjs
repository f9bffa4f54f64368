// Palettes brought into the folder, picked or dropped on the page, through the converter's own
// readers (web/import.cpp): a palette comes in as a .tbp, anything else is refused with
// tbpconv's own words and the folder is left as it was.
import { keepFile } from './storage.mjs';
import { $, log, page, refreshPalettes, showListing } from './ui.mjs';

const SCRATCH = '/import'; // files being brought in, before they are palettes

// A palette name the editor's prompt can take: 8 characters before ".tbp".
function paletteName(fileName) {
  const stem = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
  return (stem || 'palette') + '.tbp';
}

let converter = null;
function theConverter() {
  if (!converter) {
    const M = page.module;
    converter = {
      run: M.kitCwrap('kit_import', 'number', ['string', 'string', 'string']),
      warned: M.kitCwrap('kit_import_warned', 'number', []),
      message: M.kitCwrap('kit_import_message', 'string', []),
    };
  }
  return converter;
}

async function bringIn(file) {
  const FS = page.module.FS;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const safe = file.name.replace(/[\/\0]/g, '_') || 'file';
  const target = paletteName(file.name);
  try { FS.mkdir(SCRATCH); } catch (e) { /* there already */ }
  FS.writeFile(SCRATCH + '/' + safe, bytes);
  const tbpconv = theConverter();
  const status = tbpconv.run(SCRATCH, safe, target);
  const warned = tbpconv.warned() !== 0;
  const said = tbpconv.message().trim();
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
    if (page.module && e.dataTransfer && e.dataTransfer.files.length) {
      bringInAll([...e.dataTransfer.files]);
    }
  });
  $('bring').addEventListener('change', (e) => {
    bringInAll([...e.target.files]).then(() => { e.target.value = ''; });
  });
}
