// Adobe swatch exchange and Aseprite files between tbpconv and two npm readers that share no
// code with it: ase-utils (Adobe's .ase, both ways) and ase-parser (Aseprite's sprites).
//   node check.mjs TBPCONV SCRATCH_DIR
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const ase = require('ase-utils');
const Aseprite = require('ase-parser');

const [tbpconv, scratch] = process.argv.slice(2);
mkdirSync(scratch, { recursive: true });
const failures = [];
const check = (what, got, want) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
};
const run = (...args) => execFileSync(tbpconv, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

// 27 colours no six-bit level holds, each named.
const colours = Array.from({ length: 27 }, (_, i) => [(252 + 37 * i) % 256, (233 + 91 * i) % 256, (79 + 53 * i) % 256]);
let gpl = 'GIMP Palette\n#\n';
colours.forEach(([r, g, b], i) => { gpl += `${r} ${g} ${b}\tTango ${i} light\n`; });
writeFileSync(join(scratch, 'in.gpl'), gpl);

// tbpconv's .ase as ase-utils reads it: RGB swatches whose floats are v / 255, names kept.
run(join(scratch, 'in.gpl'), join(scratch, 'out.ase'));
const decoded = ase.decode(readFileSync(join(scratch, 'out.ase')));
check('swatches', decoded.colors.length, 27);
decoded.colors.forEach((c, i) => {
  check(`swatch ${i}`, [c.model, c.color.map((v) => Math.round(v * 255)), c.name], ['RGB', colours[i], `Tango ${i} light`]);
});

// ase-utils' .ase as tbpconv reads it: RGB, Gray, and the names.
writeFileSync(join(scratch, 'theirs.ase'), ase.encode({
  version: '1.0',
  groups: [],
  colors: [
    { name: 'Red', model: 'RGB', color: [1, 0, 0], type: 'global' },
    { name: 'Half', model: 'Gray', color: [0.5], type: 'global' },
    { name: 'Blue', model: 'RGB', color: [0, 0, 1], type: 'spot' },
  ],
}));
check('theirs.ase as GIMP', run(join(scratch, 'theirs.ase'), '-', '--to', 'gpl'),
  'GIMP Palette\nName: theirs\nColumns: 16\n#\n255   0   0\tRed\n128 128 128\tHalf\n  0   0 255\tBlue\n');

// An Aseprite sprite laid out from Aseprite's file format document; ase-parser and tbpconv must
// find the same palette in it.
const le = (value, bytes) => Buffer.from(Array.from({ length: bytes }, (_, i) => (value >> (8 * i)) & 0xff));
const chunk = (type, data) => Buffer.concat([le(6 + data.length, 4), le(type, 2), data]);
const entries = [[252, 233, 79, 255, ''], [46, 52, 54, 255, 'Slate'], [238, 238, 236, 255, '']];
const palette = chunk(0x2019, Buffer.concat([le(3, 4), le(0, 4), le(2, 4), Buffer.alloc(8),
  ...entries.map(([r, g, b, a, name]) => Buffer.concat([le(name ? 1 : 0, 2), Buffer.from([r, g, b, a]),
    name ? Buffer.concat([le(name.length, 2), Buffer.from(name)]) : Buffer.alloc(0)]))]));
const frame = Buffer.concat([le(16 + palette.length, 4), le(0xf1fa, 2), le(1, 2), le(100, 2), Buffer.alloc(2), le(1, 4), palette]);
const header = Buffer.alloc(128);
le(128 + frame.length, 4).copy(header, 0);
le(0xa5e0, 2).copy(header, 4);
le(1, 2).copy(header, 6);
le(4, 2).copy(header, 8);
le(4, 2).copy(header, 10);
le(8, 2).copy(header, 12);
const sprite = Buffer.concat([header, frame]);
writeFileSync(join(scratch, 'sprite.aseprite'), sprite);
const parsed = new Aseprite(sprite, 'sprite.aseprite');
parsed.parse();
const theirs = parsed.palette.colors.map((c) => [c.red, c.green, c.blue].map((v) => v.toString(16).padStart(2, '0')).join(''));
check('the sprite as tbpconv reads it', run(join(scratch, 'sprite.aseprite'), '-', '--to', 'hex'), theirs.join('\n') + '\n');
check('the sprite as ase-parser reads it', theirs, ['fce94f', '2e3436', 'eeeeec']);

for (const failure of failures) console.log(failure);
console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
