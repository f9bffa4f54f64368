// What the page's address asks for: the program to run, its palette, a recording, square pixels.

// Without a prototype: a name from the address such as "constructor" or "__proto__" is not a
// program.
/** @type {Record<string, { palette: boolean }>} */
export const PROGRAMS = Object.assign(Object.create(null), {
  tintbench: { palette: false },
  driftwalk: { palette: true },
  wavedrop: { palette: true },
});

export const params = new URLSearchParams(location.search);
export const squarePixels = params.get('aspect') === 'off';

/**
 * The address that runs `program` (with `palette` for a demo), recording if asked.
 * @param {string} program
 * @param {string} palette
 * @param {boolean} record
 */
export function addressFor(program, palette, record) {
  const p = new URLSearchParams({ run: program });
  if (PROGRAMS[program].palette) p.set('palette', palette);
  if (record) p.set('record', '1');
  if (squarePixels) p.set('aspect', 'off');
  return '?' + p.toString();
}
