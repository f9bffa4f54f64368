// The page in a real browser: Debian's Chromium, or its Firefox ESR, headless, driven by
// puppeteer-core through real mouse and keyboard events. Run by ctest in the WebAssembly build
// (web_browser, and web_browser_firefox for what Firefox runs):
//   KIT_SITE=build-web/site KIT_NATIVE_BIN=build/bin node --test web/tests/browser.test.mjs
// KIT_SHOTS=DIR keeps screenshots of the page there, to look at. KIT_BROWSER=firefox runs the
// page in Firefox (over WebDriver BiDi) instead of Chromium; what only Chromium's own protocol
// can do (downloads, several touches at once, offline) is Chromium's alone.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { deflateSync } from 'node:zlib';
import { delimiter, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const site = resolve(process.env.KIT_SITE || '');
const nativeBin = resolve(process.env.KIT_NATIVE_BIN || '');
const shots = process.env.KIT_SHOTS;
assert.ok(existsSync(join(site, 'index.html')), 'KIT_SITE must name the built site folder');
assert.ok(existsSync(join(nativeBin, 'tintbench')), 'KIT_NATIVE_BIN must hold the desktop tintbench');

const firefox = process.env.KIT_BROWSER === 'firefox';
assert.ok(['firefox', 'chromium', undefined].includes(process.env.KIT_BROWSER),
  'KIT_BROWSER is chromium or firefox');

// The browser from CHROMIUM or FIREFOX, or the first on PATH; never one downloaded for the tests.
function findBrowser() {
  const [variable, names, packageName] = firefox
    ? ['FIREFOX', ['firefox-esr', 'firefox'], 'firefox-esr']
    : ['CHROMIUM', ['chromium', 'chromium-browser'], 'chromium'];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error(`no ${names[0]} on PATH (apt-get install ${packageName}, or set ${variable})`);
}

const work = mkdtempSync(join(tmpdir(), 'kit-browser-'));
let server, base, browser;
let browserSession;  // Chromium's own protocol, whose permissions last as long as it does

before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  if (firefox) {
    // As a person who let the page keep its folder for good when it asked (Firefox asks them):
    // a refusal adds a message, which moves the screen under the mouse.
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: findBrowser(),
      headless: true, userDataDir: join(work, 'profile'), extraPrefsFirefox: {
        'dom.storageManager.prompt.testing': true,
        'dom.storageManager.prompt.testing.allow': true,
      } });
    return;
  }
  const args = ['--hide-scrollbars', '--force-device-scale-factor=1', '--disable-gpu'];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // root cannot have Chromium's sandbox
  browser = await puppeteer.launch({ executablePath: findBrowser(), headless: true, args,
    userDataDir: join(work, 'profile') });
  browserSession = await browser.target().createCDPSession();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

// A storage of its own, which the tabs opened in it share.
async function newContext() {
  const context = await browser.createBrowserContext();
  // Lasting storage granted, as Firefox's is (above).
  if (!firefox) {
    await browserSession.send('Browser.setPermission', { permission: { name: 'persistent-storage' },
      setting: 'granted', origin: base.replace(/\/$/, ''), browserContextId: context.id });
  }
  return context;
}

// A page of its own (its own storage too), `width` x `height`, with a touch screen if asked; or
// another tab of `context`, which shares its storage.
async function openPage(width = 1100, height = 760, hasTouch = false, context = null) {
  const page = await (context || await newContext()).newPage();
  await page.setViewport({ width, height, hasTouch });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

const state = (page) => page.evaluate(() => kitPage.state);
const until = (page, condition, ...args) => page.waitForFunction(condition, { timeout: 20000 }, ...args);
const framesShown = (page) => page.evaluate(() => kitPage.frames);

async function keep(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}

async function started(page, address) {
  await page.goto(base + address);
  await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
}

// The canvas's pixels as [r, g, b] at canvas pixel (x, y).
function pixelAt(page, x, y) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('screen');
    return [...c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)];
  }, x, y);
}

// Where screen pixel (sx, sy) is on the page, for a canvas showing it `scale` times over with
// the picture centred (square pixels).
async function geometry(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: c.width, height: c.height };
  });
}

function screenToCanvas(g, sx, sy, scale) {
  const x0 = Math.floor((g.width - 320 * scale) / 2);
  const y0 = Math.floor((g.height - 200 * scale) / 2);
  return [x0 + sx * scale + Math.floor(scale / 2), y0 + sy * scale + Math.floor(scale / 2)];
}

// Square pixels three times over: a stage of 960 x 600 shows every screen pixel as 3 x 3.
async function exactPage(hasTouch = false, address = '?run=tintbench&aspect=off', context = null) {
  const page = await openPage(960, 700, hasTouch, context);
  await page.goto(base + address);
  await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
  const chrome = await page.evaluate(() => innerHeight - document.getElementById('stage').clientHeight);
  await page.setViewport({ width: 960, height: 600 + chrome, hasTouch });
  await until(page, () => document.getElementById('screen').height === 600);
  await new Promise((r) => setTimeout(r, 200));
  return page;
}

async function click(page, g, sx, sy, scale, button = 'left', hold_ms = 120) {
  const [cx, cy] = screenToCanvas(g, sx, sy, scale);
  await page.mouse.move(g.left + cx, g.top + cy);
  await page.mouse.down({ button });
  await new Promise((r) => setTimeout(r, hold_ms));
  await page.mouse.up({ button });
}

// Where screen pixel (sx, sy) is on the page, for touches.
function onPage(g, sx, sy, scale) {
  const [cx, cy] = screenToCanvas(g, sx, sy, scale);
  return { x: g.left + cx, y: g.top + cy };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until canvas pixel (x, y) has the colour `want`.
const showsColour = (page, [x, y], want) => until(page, (px, py, w) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data;
  return d[0] === w[0] && d[1] === w[1] && d[2] === w[2];
}, x, y, want);

// The six-bit level v as the VGA put it out in eight bits.
const level = (v) => Math.floor((v * 255 + 31) / 63);

// An indexed PNG of `width` x `height` pixels of `indexes`, its own palette grey unless `rgb`
// (768 bytes) is given (the page shows it through the program's table instead), made here from
// the PNG format's own rules; with `trueColour`, `indexes` are the RGB bytes of an RGB PNG.
function indexedPng(width, height, indexes, rgb = null, trueColour = false) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), Buffer.from(data)]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  // 8 bits, a palette (or RGB), deflate, no filter choice, no interlace
  header.set([8, trueColour ? 2 : 3, 0, 0, 0], 8);
  const palette = Buffer.alloc(768);
  for (let i = 0; i < 256; ++i) palette.fill(i, 3 * i, 3 * i + 3);
  if (rgb) palette.set(rgb);
  const rows = [];
  const row = trueColour ? 3 * width : width;
  for (let y = 0; y < height; ++y) rows.push(0, ...indexes.slice(y * row, (y + 1) * row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), ...(trueColour ? [] : [chunk('PLTE', palette)]),
    chunk('IDAT', deflateSync(Buffer.from(rows))), chunk('IEND', Buffer.alloc(0))]);
}

// What only Chromium does here, left out of a run in Firefox and why.
const chromiumOnly = Object.fromEntries(Object.entries({
  touches: 'Firefox over WebDriver BiDi emulates no touch screen',
  downloads: 'where downloads go is set through Chromium\'s own protocol',
  space: 'puppeteer names no "Space" key to Firefox',
  offline: 'going offline is Chromium\'s own protocol',
}).map(([what, why]) => [what, { skip: firefox && why }]));

describe('the page', () => {
  test('loads with the chooser, and a program starts from it', async () => {
    const page = await openPage();
    await page.goto(base);
    await until(page, () => kitPage.state === 'choosing');
    await keep(page, 'chooser.png');
    const names = await page.$$eval('.program strong', (s) => s.map((e) => e.textContent));
    assert.deepEqual(names, ['tintbench', 'driftwalk', 'wavedrop']);
    // Each demo keeps its own palette until one is chosen in the menu, which then goes for both.
    const palettes = () => page.$$eval('.program', (as) => as.map((a) => new URL(a.href).searchParams.get('palette')));
    assert.deepEqual(await palettes(), [null, 'fire.tbp', 'rainbow.tbp']);
    await page.select('#palette', 'ocean.tbp');
    assert.deepEqual(await palettes(), [null, 'ocean.tbp', 'ocean.tbp']);
    await Promise.all([page.waitForNavigation(), page.click('.program[data-program="tintbench"]')]);
    assert.match(page.url(), /\?run=tintbench$/);
    await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
    await keep(page, 'tintbench.png');
    assert.deepEqual(page.errors, []);
    // What every object has is no program.
    for (const name of ['constructor', '__proto__', 'toString']) {
      await page.goto(base + '?run=' + name);
      await until(page, () => kitPage.state === 'choosing');
      assert.equal(await page.evaluate(() => kitPage.program), null, name);
    }
    await page.browserContext().close();
  });

  test('shows the frame through the colour table exactly as the desktop host computes it', async () => {
    // What the desktop's headless host has in its frame buffer and colour table at that point.
    const script = join(work, 'start.txt');
    const dump = join(work, 'start.dump');
    writeFileSync(script, `wait 10\ndump ${dump}\n`);
    execFileSync(join(nativeBin, 'tintbench'), ['--headless', script], { cwd: nativeBin });
    const bytes = readFileSync(dump);
    const colour = (i) => [0, 1, 2].map((c) => level(bytes[64000 + 3 * bytes[i] + c]));

    const page = await exactPage();
    const g = await geometry(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [...c.getContext('2d').getImageData(0, 0, c.width, c.height).data];
    });
    // The pointer is the host's, drawn over the frame where the mouse is (the top left corner,
    // as the driver starts): those pixels are left out, every other one must match.
    let mismatches = 0, compared = 0;
    for (let sy = 0; sy < 200; ++sy) {
      for (let sx = 0; sx < 320; ++sx) {
        if (sx < 11 && sy < 16) continue;
        const want = colour(sy * 320 + sx);
        for (let dy = 0; dy < 3; ++dy) {
          for (let dx = 0; dx < 3; ++dx) {
            const at = ((sy * 3 + dy + Math.floor((g.height - 600) / 2)) * g.width + sx * 3 + dx) * 4;
            if (canvas[at] !== want[0] || canvas[at + 1] !== want[1] || canvas[at + 2] !== want[2]) ++mismatches;
            ++compared;
          }
        }
      }
    }
    assert.equal(compared, (320 * 200 - 11 * 16) * 9);
    assert.equal(mismatches, 0);
    // The pointer's tip: its outline, black, at the mouse's place.
    assert.deepEqual(await pixelAt(page, ...screenToCanvas(g, 0, 0, 3)), [0, 0, 0]);
    assert.deepEqual(await pixelAt(page, ...screenToCanvas(g, 1, 2, 3)), [255, 255, 255]);
    await page.browserContext().close();
  });

  test('passes real clicks to the editor: the strip chooses colour A, the panel steps it', async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const boxA = screenToCanvas(g, 70, 93, 3);  // colour A's box
    const entry40 = screenToCanvas(g, 31 + 40, 158, 3);  // strip column of entry 40
    const stripColour = await pixelAt(page, ...entry40);
    assert.notDeepEqual(await pixelAt(page, ...boxA), stripColour);
    await click(page, g, 31 + 40, 150, 3);
    await until(page, (x, y, want) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
    }, ...boxA, stripColour);
    // White, then red down by 5: (58, 63, 63). Each command takes the editor 200 ms.
    for (const [sx, sy] of [[70, 51], [102, 78], [138, 108]]) {  // WHITE, R, -5 of colour A
      await click(page, g, sx, sy, 3);
      await new Promise((r) => setTimeout(r, 300));
    }
    await until(page, (x, y, want) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === want;
    }, ...boxA, level(58));
    assert.deepEqual(await pixelAt(page, ...boxA), [level(58), 255, 255]);
    // The tab names the change as the window's title does; the colours A and B are the
    // page's to show, beside the program's name, and are said to a screen reader.
    await until(page, () => document.title === 'tintbench * \u2014 tintbench kit');
    assert.equal(await page.$eval('#now-name', (e) => e.textContent), 'tintbench *');
    assert.match(await page.$eval('#now-state', (e) => e.textContent), /^A 40 \(58,63,63\) #EBFFFF/);
    await until(page, () => document.getElementById('spoken').textContent.includes('A 40 (58,63,63)'));
    // The right button chooses colour B; the context menu never shows over the canvas.
    const entry100 = await pixelAt(page, ...screenToCanvas(g, 31 + 100, 158, 3));
    await click(page, g, 31 + 100, 150, 3, 'right');
    const boxB = screenToCanvas(g, 190, 93, 3);
    await until(page, (x, y, want) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
    }, ...boxB, entry100);
    await keep(page, 'clicked.png');
    // F12 and then the button: numbered screenshots in the folder, each offered for download.
    await page.keyboard.press('F12');
    await until(page, () => kitPage.module.FS.readdir('/files').includes('tintbench-0001.png'));
    await page.click('#shot');
    await until(page, () => kitPage.module.FS.readdir('/files').includes('tintbench-0002.png'));
    // Offered once it has its name and is kept: a moment after it shows in the folder.
    await until(page, () => kitPage.downloads.filter((n) => n.endsWith('.png')).length === 2);
    const shots = await page.evaluate(() => kitPage.downloads.filter((n) => n.endsWith('.png')));
    assert.deepEqual(shots, ['tintbench-0001.png', 'tintbench-0002.png']);
    const png = await page.evaluate(() => [...kitPage.module.FS.readFile('/files/tintbench-0001.png').slice(0, 8)]);
    assert.deepEqual(png, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.ok(!(await page.evaluate(() => kitPage.messages.some((m) => m.includes('cannot save')))));
    // Told as news, in the messages' own colour; trouble alone is red.
    const toldAs = (text) => page.evaluate((t) => [...document.querySelectorAll('#log p')]
      .filter((p) => p.textContent.includes(t))
      .map((p) => [p.className, getComputedStyle(p).color === getComputedStyle(p.parentElement).color]), text);
    assert.deepEqual(await toldAs('saved the screenshot tintbench-0001.png'), [['', true]]);
    // Leaving with the change unsaved asks first.
    let asked = null;
    page.once('dialog', (dialog) => { asked = dialog.type(); dialog.accept(); });
    await page.reload();
    assert.equal(asked, 'beforeunload');
    // The reload never reached the program's end, and the change is kept all the same: the
    // kept table's entry 40 is (58, 63, 63), its levels planar (all reds, then greens, blues).
    await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
    const kept = await page.evaluate(() => kitPage.module.FS.readdir('/files/.state/tintbench')
      .filter((n) => n.endsWith('.tbp')).map((n) => '/files/.state/tintbench/' + n));
    assert.equal(kept.length, 1, 'one run, one kept file');
    const table = await page.evaluate((path) => [...kitPage.module.FS.readFile(path)], kept[0]);
    assert.equal(table.length, 768);
    assert.deepEqual([table[40], table[256 + 40], table[512 + 40]], [58, 63, 63]);
    // The new run names it, as the desktop's does on standard error.
    assert.ok(await page.evaluate((path) => kitPage.messages.includes('tintbench: the unsaved ' +
      'colours of an earlier run are kept in ' + path + '; LOAD kept1 brings them back'), kept[0]));
    assert.deepEqual(await toldAs('colours of an earlier run are kept'), [['', true]]);
    // LOAD kept1 brings the change back: colour A's entry 40 as the reload left it.
    // The message takes a line of the page: the stage gets its 600 rows back.
    const chrome = await page.evaluate(() => innerHeight - document.getElementById('stage').clientHeight);
    await page.setViewport({ width: 960, height: 600 + chrome });
    await until(page, () => document.getElementById('screen').height === 600);
    const reloaded = await geometry(page);
    await click(page, reloaded, 65, 185, 3);  // LOAD
    await until(page, () => kitPage.keysAwaited);
    await page.keyboard.type('kept1');
    await page.keyboard.press('Enter');
    await until(page, (x, y, want) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
    }, ...screenToCanvas(reloaded, 31 + 40, 158, 3), [level(58), 255, 255]);
    await page.browserContext().close();
  });

  test('saves the palette back to its file by Ctrl+S and by the Save button', async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const shown = (p) => p.evaluate(() => getComputedStyle(document.getElementById('save')).display !== 'none');
    assert.ok(await shown(page), 'the editor offers Save');
    const entry40 = async () => page.evaluate(() => {
      const t = kitPage.module.FS.readFile('/files/ocean.tbp');
      return [t[40], t[256 + 40], t[512 + 40]];
    });
    const before = await entry40();
    await click(page, g, 65, 185, 3);  // LOAD
    await until(page, () => kitPage.keysAwaited);
    await page.keyboard.type('ocean');
    await page.keyboard.press('Enter');
    await until(page, () => document.title.startsWith('tintbench - ocean.tbp'));
    // Entry 40 as colour A, made white, then saved back by Ctrl+S; made black, by the button.
    await click(page, g, 31 + 40, 150, 3);
    await sleep(300);
    for (const [[x, y], want, save] of [[[70, 51], [63, 63, 63], 'key'], [[70, 38], [0, 0, 0], 'button']]) {
      await click(page, g, x, y, 3);
      await until(page, () => document.title.includes('*'));
      if (save === 'key') {
        await page.keyboard.down('Control');
        await page.keyboard.press('s');
        await page.keyboard.up('Control');
      } else {
        await page.click('#save');
      }
      await until(page, () => !document.title.includes('*'));
      assert.deepEqual(await entry40(), want, save);
    }
    assert.notDeepEqual(before, [0, 0, 0]);
    await page.browserContext().close();
  });

  test('keeps unsaved work as it changes and takes it back once the table is the file\'s again', async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const keptFiles = () => page.evaluate(() => {
      try {
        return kitPage.module.FS.readdir('/files/.state/tintbench').filter((n) => n.endsWith('.tbp'));
      } catch (e) { return []; }
    });
    const kept = async () => page.evaluate((name) => [...kitPage.module.FS.readFile(
      '/files/.state/tintbench/' + name)], (await keptFiles())[0]);
    // Entry 40 as colour A, then WHITE: kept while the program runs on.
    await click(page, g, 31 + 40, 150, 3);
    await sleep(300);
    await click(page, g, 70, 51, 3);
    await until(page, () => document.title.startsWith('tintbench *'));
    await until(page, () => {
      try { return kitPage.module.FS.readdir('/files/.state/tintbench').some((n) => n.endsWith('.tbp')); } catch (e) { return false; }
    });
    const table = await kept();
    assert.deepEqual([table[40], table[256 + 40], table[512 + 40]], [63, 63, 63]);
    // Ctrl+Z: the table is the file's again, and nothing is left to bring back.
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await until(page, () => !document.title.includes('*'));
    await until(page, () => !kitPage.module.FS.readdir('/files/.state/tintbench').some((n) => n.endsWith('.tbp')));
    await page.browserContext().close();
  });

  test('turns the CRT look on by Ctrl+F12 and off by its toggle: scanlines between the rows, then the sharp screen again', async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const strip = screenToCanvas(g, 160, 158, 3);  // the strip's entry 129, the same on every row
    const sharp = await pixelAt(page, ...strip);
    const column = (x, from, to) => page.evaluate((cx, y0, y1) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(cx, y0, 1, y1 - y0).data;
      const light = [];
      for (let i = 0; i < d.length; i += 4) light.push(d[i] + d[i + 1] + d[i + 2]);
      return light;
    }, x, from, to);
    assert.equal(new Set(await column(strip[0], strip[1] - 30, strip[1] + 30)).size, 1);
    await page.keyboard.down('Control');
    await page.keyboard.press('F12');
    await page.keyboard.up('Control');
    await until(page, () => kitPage.crt && document.getElementById('crt').getAttribute('aria-pressed') === 'true');
    // Rows of 3 canvas pixels are too few for scanlines: the look is drawn 4 pixels a row, the
    // canvas 1280 x 800 for the stage's 960 x 600, which the browser shrinks onto it.
    await until(page, () => document.getElementById('screen').width === 1280 &&
      document.getElementById('screen').height === 800);
    assert.ok(!(await page.evaluate(() => kitPage.module.FS.readdir('/files').some((n) => n.endsWith('.png')))),
      'Ctrl+F12 makes no screenshot where the look is there');
    // Down the middle column over the strip's rows 146 to 170, which the curve puts at canvas
    // rows 610 to 670: each screen row bright at its middle and dark between two rows, where
    // the scanline lets through 0.4 of the light (0.66 of the level); one bright band a row.
    const light = await column(640, 610, 670);
    const brightest = Math.max(...light), darkest = Math.min(...light);
    assert.ok(brightest > 0 && darkest < 0.8 * brightest, `scanlines ${darkest} to ${brightest}`);
    let bands = 0;
    for (let i = 1; i < light.length; ++i) {
      if (light[i] >= 0.9 * brightest && light[i - 1] < 0.9 * brightest) ++bands;
    }
    assert.ok(bands >= 13 && bands <= 16, `${bands} bright bands over 60 rows of 4 pixels`);
    await keep(page, 'crt.png');
    // The toggle turns it off: the canvas and its pixels as they were.
    await page.click('#crt');
    await until(page, () => !kitPage.crt && document.getElementById('screen').width === 960);
    await until(page, (x, y, want) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
    }, ...strip, sharp);
    assert.equal(new Set(await column(strip[0], strip[1] - 30, strip[1] + 30)).size, 1);
    await page.browserContext().close();
  });

  test('shows the screen as people with colour-vision deficiencies see it by F9 and by its control', async () => {
    // Entry 0, which colour box A shows, pure red; every other entry grey.
    const level = (v) => Buffer.from([v << 2]).toString('base64url')[0];
    const plane = (first) => level(first) + level(32).repeat(255);
    const page = await exactPage(false, '?run=tintbench&aspect=off#palette=' + plane(63) + plane(0) + plane(0));
    const g = await geometry(page);
    const boxA = screenToCanvas(g, 70, 93, 3);
    const shows = (want) => until(page, (x, y, rgb) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === rgb[0] && d[1] === rgb[1] && d[2] === rgb[2];
    }, ...boxA, want);
    await shows([255, 0, 0]);
    assert.equal(await page.evaluate(() => kitPage.vision), 'normal');
    // Red as each vision sees it, worked out by hand from the published matrices (linear
    // (1, 0, 0) through each matrix's first column, clipped, encoded): F9 for the first two,
    // the control for the rest, each saying the view in the title and on the control.
    const views = [['protan', [109, 95, 0]], ['deutan', [163, 144, 0]], ['tritan', [255, 0, 15]],
      ['normal', [255, 0, 0]]];
    for (const [i, [vision, red]] of views.entries()) {
      if (i < 2) await page.keyboard.press('F9');
      else await page.click('#vision');
      await until(page, (v) => kitPage.vision === v, vision);
      await shows(red);
      assert.equal(await page.evaluate(() => document.getElementById('vision').getAttribute('aria-pressed')),
        String(vision !== 'normal'));
      assert.equal(await page.evaluate(() => document.getElementById('vision-name').textContent), vision);
      await until(page, (v) => kitPage.programState.endsWith(' - ' + v + ' view'), vision);
      if (vision === 'protan') await keep(page, 'vision-protan.png');
    }
    // F9 went to no program: a key in the editor's buffer would begin the name at its prompt.
    assert.equal(await page.evaluate(() => kitPage.keysAwaited), false);
    await page.browserContext().close();
  });

  test('separates the entries that touch in the picture the page shows, and only those', async () => {
    const page = await openPage(1280, 800);
    await started(page, '?run=tintbench&aspect=off');
    const command = async (line) => {
      await page.keyboard.type(':');
      await until(page, () => kitPage.keysAwaited);
      await page.keyboard.type(line, { delay: 10 });
      await page.keyboard.press('Enter');
      await until(page, () => !kitPage.keysAwaited);
    };
    // Two pairs each one eye takes for one colour (the editor's own test works them out):
    // 10 and 11 under deuteranopia, 12 and 13 under protanopia.
    const four = ['48 16 8', '24 32 0', '0 8 24', '24 0 24'];
    for (let at = 0; at < 4; ++at) await command(`set ${10 + at} ${four[at]}`);
    // In the picture only 12 and 13 stand side by side.
    const png = [...indexedPng(6, 1, [10, 0, 11, 0, 12, 13])];
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/pairs.png', new Uint8Array(bytes)), png);
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'pairs.png');
    await until(page, () => kitPage.picture && kitPage.picture.frames > 0);
    const entries = () => page.evaluate(() => {
      const at = kitPage.module._kit_colour_table();
      const t = kitPage.module.HEAPU8.subarray(at, at + 768);
      return [10, 11, 12, 13].map((i) => [t[3 * i], t[3 * i + 1], t[3 * i + 2]].join(' '));
    });
    assert.deepEqual(await entries(), four);
    await page.focus('#screen');  // the keys go to the program again, not to the picture's list
    await command('separate 10 13');
    const after = await entries();
    assert.deepEqual(after.slice(0, 2), four.slice(0, 2), 'the pair that never touches stays');
    assert.equal((after[2] !== four[2]) + (after[3] !== four[3]), 1, 'one end of the pair that touches moves');
    await page.browserContext().close();
  });

  test('shows a picture of the folder through the live table beside the screen, and a click on it picks colour A', async () => {
    const page = await openPage(1280, 800);
    await started(page, '?run=tintbench&aspect=off');
    // A picture of 4 x 2: entries 40, 100, 129 and 255 above, 1, 2, 3 and 0 below.
    const indexes = [40, 100, 129, 255, 1, 2, 3, 0];
    const png = [...indexedPng(4, 2, indexes)];
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/four.png', new Uint8Array(bytes)), png);
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'four.png');
    await until(page, () => kitPage.picture && kitPage.picture.frames > 0);
    assert.equal(await page.evaluate(() => kitPage.picture.ranges), 0);
    // The middle of each of the picture's pixels, centred in its canvas at the largest size.
    const cells = await page.evaluate(() => {
      const c = document.getElementById('picture');
      const r = c.getBoundingClientRect();
      const scale = Math.min(c.width / 4, c.height / 2);
      const x0 = (c.width - 4 * scale) / 2, y0 = (c.height - 2 * scale) / 2;
      const cell = [];
      for (let y = 0; y < 2; ++y) {
        for (let x = 0; x < 4; ++x) {
          const px = Math.floor(x0 + (x + 0.5) * scale), py = Math.floor(y0 + (y + 0.5) * scale);
          cell.push({ px, py, pageX: r.left + px * r.width / c.width, pageY: r.top + py * r.height / c.height });
        }
      }
      return cell;
    });
    const shown = () => page.evaluate((at) => {
      const d = document.getElementById('picture').getContext('2d');
      return at.map(({ px, py }) => [...d.getImageData(px, py, 1, 1).data.slice(0, 3)]);
    }, cells);
    const table = () => page.evaluate(() => {
      const at = kitPage.module._kit_colour_table();
      return [...kitPage.module.HEAPU8.subarray(at, at + 768)];
    });
    const inTable = (t) => indexes.map((i) => [level(t[3 * i]), level(t[3 * i + 1]), level(t[3 * i + 2])]);
    assert.deepEqual(await shown(), inTable(await table()));
    await keep(page, 'picture.png');
    // A change on the panel shows on the picture: entries 1 to 254 green, 0 and 255 as they were.
    await page.focus('#screen');
    await page.keyboard.type(':fill 1 254 #00ff00', { delay: 20 });
    await page.keyboard.press('Enter');
    await until(page, (at) => {
      const d = document.getElementById('picture').getContext('2d').getImageData(at.px, at.py, 1, 1).data;
      return d[0] === 0 && d[1] === 255 && d[2] === 0;
    }, cells[0]);
    const after = await table();
    assert.deepEqual(await shown(), inTable(after));
    assert.deepEqual(inTable(after)[1], [0, 255, 0]);
    // The eyedropper: the left button on the entry 100 pixel picks it as colour A, the right on
    // entry 3's as B; the strip offers no 255, which is told.
    await page.mouse.click(cells[1].pageX, cells[1].pageY);
    await until(page, () => kitPage.programState.includes('A 100 (0,63,0)'));
    await page.mouse.click(cells[6].pageX, cells[6].pageY, { button: 'right' });
    await until(page, () => kitPage.programState.includes('B 3 (0,63,0)'));
    await page.mouse.click(cells[3].pageX, cells[3].pageY);
    await until(page, () => kitPage.messages.includes('tintbench: the strip does not offer index 255'));
    assert.deepEqual(await page.$$eval('#log p.bad', (ps) => ps.map((p) => [p.textContent,
      getComputedStyle(p).color])), [['Error: tintbench: the strip does not offer index 255', 'rgb(255, 123, 114)']]);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('takes the prompt key and a palette command typed at it: the strip shows the new colours', async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const entry40 = screenToCanvas(g, 31 + 40, 158, 3);  // strip column of entry 40
    assert.notDeepEqual(await pixelAt(page, ...entry40), [0, 255, 0]);
    // The prompt's line and what is typed at it are said to a screen reader.
    const spoken = (text) => until(page, (t) => document.getElementById('spoken-prompt').textContent === t, text);
    await page.keyboard.type(':');
    await until(page, () => kitPage.keysAwaited);
    await spoken('Prompt: >');
    await page.keyboard.type('fill 1 254 #00ff0x', { delay: 30 });
    await spoken('Typed: fill 1 254 #00ff0x');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('0');
    await spoken('Typed: fill 1 254 #00ff00');
    await keep(page, 'command-prompt.png');
    await page.keyboard.press('Enter');
    await until(page, (x, y) => {
      const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
      return d[0] === 0 && d[1] === 255 && d[2] === 0;
    }, ...entry40);
    await until(page, () => document.title.startsWith('tintbench *'));
    await page.browserContext().close();
  });

  test('turns the picture by the ranges typed at the prompt, takes them back by Ctrl+Z, and maps a photograph again by M', async () => {
    const page = await openPage(1280, 800);
    await started(page, '?run=tintbench&aspect=off');
    const command = async (line) => {
      await page.keyboard.type(':');
      await until(page, () => kitPage.keysAwaited);
      await page.keyboard.type(line, { delay: 10 });
      await page.keyboard.press('Enter');
      await until(page, () => !kitPage.keysAwaited);
    };
    // Entries 32..47 side by side: a range of them turning moves every colour along.
    const ramp = Array.from({ length: 16 }, (_, i) => 32 + i);
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/ramp.png', new Uint8Array(bytes)),
      [...indexedPng(16, 1, ramp)]);
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'ramp.png');
    await until(page, () => kitPage.picture && kitPage.picture.frames > 0);
    const shown = () => page.evaluate(() => {
      const c = document.getElementById('picture');
      const row = Math.floor(c.height / 2);
      const d = c.getContext('2d').getImageData(0, row, c.width, 1).data;
      return [...d].filter((_, i) => i % 4 !== 3).join(',');
    });
    const still = async () => {
      const first = await shown();
      await sleep(400);
      return first === await shown();
    };
    assert.ok(await still(), 'nothing turns before a range is typed');
    assert.equal(await page.evaluate(() => document.getElementById('picture-cycle').disabled), true);
    await page.focus('#screen');
    await command('cycle 32 47 8');
    await until(page, () => kitPage.picture.ranges === 1);
    assert.equal(await still(), false, 'the typed range turns the picture');
    assert.equal(await page.evaluate(() => document.getElementById('picture-cycle').disabled), false);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await until(page, () => kitPage.picture.ranges === 0);
    await sleep(200);
    assert.ok(await still(), 'Ctrl+Z took the range back');

    // A photograph of a red and a blue pixel, mapped once to the table's nearest entries: an
    // edit recolours them (all entries black: both black), and M on the picture maps it again
    // to the entries nearest red and blue (made so by hand).
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/photo.png', new Uint8Array(bytes)),
      [...indexedPng(2, 1, [255, 0, 0, 0, 0, 255], null, true)]);
    await page.click('#picture-toggle');  // closed and opened again, the list has it
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'photo.png');
    await until(page, () => kitPage.picture && kitPage.picture.name === 'photo.png' && kitPage.picture.frames > 0);
    // The middle of each of the two pixels, centred in the canvas at the largest size.
    const cells = () => page.evaluate(() => {
      const c = document.getElementById('picture');
      const d = c.getContext('2d');
      const scale = Math.min(c.width / 2, c.height);
      const x0 = (c.width - 2 * scale) / 2, row = Math.floor(c.height / 2);
      return [0.5, 1.5].map((x) => [...d.getImageData(Math.floor(x0 + x * scale), row, 1, 1).data.slice(0, 3)]);
    });
    await page.focus('#screen');
    await command('fill 0 255 #000000');
    await command('set 7 #ff0000');
    await command('set 9 #0000ff');
    await sleep(300);
    assert.deepEqual(await cells(), [[0, 0, 0], [0, 0, 0]], 'mapped once, the edit recolours the photograph');
    await page.focus('#picture');
    await page.keyboard.press('m');
    for (let i = 0; i < 50 && (await cells())[0][0] !== 255; ++i) await sleep(100);
    assert.deepEqual(await cells(), [[255, 0, 0], [0, 0, 255]], 'M mapped the photograph again');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('saves the picture as it stands as an ILBM and a GIF that other readers read, the ranges in their chunks', async () => {
    const page = await openPage(1280, 800);
    await started(page, '?run=tintbench&aspect=off');
    // What the page offers for download: the blob of each link it clicks, by name.
    await page.evaluate(() => {
      window.offeredFiles = {};
      const made = URL.createObjectURL;
      const blobs = new Map();
      URL.createObjectURL = (blob) => { const url = made(blob); blobs.set(url, blob); return url; };
      HTMLAnchorElement.prototype.click = function () {
        const blob = blobs.get(this.href);
        if (blob) blob.arrayBuffer().then((b) => { window.offeredFiles[this.download] = [...new Uint8Array(b)]; });
      };
    });
    const command = async (line) => {
      await page.keyboard.type(':');
      await until(page, () => kitPage.keysAwaited);
      await page.keyboard.type(line, { delay: 10 });
      await page.keyboard.press('Enter');
      await until(page, () => !kitPage.keysAwaited);
    };
    const indexes = [40, 100, 129, 255, 1, 2, 3, 0];
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/four.png', new Uint8Array(bytes)),
      [...indexedPng(4, 2, indexes)]);
    assert.equal(await page.evaluate(() => document.getElementById('picture-save').disabled), true);
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'four.png');
    await until(page, () => kitPage.picture && kitPage.picture.frames > 0);
    await page.focus('#screen');
    await command('cycle 32 47 8.5');
    await command('cycle 1 3 2 reverse');
    await until(page, () => kitPage.picture.ranges === 2);
    const table = await page.evaluate(() => {
      const at = kitPage.module._kit_colour_table();
      return [...kitPage.module.HEAPU8.subarray(at, at + 768)];
    });
    const palette = table.map(level);
    for (const format of ['lbm', 'gif']) {
      await page.select('#picture-format', format);
      await page.click('#picture-save');
      await until(page, (name) => window.offeredFiles[name], 'four.' + format);
    }
    const files = await page.evaluate(() => window.offeredFiles);
    assert.ok((await page.evaluate(() => kitPage.messages)).includes(
      'The picture as it stands, with its colours and cycling, is offered as four.gif.'));
    writeFileSync(join(work, 'four.lbm'), Buffer.from(files['four.lbm']));
    writeFileSync(join(work, 'four.gif'), Buffer.from(files['four.gif']));
    // netpbm reads the ILBM: each pixel in its entry's colour.
    const ppm = execFileSync('ilbmtoppm', ['-plain', join(work, 'four.lbm')], { stdio: ['ignore', 'pipe', 'ignore'] })
      .toString().trim().split(/\s+/).slice(4).map(Number);
    assert.deepEqual(ppm, indexes.flatMap((i) => palette.slice(3 * i, 3 * i + 3)));
    // Pillow reads the GIF: the indexes, and the table as its colours.
    const pillow = execFileSync('/usr/bin/python3', ['-c', 'import sys, json\nfrom PIL import Image\n' +
      'im = Image.open(sys.argv[1])\nprint(json.dumps([list(im.getdata()), im.getpalette()[:768]]))',
    join(work, 'four.gif')]).toString();
    assert.deepEqual(JSON.parse(pillow), [indexes, palette]);
    // The ranges by hand: 8.5 steps a second is 8.5 * 16384 / 60 = 2321 (0x0911), 2 is 546
    // (0x0222); flags 1 on, 3 on and reverse. CRNG: pad, rate, flags, first, last; GrafX2's
    // sub-block: rate, flags, first, last a range.
    const lbm = Buffer.from(files['four.lbm']), gif = Buffer.from(files['four.gif']);
    const crng = Buffer.from('CRNG\0\0\0\x08\0\0\x09\x11\0\x01\x20\x2fCRNG\0\0\0\x08\0\0\x02\x22\0\x03\x01\x03', 'latin1');
    assert.ok(lbm.includes(crng), 'the ILBM keeps both ranges as CRNG chunks');
    const grafx2 = Buffer.from('\x21\xff\x0bCRNG\0\0\0\x001.0\x0c\x09\x11\0\x01\x20\x2f\x02\x22\0\x03\x01\x03\0', 'latin1');
    assert.ok(gif.includes(grafx2), 'the GIF keeps both ranges in GrafX2\'s extension');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('takes touches: a tap is a left click, a finger held still or two fingers the right, a held finger repeats', chromiumOnly.touches, async () => {
    const page = await exactPage(true);
    const g = await geometry(page);
    const boxA = screenToCanvas(g, 70, 93, 3), boxB = screenToCanvas(g, 190, 93, 3);
    const strip = (entry) => pixelAt(page, ...screenToCanvas(g, 31 + entry, 158, 3));
    const entry40 = await strip(40), entry100 = await strip(100), entry120 = await strip(120);
    // A tap on entry 40: colour A.
    const at40 = onPage(g, 31 + 40, 150, 3);
    await page.touchscreen.tap(at40.x, at40.y);
    await showsColour(page, boxA, entry40);
    // A finger held still on entry 100: colour B, and colour A as it was.
    const at100 = onPage(g, 31 + 100, 150, 3);
    await page.touchscreen.touchStart(at100.x, at100.y);
    await sleep(800);
    await page.touchscreen.touchEnd();
    await showsColour(page, boxB, entry100);
    assert.deepEqual(await pixelAt(page, ...boxA), entry40);
    // Two fingers tapped together on entry 120: colour B.
    const at120 = onPage(g, 31 + 120, 150, 3);
    const cdp = await page.createCDPSession();
    const two = [at120, { x: at120.x + 30, y: at120.y + 40 }].map((p, id) => ({ ...p, id }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: two });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await showsColour(page, boxB, entry120);
    assert.deepEqual(await pixelAt(page, ...boxA), entry40);
    // WHITE and R tapped, then -5 held: red steps down again and again while the finger stays,
    // where one tap takes it to 58.
    for (const [sx, sy] of [[70, 51], [102, 78]]) {
      const p = onPage(g, sx, sy, 3);
      await page.touchscreen.tap(p.x, p.y);
      await sleep(300);
    }
    await showsColour(page, boxA, [255, 255, 255]);
    const minus5 = onPage(g, 138, 108, 3);
    await page.touchscreen.touchStart(minus5.x, minus5.y);
    await until(page, (x, y, most) =>
      document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data[0] <= most,
    ...boxA, level(48));
    await page.touchscreen.touchEnd();
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('fits a phone: the controls within 360 pixels, the screen the width at 4:3, typing at a prompt', chromiumOnly.touches, async () => {
    const page = await openPage(360, 740, true);
    await started(page, '?run=tintbench');
    await until(page, () => document.getElementById('screen').width === 360);
    await keep(page, 'phone.png');
    const past = await page.evaluate(() => [...document.querySelectorAll('body *')]
      .filter((e) => e.getBoundingClientRect().right > innerWidth + 0.5).map((e) => e.id || e.tagName));
    assert.deepEqual(past, []);
    const shown = await page.evaluate(() => ['shot', 'stop', 'files-toggle', 'keyboard'].filter((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return r.width > 0 && r.height > 0 && r.right <= innerWidth && r.bottom <= innerHeight;
    }));
    assert.deepEqual(shown, ['shot', 'stop', 'files-toggle', 'keyboard']);
    assert.deepEqual(await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.clientWidth, c.clientHeight];
    }), [360, 270]);
    // A finger has no pointer on the screen: none is drawn where it tapped (the black right of
    // the title), until a mouse moves one there.
    const blank = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.left + (300.5 / 320) * r.width, y: r.top + (12.5 / 200) * r.height };
    });
    const whiteNear = (at) => page.evaluate(({ x, y }) => {
      const c = document.getElementById('screen');
      const r = c.getBoundingClientRect();
      const d = c.getContext('2d').getImageData(Math.round(x - r.left), Math.round(y - r.top), 10, 14).data;
      let white = 0;
      for (let i = 0; i < d.length; i += 4) white += d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200;
      return white;
    }, at);
    await page.touchscreen.tap(blank.x, blank.y);
    await sleep(300);
    assert.equal(await whiteNear(blank), 0);
    await page.mouse.move(blank.x, blank.y);
    await sleep(300);
    assert.ok(await whiteNear(blank) > 5, 'the mouse\'s pointer is drawn');
    // SAVE's prompt waits for keys: the text field has the focus, which brings up a phone's
    // keyboard. Its text comes as a phone's does (no keys named), Backspace and Enter as keys.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    const save = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      // The 4:3 picture fills the canvas: screen pixel (113, 185) of 320 x 200.
      return { x: r.left + (113.5 / 320) * r.width, y: r.top + (185.5 / 200) * r.height };
    });
    await page.touchscreen.tap(save.x, save.y);
    await until(page, () => document.activeElement.id === 'typing');
    await page.keyboard.sendCharacter('phonex');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await until(page, () => kitPage.module.FS.readdir('/files').includes('phone.tbp'));
    await until(page, () => document.activeElement.id === 'screen');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('lets the keyboard leave the screen: Tab goes to the controls and back, which work by Enter and Space', async () => {
    const page = await openPage(1100, 760);
    await page.bringToFront();  // the tab with the window's focus, where :focus shows
    await page.goto(base);
    await until(page, () => kitPage.state === 'choosing');
    // The chooser's tab order begins with the programs; the screen and the text field are no stops.
    const stops = [];
    // (Not past the last: the focus would leave the page for the browser's own controls.)
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      stops.push(await page.evaluate(() => document.activeElement.dataset.program || document.activeElement.id ||
        document.activeElement.className));
    }
    assert.deepEqual(stops.slice(0, 3), ['tintbench', 'driftwalk', 'wavedrop']);
    assert.ok(!stops.includes('screen') && !stops.includes('typing'), stops.join(' '));

    await started(page, '?run=tintbench');
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.className);
    assert.equal(await focused(), 'screen');
    assert.deepEqual(await page.$eval('#screen', (c) => [getComputedStyle(c).outlineStyle,
      getComputedStyle(c).outlineWidth]), ['solid', '2px']);
    await page.keyboard.press('Tab');
    assert.notEqual(await focused(), 'screen');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(), 'screen');
    // On to the CRT toggle: Enter turns the look on, Space off, and the focus stays there.
    for (let i = 0; i < 8 && await focused() !== 'crt'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'crt');
    await page.keyboard.press('Enter');
    await until(page, () => kitPage.crt === true);
    assert.equal(await focused(), 'crt');
    await page.keyboard.press(' ');
    await until(page, () => kitPage.crt === false);
    assert.equal(await focused(), 'crt');
    // None of those keys reached the program: a prompt would be waiting for more.
    assert.equal(await page.evaluate(() => kitPage.keysAwaited), false);
    // A click on the screen gives it the keys again.
    const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return [r.left + 5, r.top + 5]; });
    await page.mouse.click(...box);
    assert.equal(await focused(), 'screen');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('lays the page out at every width, portrait and landscape: nothing past the window, the bar wrapped', async () => {
    const sizes = [[320, 640], [360, 740], [641, 800], [700, 800], [740, 360], [890, 700],
      [1280, 800], [2560, 1440]];
    const page = await openPage(1280, 800);
    for (const address of ['', '?run=tintbench']) {
      await page.goto(base + address);
      await until(page, (a) => kitPage.state === (a ? 'running' : 'choosing'), address);
      for (const [width, height] of sizes) {
        await page.setViewport({ width, height });
        await until(page, (w) => innerWidth === w, width);
        await sleep(100);
        const past = await page.evaluate(() => [...document.querySelectorAll('body *')]
          .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.right > innerWidth + 0.5; })
          .map((e) => e.id || e.className || e.tagName));
        assert.deepEqual(past, [], `${width} x ${height} ${address}`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${width} x ${height}`);
        if (address) {
          // Every control of the bar is on the screen, and the screen has rows of its own.
          const hidden = await page.evaluate(() => [...document.querySelectorAll('.bar button')]
            .filter((b) => b.getClientRects().length > 0).filter((b) => {  // those laid out
              const r = b.getBoundingClientRect();
              return r.left < 0 || r.right > innerWidth || r.width === 0;
            }).map((b) => b.id));
          assert.deepEqual(hidden, [], `${width} x ${height}`);
          const screenHeight = await page.evaluate(() => document.getElementById('screen').clientHeight);
          assert.ok(screenHeight >= 150, `${width} x ${height}`);
          // A phone held sideways has the bar beside the screen, which keeps the height.
          if (width > height && height <= 500) assert.ok(screenHeight >= 0.9 * height, `${width} x ${height}: ${screenHeight}`);
          if ([1280, 700].includes(width)) await keep(page, `layout-${width}x${height}.png`);
        }
      }
    }
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('types a name at SAVE into the folder, which stays after a reload and downloads', chromiumOnly.downloads, async () => {
    const page = await exactPage();
    const g = await geometry(page);
    const downloads = join(work, 'downloads');
    mkdirSync(downloads, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
      browserContextId: page.browserContext().id });
    await click(page, g, 113, 185, 3);  // SAVE
    await new Promise((r) => setTimeout(r, 500));
    await keep(page, 'save-prompt.png');
    // Whether the browser's own use of each key was stopped, seen after the page's handler.
    await page.evaluate(() => {
      window.keysStopped = [];
      window.addEventListener('keydown', (e) => window.keysStopped.push(e.defaultPrevented));
    });
    await page.keyboard.type('mine');
    await page.keyboard.press('Enter');
    await until(page, () => kitPage.module.FS.readdir('/files').includes('mine.tbp'));
    assert.deepEqual(await page.evaluate(() => window.keysStopped), [true, true, true, true, true],
      'every key the editor took had its browser default stopped');
    const saved = await page.evaluate(() => [...kitPage.module.FS.readFile('/files/mine.tbp')]);
    assert.equal(saved.length, 768);
    // The planar file: entry 255 white as the panel makes it before a save.
    assert.deepEqual([saved[255], saved[511], saved[767]], [63, 63, 63]);

    await page.evaluate(() => kitPage.settled());
    const kept = await page.evaluate(() => kitPage.module.FS.readdir('/files').sort());
    await page.reload();
    await until(page, () => kitPage.state === 'running');
    assert.ok(kept.includes('mine.tbp'));
    assert.deepEqual(await page.evaluate(() => kitPage.module.FS.readdir('/files').sort()), kept,
      'the folder after a reload is the folder as the save left it, the saved file in it and no temporary');
    await page.click('#files-toggle');
    const button = await page.waitForSelector('xpath/.//li[span[text()="mine.tbp"]]/button[text()="Download"]');
    await button.click();
    const file = join(downloads, 'mine.tbp');
    for (let i = 0; i < 100 && !existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual([...readFileSync(file)], saved);
    await keep(page, 'files.png');
    // A palette brought in while the editor runs, between two of its waits.
    writeFileSync(join(work, 'one.gpl'), 'GIMP Palette\n#\n0 255 0 green\n');
    await (await page.$('#bring')).uploadFile(join(work, 'one.gpl'));
    await until(page, () => kitPage.module.FS.readdir('/files').includes('one.tbp'));
    assert.equal(await page.evaluate(() => kitPage.state), 'running');
    await page.browserContext().close();
  });

  test('brings palettes in through the converter and refuses what is not one, as tbpconv does', async () => {
    const page = await openPage();
    await page.goto(base);
    await until(page, () => kitPage.state === 'choosing');
    await page.click('#files-toggle');
    const gpl = 'GIMP Palette\nName: two\n#\n255 0 0 red\n0 0 255 blue\n';
    const input = await page.$('#bring');
    writeFileSync(join(work, 'two.gpl'), gpl);
    await input.uploadFile(join(work, 'two.gpl'));
    await until(page, () => kitPage.module.FS.readdir('/files').includes('two.tbp'));
    const two = await page.evaluate(() => [...kitPage.module.FS.readFile('/files/two.tbp')]);
    assert.deepEqual([two[0], two[256], two[512], two[1], two[257], two[513]], [63, 0, 0, 0, 0, 63]);
    // A name that looks like an option is still a name.
    writeFileSync(join(work, '-dark.gpl'), gpl);
    await input.uploadFile(join(work, '-dark.gpl'));
    await until(page, () => kitPage.module.FS.readdir('/files').includes('-dark.tbp'));

    // A picture and a file too long for a palette: tbpconv's words, and the folder as it was.
    const before = await page.evaluate(() => kitPage.module.FS.readdir('/files').sort().join());
    cpSync(join(nativeBin, 'scr01.dat'), join(work, 'panel.pcx'));  // the editor's panel picture
    writeFileSync(join(work, 'long.tbp'), Buffer.alloc(800, 1));
    for (const name of ['panel.pcx', 'long.tbp']) {
      const desktop = spawnSync(join(nativeBin, 'tbpconv'), ['--to', 'tbp', name, 'out.tbp'],
        { cwd: work, encoding: 'utf8' }).stderr.trim().split('\n')[0];
      assert.ok(desktop.startsWith('tbpconv: ') && desktop.includes(name), desktop);
      const count = await page.evaluate(() => kitPage.messages.length);
      await input.uploadFile(join(work, name));
      await until(page, (n) => kitPage.messages.length > n, count);
      const message = await page.evaluate(() => kitPage.messages.at(-1));
      assert.ok(message.includes(desktop), `the page said "${message}", the desktop "${desktop}"`);
    }
    assert.equal(await page.evaluate(() => kitPage.module.FS.readdir('/files').sort().join()), before);
    await page.evaluate(() => kitPage.settled());
    await page.reload();
    await until(page, () => kitPage.state === 'choosing');
    assert.ok(await page.evaluate(() => kitPage.module.FS.readdir('/files').includes('two.tbp')));
    await page.browserContext().close();
  });

  test('runs wavedrop from its address: the canvas changes from frame to frame, a key ends it', async () => {
    const page = await openPage(800, 600);
    await started(page, '?run=wavedrop&palette=ocean.tbp');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('save')).display),
      'none', 'Save is the editor\'s alone');
    const middle = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width >> 1, c.height >> 1];
    });
    const first = await pixelAt(page, ...middle);
    const frames = await framesShown(page);
    await until(page, (n) => kitPage.frames > n + 2, frames);
    let changed = false;
    for (let i = 0; i < 50 && !changed; ++i) {
      changed = JSON.stringify(await pixelAt(page, ...middle)) !== JSON.stringify(first);
      if (!changed) await new Promise((r) => setTimeout(r, 20));
    }
    assert.ok(changed, 'the middle of the screen changed colour');
    await keep(page, 'wavedrop.png');
    await page.keyboard.press('KeyX');
    await until(page, () => kitPage.state === 'ended');
    assert.equal(await page.evaluate(() => kitPage.status), 0);
    // The program's end is no error of the page's; the tab says it has ended.
    await sleep(200);
    assert.deepEqual(page.errors, []);
    assert.equal(await page.evaluate(() => document.title), 'wavedrop has ended \u2014 tintbench kit');
    await page.browserContext().close();
  });

  test('driftwalk takes its keys: space clears, q ends', chromiumOnly.space, async () => {
    const page = await openPage(800, 600);
    await started(page, '?run=driftwalk&palette=fire.tbp');
    await page.keyboard.press('Space');
    await page.keyboard.press('KeyQ');
    await until(page, () => kitPage.state === 'ended');
    await page.browserContext().close();
  });

  test('starts offline once opened: the service worker keeps the site, the manifest names the app', chromiumOnly.offline, async () => {
    const page = await openPage(800, 600);
    await started(page, '?run=tintbench');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((i) => i.sizes === '256x256'));
    await page.setOfflineMode(true);
    await page.reload();
    await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
    // What the site does not hold is not made up: the network's answer, which offline is none.
    assert.equal(await page.evaluate(() => fetch('nothing-here.txt').then(() => 'fetched', () => 'failed')),
      'failed');
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const requests = (await Promise.all(names.map(async (n) => (await caches.open(n)).keys()))).flat();
      return { names, paths: requests.map((r) => new URL(r.url).pathname) };
    });
    assert.equal(cached.names.length, 1);
    assert.match(cached.names[0], /^tintbench-kit-[0-9a-f]{16}$/);
    assert.ok(cached.paths.includes('/kit.wasm') && cached.paths.includes('/kit.data'));
    assert.ok(!cached.paths.some((p) => p.startsWith('/files')));
    assert.deepEqual(page.errors, []);
    await page.setOfflineMode(false);
    await page.browserContext().close();
  });

  test('under a folder of a site: the address without its slash is sent to it, and a new version arrives with one reload', async () => {
    // The site as another build of it would be: a copy under /kit/ of a server's root.
    const root = join(work, 'root');
    cpSync(site, join(root, 'kit'), { recursive: true });
    const other = await serve(root);
    const origin = `http://127.0.0.1:${other.address().port}`;
    const bare = await fetch(origin + '/kit?run=wavedrop', { redirect: 'manual' });
    assert.equal(bare.status, 301);
    assert.equal(bare.headers.get('location'), '/kit/?run=wavedrop');

    const page = await openPage(1000, 700);
    await page.goto(origin + '/kit');
    await until(page, () => kitPage.state === 'choosing');
    assert.equal(new URL(page.url()).pathname, '/kit/');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();  // the first visit is the worker's to keep, the second its to serve
    await until(page, () => kitPage.state === 'choosing' && navigator.serviceWorker.controller !== null);
    const css = () => page.evaluate(() => fetch('kit.css').then((r) => r.text()));
    const cached = () => page.evaluate(() => caches.keys());
    const [oldCache] = await cached();
    // The manifest's icons are there, the maskable one opaque to its corners.
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      return Promise.all(manifest.icons.map(async (icon) => {
        const image = new Image();
        image.src = icon.src;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.naturalWidth;
        c.height = image.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        return [icon.sizes, icon.purpose || 'any', `${image.naturalWidth}x${image.naturalHeight}`,
          g.getImageData(0, 0, 1, 1).data[3]];
      }));
    });
    assert.ok(icons.every(([sizes, , natural]) => sizes === natural), JSON.stringify(icons));
    assert.deepEqual(icons.filter(([sizes]) => sizes === '512x512').map(([, purpose, , corner]) => [purpose, corner > 0]),
      [['any', false], ['maskable', true]]);

    // A new build: its own files and a worker with its own cache.
    const sw = join(root, 'kit', 'sw.js');
    writeFileSync(sw, readFileSync(sw, 'utf8').replace(/tintbench-kit-[0-9a-f]{16}/, 'tintbench-kit-00000000000000aa'));
    writeFileSync(join(root, 'kit', 'kit.css'), readFileSync(join(root, 'kit', 'kit.css'), 'utf8') + '\n/* the new version */\n');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(page, () => !document.getElementById('update').hidden);
    // Until then the page is served the old version whole.
    assert.ok(!(await css()).includes('the new version'));
    await keep(page, 'update.png');
    await Promise.all([page.waitForNavigation(), page.click('#update-reload')]);
    await until(page, () => kitPage.state === 'choosing');
    assert.ok((await css()).includes('the new version'));
    const names = await cached();
    assert.deepEqual(names, ['tintbench-kit-00000000000000aa'], `the old ${oldCache} is gone`);
    assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
    other.close();
  });

  test('starts the editor with the palette a link carries, shares the colours shown as a link, tells a bad link', async () => {
    // A palette file's levels, and the link's characters as Node's own base64url writes a
    // six-bit value.
    const planar = new Uint8Array(768);
    for (let i = 0; i < 256; ++i) {
      planar[i] = i % 64;
      planar[256 + i] = (i * 7) % 64;
      planar[512 + i] = 63 - (i % 64);
    }
    planar[255] = planar[511] = planar[767] = 63;
    const code = [...planar].map((v) => Buffer.from([v << 2]).toString('base64url')[0]).join('');
    const page = await exactPage(false, '?run=tintbench&aspect=off#palette=' + code);
    page.on('dialog', (dialog) => dialog.accept());
    const g = await geometry(page);
    assert.deepEqual(await page.evaluate(() => [...kitPage.module.FS.readFile('/files/shared.tbp')]), [...planar]);
    for (const entry of [1, 40, 200]) {
      assert.deepEqual(await pixelAt(page, ...screenToCanvas(g, 31 + entry, 158, 3)),
        [planar[entry], planar[256 + entry], planar[512 + entry]].map(level), `entry ${entry}`);
    }
    assert.match(await page.evaluate(() => document.title), /^tintbench.*shared\.tbp/);
    // The colours shown, shared: the same link.
    await page.click('#share');
    await until(page, () => kitPage.sharedLink !== null);
    assert.equal(await page.evaluate(() => kitPage.sharedLink), base + '?run=tintbench#palette=' + code);
    // Opened again, the link finds its palette in the folder and makes no second file.
    await page.goto(base + '?run=tintbench#palette=' + code);
    await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
    const files = await page.evaluate(() => kitPage.module.FS.readdir('/files').filter((n) => n.startsWith('shared')));
    assert.deepEqual(files, ['shared.tbp']);
    // A link cut short, too long, with a character that is no level, or empty: told in the
    // messages, the editor started with its own colours, nothing added to the folder.
    const bad = [code.slice(1), code + 'A', '*' + code.slice(1), code.slice(0, 400) + '%20' + code.slice(401), ''];
    for (const [n, text] of bad.entries()) {
      await page.goto(base + '?run=tintbench&try=' + n + '#palette=' + text);
      await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
      const said = await page.evaluate(() => kitPage.messages.filter((m) => m.includes('link')));
      assert.equal(said.length, 1, `link ${n}: ${said}`);
      assert.match(said[0], /The palette in this link is (not whole|damaged)/);
      assert.deepEqual(await page.evaluate(() => kitPage.module.FS.readdir('/files').filter((f) => f.startsWith('shared'))),
        ['shared.tbp']);
    }
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('opens a scene link with its picture beside the editor turning, shares it back as the same link, tells what no link can hold', async () => {
    // A picture of entries 1..4 in colours that are six-bit levels exactly, so that the table's
    // colours shared again are the link's; its range 15 steps a second (4096 in the ILBM's
    // CRNG, exactly). The link is made by the desktop's converter.
    const rgb = new Uint8Array(768);
    for (let i = 0; i < 256; ++i) rgb.set([level(i % 64), level((i * 7) % 64), level(63 - (i % 64))], 3 * i);
    const indexes = Array.from({ length: 160 }, (_, i) => 1 + ((i % 16) + Math.floor(i / 16)) % 4);
    writeFileSync(join(work, 'scene.png'), indexedPng(16, 10, indexes, rgb));
    const link = execFileSync(join(nativeBin, 'tbpconv'), ['--scene', '--cycle', '1-4:15', '--link',
      join(work, 'scene.png')]).toString().trim();
    assert.match(link, /^#scene=[A-Za-z0-9_-]+$/);
    const page = await openPage(1280, 800);
    // With a palette link beside it, the scene's colours win: the editor starts with one palette.
    await started(page, '?run=tintbench&aspect=off' + link + '&palette=' + 'A'.repeat(768));
    await until(page, () => kitPage.picture && kitPage.picture.name === 'scene.lbm' && kitPage.picture.frames > 0);
    assert.equal(await page.evaluate(() => kitPage.module.FS.readdir('/files').includes('shared.tbp')), false);
    assert.ok((await page.evaluate(() => kitPage.messages)).includes('The link\'s scene is in your folder as scene.lbm.'));
    assert.match(await page.evaluate(() => document.title), /^tintbench.*scene\.lbm/);
    assert.equal(await page.evaluate(() => kitPage.picture.ranges), 1);
    const entries = await page.evaluate(() => {
      const at = kitPage.module._kit_colour_table();
      return [...kitPage.module.HEAPU8.subarray(at, at + 768)];
    });
    for (const i of [1, 4, 200]) {
      assert.deepEqual(entries.slice(3 * i, 3 * i + 3), [i % 64, (i * 7) % 64, 63 - (i % 64)], `entry ${i}`);
    }
    const shown = () => page.evaluate(() => {
      const c = document.getElementById('picture');
      return [...c.getContext('2d').getImageData(0, Math.floor(c.height / 2), c.width, 1).data].join(',');
    });
    const first = await shown();
    await sleep(400);
    assert.notEqual(await shown(), first, 'the scene\'s range turns');
    await keep(page, 'scene-1280.png');
    await page.click('#picture-share');
    await until(page, () => kitPage.sharedLink !== null);
    assert.equal(await page.evaluate(() => kitPage.sharedLink), base + '?run=tintbench' + link);
    await page.setViewport({ width: 360, height: 740 });
    await sleep(500);
    await keep(page, 'scene-360.png');
    await page.setViewport({ width: 1280, height: 800 });

    // A picture wider than a link holds: Share scene says why, in the page's error colour.
    await page.evaluate((bytes) => kitPage.module.FS.writeFile('/files/wide.png', new Uint8Array(bytes)),
      [...indexedPng(321, 1, new Array(321).fill(2))]);
    await page.click('#picture-toggle');
    await page.click('#picture-toggle');
    await page.select('#picture-file', 'wide.png');
    await until(page, () => kitPage.picture && kitPage.picture.name === 'wide.png');
    await page.click('#picture-share');
    await until(page, () => document.querySelector('#log p.bad'));
    assert.deepEqual(await page.$$eval('#log p.bad', (ps) => ps.map((p) => [p.textContent, getComputedStyle(p).color])),
      [['Error: This picture cannot be shared as a link: the picture is 321 x 1 pixels; a link holds a scene of at most 320 x 200.',
        'rgb(255, 123, 114)']]);

    // Links that hold no scene: told, the editor started without one, nothing added to the folder.
    const bad = [['AAAA', 'The scene in this link is damaged: its deflated bytes do not inflate. The editor starts without it.'],
      ['AA*A', 'The scene in this link is damaged: character 3 is not one of URL-safe base64\'s. The editor starts without it.'],
      ['A'.repeat(96 * 1024 + 1), 'The scene in this link is 98305 characters, more than a scene\'s link has (98304). The editor starts without it.']];
    for (const [n, [text, said]] of bad.entries()) {
      await page.goto(base + '?run=tintbench&try=' + n + '#scene=' + text);
      await until(page, () => kitPage.state === 'running' && kitPage.frames > 0);
      assert.deepEqual(await page.evaluate(() => kitPage.messages.filter((m) => m.includes('link'))), [said]);
      assert.equal(await page.evaluate(() => kitPage.picture), null);
      assert.deepEqual(await page.evaluate(() => kitPage.module.FS.readdir('/files').filter((f) => f.startsWith('scene'))),
        ['scene.lbm']);
    }
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('says plainly when the WebAssembly is missing or the browser has none', async () => {
    const broken = join(work, 'broken');
    cpSync(site, broken, { recursive: true });
    rmSync(join(broken, 'kit.wasm'));
    const other = await serve(broken);
    const page = await openPage();
    await page.goto(`http://127.0.0.1:${other.address().port}/?run=tintbench`);
    await until(page, () => kitPage.state === 'trouble');
    assert.match(await page.$eval('#trouble-text', (e) => e.textContent), /kit\.wasm/);
    await keep(page, 'no-wasm.png');
    other.close();

    const old = await openPage();
    await old.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await old.goto(base + '?run=tintbench');
    await until(old, () => kitPage.state === 'trouble');
    assert.match(await old.$eval('#trouble-text', (e) => e.textContent), /WebAssembly/);
    await page.browserContext().close();
    await old.browserContext().close();
  });
});


describe('the folder shared by the page\'s tabs', () => {
  const listed = (page) => page.$$eval('#listing .name', (names) => names.map((n) => n.textContent));
  const inFolder = (page, path = '/files') => page.evaluate((p) =>
    kitPage.module.FS.analyzePath(p).exists ? kitPage.module.FS.readdir(p).filter((n) => !n.startsWith('.')) : [], path);
  const bytesOf = (page, name) => page.evaluate((n) => [...kitPage.module.FS.readFile('/files/' + n)], name);

  // A tab is acted on and waited on in front: Firefox's tabs share one window, and the hidden one
  // draws no frames.
  async function inFront(page) {
    await page.bringToFront();
    await until(page, () => document.visibilityState === 'visible');
  }

  // The folder as a tab opened now reads it from the storage: its files' names and bytes.
  async function freshView(context) {
    const page = await openPage(800, 600, false, context);
    await page.goto(base);
    await until(page, () => kitPage.state === 'choosing');
    const files = await page.evaluate(() => Object.fromEntries(kitPage.module.FS.readdir('/files')
      .filter((n) => !n.startsWith('.')).map((n) => [n, [...kitPage.module.FS.readFile('/files/' + n)]])));
    await page.close();
    return files;
  }

  // SAVE, a name typed and Enter, in the editor of `page`; resolves once the file is kept.
  async function saveAs(page, name) {
    await inFront(page);
    await click(page, await geometry(page), 113, 185, 3);
    await until(page, () => kitPage.keysAwaited);
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
    await until(page, (file) => !kitPage.keysAwaited && kitPage.module.FS.readdir('/files').includes(file), name + '.tbp');
    await page.evaluate(() => kitPage.settled());
  }

  async function command(page, text) {
    await inFront(page);
    await page.focus('#screen');
    await page.keyboard.type(text, { delay: 20 });
    await page.keyboard.press('Enter');
  }

  // The Files list shown or hidden; shown, it narrows the screen, which clicks on the panel
  // need whole.
  async function showFiles(page, shown = true) {
    await inFront(page);
    await page.click('#files-toggle');
    await until(page, (wanted) => document.getElementById('files').hidden !== wanted, shown);
  }

  test('a palette saved in one tab stays whatever the other writes, and shows in its Files list', async () => {
    const context = await newContext();
    const a = await exactPage(false, '?run=tintbench&aspect=off', context);
    const b = await exactPage(false, '?run=tintbench&aspect=off', context);
    for (const page of [a, b]) page.on('dialog', (dialog) => dialog.accept());
    // A's palette: entries 1 to 254 green, so its file is 0 for their reds and blues and 63
    // for their greens.
    await command(a, ':fill 1 254 #00ff00');
    await until(a, () => document.title.startsWith('tintbench *'));
    await saveAs(a, 'keep');
    const kept = await bytesOf(a, 'keep.tbp');
    assert.deepEqual([kept[1], kept[256 + 1], kept[512 + 1], kept[254], kept[256 + 254], kept[512 + 254]],
      [0, 63, 0, 0, 63, 0]);

    // B hears of it without a reload: its Files list, and its editor's LOAD, which finds it.
    await showFiles(b);
    await until(b, () => [...document.querySelectorAll('#listing .name')].some((n) => n.textContent === 'keep.tbp'));
    await showFiles(b, false);
    await until(b, () => document.getElementById('screen').width === 960 &&
      document.getElementById('screen').height === 600);
    await click(b, await geometry(b), 65, 185, 3);  // LOAD
    await until(b, () => kitPage.keysAwaited);
    await b.keyboard.type('keep');
    await b.keyboard.press('Enter');
    await until(b, () => document.title.includes('keep.tbp'));
    assert.deepEqual(await b.evaluate(() => {
      const at = kitPage.module._kit_colour_table();
      return [...kitPage.module.HEAPU8.subarray(at + 3, at + 6)];
    }), [0, 63, 0], 'entry 1 as A saved it');

    // Whatever B writes, the storage keeps A's palette as A saved it.
    writeFileSync(join(work, 'bee.gpl'), 'GIMP Palette\n#\n0 0 255 blue\n');
    const writes = [
      ['a colour changed, which keeps the unsaved work', async () => {
        // Entry 7 red: a kept table with 63, 0 and 0 at its entry 7's levels.
        await command(b, ':set 7 #ff0000');
        await until(b, () => kitPage.module.FS.readdir('/files/.state/tintbench').some((n) => {
          if (n.startsWith('.')) return false;
          const t = kitPage.module.FS.readFile('/files/.state/tintbench/' + n);
          return t[7] === 63 && t[256 + 7] === 0 && t[512 + 7] === 0;
        }));
      }],
      ['a palette saved', () => saveAs(b, 'bee')],
      ['a palette brought in', async () => {
        await (await b.$('#bring')).uploadFile(join(work, 'bee.gpl'));
        await until(b, () => kitPage.module.FS.readdir('/files').includes('bee.tbp') &&
          kitPage.messages.some((m) => m.startsWith('Brought in bee.gpl')));
      }],
      ['a palette removed from the Files list', async () => {
        await showFiles(b);
        await (await b.waitForSelector('xpath/.//li[span[text()="fire.tbp"]]/button[text()="Remove"]')).click();
        await until(b, () => !kitPage.module.FS.readdir('/files').includes('fire.tbp'));
      }],
    ];
    for (const [what, write] of writes) {
      await write();
      await b.evaluate(() => kitPage.settled());
      const stored = await freshView(context);
      assert.deepEqual(stored['keep.tbp'], kept, `after ${what} in the other tab`);
    }
    // And B's own writes are kept beside it; the tab that saved follows them.
    const stored = await freshView(context);
    assert.ok('bee.tbp' in stored && !('fire.tbp' in stored), Object.keys(stored).join());
    await showFiles(a);
    await until(a, () => {
      const names = [...document.querySelectorAll('#listing .name')].map((n) => n.textContent);
      return names.includes('bee.tbp') && !names.includes('fire.tbp');
    });
    assert.deepEqual(await listed(a), await listed(b));
    assert.deepEqual(a.errors, []);
    assert.deepEqual(b.errors, []);
    await context.close();
  });

  test('a removal in one tab shows in the other: from the Files list, and the editor\'s own', async () => {
    const context = await newContext();
    const a = await exactPage(false, '?run=tintbench&aspect=off', context);
    const b = await exactPage(false, '?run=tintbench&aspect=off', context);
    for (const page of [a, b]) page.on('dialog', (dialog) => dialog.accept());
    const unsaved = (page) => inFolder(page, '/files/.state/tintbench');
    // The editor keeps its unsaved work in a hidden file, and takes it out once the table is the
    // file's again (Ctrl+Z): the other tab has it, then has it no longer.
    await command(a, ':fill 1 254 #00ff00');
    await until(a, () => document.title.startsWith('tintbench *'));
    await until(a, () => kitPage.module.FS.analyzePath('/files/.state/tintbench').exists &&
      kitPage.module.FS.readdir('/files/.state/tintbench').some((n) => !n.startsWith('.')));
    const kept = await unsaved(a);
    await inFront(b);
    await until(b, (names) => kitPage.module.FS.analyzePath('/files/.state/tintbench').exists &&
      names.every((n) => kitPage.module.FS.readdir('/files/.state/tintbench').includes(n)), kept);
    await inFront(a);
    await a.keyboard.down('Control');
    await a.keyboard.press('z');
    await a.keyboard.up('Control');
    await until(a, () => !document.title.includes('*'));
    await until(a, () => kitPage.module.FS.readdir('/files/.state/tintbench').every((n) => n.startsWith('.')));
    await inFront(b);
    await until(b, () => kitPage.module.FS.readdir('/files/.state/tintbench').every((n) => n.startsWith('.')));

    // Removed from B's Files list: gone from A's list and folder.
    await showFiles(a);
    await until(a, () => [...document.querySelectorAll('#listing .name')].some((n) => n.textContent === 'ocean.tbp'));
    await showFiles(b);
    await (await b.waitForSelector('xpath/.//li[span[text()="ocean.tbp"]]/button[text()="Remove"]')).click();
    await inFront(a);
    await until(a, () => ![...document.querySelectorAll('#listing .name')].some((n) => n.textContent === 'ocean.tbp'));
    assert.ok(!(await inFolder(a)).includes('ocean.tbp'));
    assert.ok(!('ocean.tbp' in await freshView(context)));
    assert.deepEqual(a.errors, []);
    assert.deepEqual(b.errors, []);
    await context.close();
  });

  test('asks for lasting storage at the first save, and says so as a note where the browser will not', async () => {
    writeFileSync(join(work, 'first.gpl'), 'GIMP Palette\n#\n255 0 0 red\n');
    writeFileSync(join(work, 'second.gpl'), 'GIMP Palette\n#\n0 255 0 green\n');
    for (const granted of [false, true]) {
      const page = await openPage();
      // The browser's answer, and how often the page asks.
      await page.evaluateOnNewDocument((answer) => {
        window.asked = 0;
        navigator.storage.persisted = async () => false;
        navigator.storage.persist = async () => { window.asked += 1; return answer; };
      }, granted);
      await page.goto(base);
      await until(page, () => kitPage.state === 'choosing');
      assert.equal(await page.evaluate(() => window.asked), 0, 'nothing asked before a save');
      for (const name of ['first', 'second']) {
        await (await page.$('#bring')).uploadFile(join(work, name + '.gpl'));
        await until(page, (file) => kitPage.module.FS.readdir('/files').includes(file), name + '.tbp');
      }
      await until(page, () => window.asked > 0);
      await page.evaluate(() => kitPage.settled());
      assert.equal(await page.evaluate(() => window.asked), 1, `granted ${granted}`);
      const notes = () => page.$$eval('#log p', (ps) => ps.filter((p) => p.textContent.includes('lasting storage'))
        .map((p) => p.className));
      if (granted) {
        assert.deepEqual(await notes(), []);
      } else {
        await until(page, () => kitPage.messages.some((m) => m.includes('lasting storage')));
        assert.deepEqual(await notes(), [''], 'one note, not shown as a failure');
      }
      await page.browserContext().close();
    }
  });

  test('a save that the storage has no room for fails and leaves the folder as it was', async () => {
    const context = await newContext();
    const page = await exactPage(false, '?run=tintbench&aspect=off', context);
    const before = await bytesOf(page, 'rainbow.tbp');
    // A table that is not the file's, its unsaved work kept before the storage fills.
    await command(page, ':fill 1 254 #00ff00');
    await until(page, () => kitPage.module.FS.analyzePath('/files/.state/tintbench').exists &&
      kitPage.module.FS.readdir('/files/.state/tintbench').some((n) => !n.startsWith('.')));
    await page.evaluate(() => kitPage.settled());
    // The storage is full from here on: every record written is refused as the browser refuses
    // one over its quota.
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await click(page, await geometry(page), 113, 185, 3);  // SAVE
    await until(page, () => kitPage.keysAwaited);
    await page.keyboard.type('rainbow');
    await page.keyboard.press('Enter');
    await until(page, () => kitPage.messages.some((m) => m.includes('storage for this page is full')));
    await until(page, () => !kitPage.module.FS.readdir('/files').some((n) => n.startsWith('.partial')));
    assert.deepEqual(await bytesOf(page, 'rainbow.tbp'), before);
    assert.deepEqual((await freshView(context))['rainbow.tbp'], before);
    await context.close();
  });
});
