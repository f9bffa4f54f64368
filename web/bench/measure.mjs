// The web version's figures, measured on this machine (README, "The kit in a browser"):
//   node web/bench/measure.mjs SITE NATIVE_BIN WEB_BIN
// the site's bytes (and gzip -9'd); in headless Chromium and Firefox ESR (KIT_BROWSERS=chromium,
// firefox) navigation to the editor's first frame, cold and from the service worker's cache,
// against a peer page that fills a canvas of the same size in its first frame, and
// driftwalk's and wavedrop's frames a second (wavedrop's through the CRT look too); and headless
// speed under node against native.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const [site, nativeBin, webBin] = process.argv.slice(2).map((p) => resolve(p));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

let bytes = 0, gzipped = 0;
const siteFiles = readdirSync(site, { recursive: true }).filter((f) => statSync(join(site, f)).isFile()).sort();
for (const f of siteFiles) {
  const data = readFileSync(join(site, f));
  bytes += data.length;
  gzipped += gzipSync(data, { level: 9 }).length;
  console.log(`  ${f.padEnd(12)} ${String(data.length).padStart(8)} ${String(gzipSync(data, { level: 9 }).length).padStart(8)}`);
}
console.log(`site: ${bytes} bytes (${(bytes / 1024).toFixed(0)} KiB), gzip -9 ${gzipped} (${(gzipped / 1024).toFixed(0)} KiB)`);

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const work = mkdtempSync(join(tmpdir(), 'kit-measure-'));

// Debian's Chromium, or its Firefox ESR over WebDriver BiDi.
function launch(name) {
  if (name === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true, userDataDir: join(work, 'firefox') });
  }
  const args = ['--force-device-scale-factor=1'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir: join(work, 'chromium') });
}

// The program's frames a second and the page's own animation frames a second, over `ms`.
function rates(page, ms) {
  return page.evaluate((span) => new Promise((done) => {
    let callbacks = 0;
    const f0 = kitPage.frames, t0 = performance.now();
    const tick = () => {
      callbacks += 1;
      const t = performance.now() - t0;
      if (t < span) requestAnimationFrame(tick);
      else done([(kitPage.frames - f0) * 1000 / t, callbacks * 1000 / t]);
    };
    requestAnimationFrame(tick);
  }), ms);
}

// The peer page: nothing but a canvas of the screen's size filled in its first frame, served
// the same way, to weigh the kit's first frame against.
const peerDir = mkdtempSync(join(work, 'peer'));
writeFileSync(join(peerDir, 'index.html'), `<!doctype html><meta charset="utf-8"><title>peer</title>
<style>html,body{margin:0;height:100%;background:#000}canvas{display:block;width:100%;height:100%}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = innerWidth; c.height = innerHeight;
const g = c.getContext('2d', { alpha: false });
const d = new ImageData(c.width, c.height);
for (let i = 0; i < d.data.length; i += 4) { d.data[i] = i & 255; d.data[i + 3] = 255; }
g.putImageData(d, 0, 0);
window.firstFrameAt = performance.now();
</script>`);
const peerServer = await serve(peerDir);
const peerBase = `http://127.0.0.1:${peerServer.address().port}/`;

for (const name of (process.env.KIT_BROWSERS || 'chromium,firefox').split(',')) {
  const browser = await launch(name);
  const peers = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(peerBase);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 20000 });
    peers.push(await page.evaluate(() => window.firstFrameAt));
    await context.close();
  }
  const peer = median(peers);
  console.log(`${name}, peer page: navigation to its filled canvas ${peer.toFixed(0)} ms (median of 7: ${peers.map((t) => t.toFixed(0)).join(' ')})`);
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.createBrowserContext();  // nothing cached
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(base + '?run=tintbench');
    await page.waitForFunction(() => kitPage.firstFrameAt !== null, { timeout: 20000 });
    firsts.push(await page.evaluate(() => kitPage.firstFrameAt));  // from the navigation's start
    await context.close();
  }
  console.log(`${name}, editor: navigation to first frame ${median(firsts).toFixed(0)} ms, ${(median(firsts) / peer).toFixed(1)} times the peer page's (median of ${firsts.length}: ${firsts.map((t) => t.toFixed(0)).join(' ')})`);

  // Again once the service worker keeps the site: the files come from its cache.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(base + '?run=tintbench');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const warm = [];
    for (let i = 0; i < 7; ++i) {
      await page.reload();
      await page.waitForFunction(() => kitPage.firstFrameAt !== null, { timeout: 20000 });
      warm.push(await page.evaluate(() => kitPage.firstFrameAt));
    }
    await context.close();
    console.log(`${name}, editor, site from the service worker's cache: first frame ${median(warm).toFixed(0)} ms, ${(median(warm) / peer).toFixed(1)} times the peer page's (median of ${warm.length}: ${warm.map((t) => t.toFixed(0)).join(' ')})`);
  }

  // The demos: driftwalk runs flat out, wavedrop paces itself by delays.
  for (const address of ['?run=driftwalk&palette=fire.tbp', '?run=wavedrop&palette=rainbow.tbp']) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    await page.goto(base + address);
    await page.waitForFunction(() => kitPage.frames > 10, { timeout: 20000 });
    const [frames, callbacks] = await rates(page, 5000);
    const program = new URLSearchParams(address).get('run');
    console.log(`${name}, ${program}: ${frames.toFixed(1)} frames a second, the page's animation frames ${callbacks.toFixed(1)} (1280 x 1024 page, 5 s)`);
    if (program === 'wavedrop') {
      // The same through the CRT look, which the host draws at the canvas's size or larger.
      await page.click('#crt');
      await page.waitForFunction(() => kitPage.crt, { timeout: 20000 });
      await new Promise((r) => setTimeout(r, 500));
      const [crtFrames] = await rates(page, 5000);
      const [crtW, crtH] = await page.evaluate(() => [document.getElementById('screen').width,
        document.getElementById('screen').height]);
      console.log(`${name}, wavedrop, CRT look: ${crtFrames.toFixed(1)} frames a second, drawn ${crtW} x ${crtH}`);
    }
    await context.close();
  }
  await browser.close();
}
server.close();
peerServer.close();

// Headless: ten minutes of program time of the editor holding a step button, of driftwalk
// walking flat out and of wavedrop.
function seconds(command, argv, cwd) {
  const start = process.hrtime.bigint();
  execFileSync(command, argv, { cwd, stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e9;
}
for (const [program, script, extra] of [
  ['wavedrop', 'wait 600000\n', ['rainbow.tbp']],
  ['driftwalk', 'wait 600000\n', ['fire.tbp']],
  ['tintbench', 'wait 10\nmouse 236 93 1\nwait 600000\n', []],
]) {
  const dir = mkdtempSync(join(work, program));
  writeFileSync(join(dir, 's.txt'), script);
  for (const f of ['rainbow.tbp', 'fire.tbp']) writeFileSync(join(dir, f), readFileSync(new URL('../../palettes/' + f, import.meta.url)));
  for (const f of ['scr01.dat', 'scr02.dat', 'scr03.dat']) {
    if (existsSync(join(webBin, f))) writeFileSync(join(dir, f), readFileSync(join(webBin, f)));
  }
  const native = median([0, 1, 2].map(() => seconds(join(nativeBin, program), ['--headless', 's.txt', ...extra], dir)));
  const wasm = median([0, 1, 2].map(() => seconds('node', [join(webBin, program + '.js'), '--headless', 's.txt', ...extra], dir)));
  console.log(`${program} headless, 600 program seconds: native ${native.toFixed(3)} s, node ${wasm.toFixed(3)} s: ` +
    `${(600 / native).toFixed(0)} and ${(600 / wasm).toFixed(0)} program s per real s, ratio ${(native / wasm).toFixed(2)}`);
}
rmSync(work, { recursive: true, force: true });
