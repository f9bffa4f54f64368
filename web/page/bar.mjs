// The bar above the screen: the program's name and state, and the controls around it.
import { squarePixels } from './address.mjs';
import { $ } from './dom.mjs';
import { showListing } from './folder.mjs';
import * as kit from './kit.mjs';
import { linkFor } from './link.mjs';
import { log, say } from './messages.mjs';
import { backToScreen, fitCanvas, toggleFullScreen, typing } from './screen.mjs';
import { linkMade, page, setCrt, setVision, titled } from './state.mjs';

/**
 * The program's caption (its file, and ' *' while changes are unsaved) names the tab; its state
 * (the editor's colours A and B, a notice) is shown beside its name in the bar, and both are
 * said as they change.
 * @param {string} caption
 * @param {string} state
 */
export function title(caption, state) {
  const said = [caption !== page.title && caption, state !== page.programState && state];
  titled(caption, state);
  document.title = caption + ' \u2014 tintbench kit';
  $('now-name').textContent = caption;
  $('now-state').textContent = state || (page.palette ? 'with ' + page.palette : '');
  $('now').title = state ? caption + ' \u2014 ' + state : caption;  // where the bar cuts it short
  const news = said.filter(Boolean).join('. ');
  if (news) say(news);
}

// The CRT look's toggle shows whether it is on, whichever way it was turned (Ctrl+F12).
/** @param {boolean} on */
export function crtShown(on) {
  setCrt(on);
  $('crt').setAttribute('aria-pressed', String(on));
}

// The vision's control names the view and is pressed while it is not normal vision, whichever
// way it was stepped (F9).
/** @param {string} vision */
export function visionShown(vision) {
  setVision(vision);
  $('vision').setAttribute('aria-pressed', String(vision !== 'normal'));
  $('vision-name').textContent = vision;
}

/**
 * A link to the colours the program shows now, on the clipboard (or in the messages, where the
 * browser keeps the clipboard to itself).
 * @param {Event} event
 */
function sharePalette(event) {
  const link = linkFor(kit.colourTable());
  linkMade(link);
  const told = () => log('A link to these colours is on the clipboard: it opens the editor with them.');
  const shown = () => log('A link to these colours, to copy: ' + link);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).then(told, shown);
  } else {
    shown();
  }
  backToScreen(event);
}

/** A program starts: the bar shows its controls. */
export function barShown() {
  $('running').hidden = false;
  $('save').hidden = page.program !== 'tintbench';  // the editor's Ctrl+S
  $('aspect').setAttribute('aria-pressed', String(squarePixels));
}

export function listenToBar() {
  $('files-toggle').addEventListener('click', (e) => {
    const files = $('files');
    files.hidden = !files.hidden;
    $('files-toggle').setAttribute('aria-expanded', String(!files.hidden));
    showListing();
    fitCanvas();
    backToScreen(e);
  });
  $('aspect').addEventListener('click', (e) => {
    const square = $('aspect').getAttribute('aria-pressed') !== 'true';
    $('aspect').setAttribute('aria-pressed', String(square));
    kit.aspect(!square);
    document.body.classList.toggle('square', square);
    const p = new URLSearchParams(location.search);
    if (square) p.set('aspect', 'off'); else p.delete('aspect');
    history.replaceState(null, '', '?' + p.toString());
    backToScreen(e);
  });
  $('crt').addEventListener('click', (e) => { kit.crt(!page.crt); backToScreen(e); });
  $('vision').addEventListener('click', (e) => { kit.stepVision(); backToScreen(e); });
  $('fullscreen').addEventListener('click', (e) => { toggleFullScreen(); backToScreen(e); });
  $('shot').addEventListener('click', (e) => { kit.screenshot(); backToScreen(e); });
  $('stop').addEventListener('click', () => kit.stop());
  $('share').addEventListener('click', sharePalette);
  // A phone has no key to press before the program waits for one: this brings up its keyboard.
  $('keyboard').addEventListener('click', () => typing.focus({ preventScroll: true }));
}
