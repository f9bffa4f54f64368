// The folder as the page shows it: its listing under Files, each file to download or remove.
import { refreshPalettes } from './chooser.mjs';
import { $ } from './dom.mjs';
import { backToScreen } from './screen.mjs';
import { offered } from './state.mjs';
import { fileNames, fileSize, readFile, removeFile } from './storage.mjs';

/** @param {string} name  a file of the folder, offered to the user as a download */
export function download(name) {
  offerBytes(name, readFile(name));
}

/**
 * `bytes` offered to the user as a download named `name`.
 * @param {string} name
 * @param {Uint8Array<ArrayBuffer>} bytes
 */
export function offerBytes(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  offered(name);
}

let shownListing = '';
let opened = false;  // the folder is there (the program's module is loaded)

export function folderOpened() {
  opened = true;
}

export const folderIsOpen = () => opened;

export function showListing() {
  if (!opened) return;
  const names = fileNames();
  const sizes = names.map(fileSize);
  const key = names.map((n, i) => n + ':' + sizes[i]).join('/');
  if (key === shownListing) return;
  shownListing = key;
  const list = $('listing');
  list.textContent = '';
  if (names.length === 0) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = 'Nothing here yet.';
    list.appendChild(li);
  }
  names.forEach((name, i) => {
    const li = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    label.title = name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = sizes[i] + ' B';
    const take = document.createElement('button');
    take.type = 'button';
    take.textContent = 'Download';
    take.addEventListener('click', (e) => { download(name); backToScreen(e); });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'quiet';
    remove.textContent = 'Remove';
    remove.title = 'Remove ' + name + ' from the folder';
    remove.addEventListener('click', () => {
      if (!confirm('Remove ' + name + ' from your folder?')) return;
      removeFile(name);
      showListing();
      refreshPalettes();
    });
    li.append(label, size, take, remove);
    list.appendChild(li);
  });
}
