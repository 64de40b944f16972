// The page's performance figures, by hand: `node tests/web/measure.js [ART]`
// after `bash tools/web.sh build`, in Chromium. Prints the gzip size each
// program transfers, the time from navigation to each menu standing faded
// in (also over an emulated Fast 3G link, with the first paint that shows
// the progress bar), the share of a core the idle menu and a paced viewing
// in each screen mode take with the pictures a second, and how fast the
// page views ART (the build's bench/REAL.ANS, as view_bench reads it, is
// meant) unpaced in each screen mode, with how often it gave the browser
// its thread meanwhile. An idle menu that takes 3% of a core or more (of
// all renderers) is said so, and the status is then 1.
//
// A share of a core is given twice: of the page's own renderer process,
// and of all the browser's renderers, which include Chromium's own user
// interface (a renderer of its own that now and then works for a tenth of
// a second whatever the page does). Pin the browser to one core to compare
// (`taskset -c N node tests/web/measure.js`).
//
// VANTO_MEASURE picks the parts (a comma-separated list of sizes, start,
// idle, paced, unpaced; all by default). VANTO_RUNS sets how many times a
// paced viewing and an unpaced one are measured in each mode (default 3
// and 7); the medians are given, with every run's figure.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {PredefinedNetworkConditions} = require('puppeteer-core');
const t = require('./support');

// CPU seconds of the browser's renderer processes so far.
async function rendererSeconds(session) {
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

// CPU seconds of the renderer process of `tab` so far.
async function ownSeconds(tabSession) {
  const {metrics} = await tabSession.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'ProcessTime').value;
}

// The share of a core `tab`'s renderer (own) and all renderers (all) take
// while `during` runs.
async function coreShare(browser, tab, during) {
  const session = await browser.target().createCDPSession();
  const tabSession = await tab.createCDPSession();
  await tabSession.send('Performance.enable');
  const before = await rendererSeconds(session), ownBefore = await ownSeconds(tabSession);
  const start = Date.now();
  const result = await during();
  const seconds = (Date.now() - start) / 1000;
  const all = (await rendererSeconds(session) - before) / seconds;
  const own = (await ownSeconds(tabSession) - ownBefore) / seconds;
  await tabSession.detach();
  await session.detach();
  return {own, all, result};
}

const percent = ({own, all}, digits) => `${(100 * own).toFixed(digits)}% of a core (all renderers ` +
  `${(100 * all).toFixed(digits)}%)`;

function gzipSize(files) {
  const gzip = (file) => zlib.gzipSync(fs.readFileSync(path.join(t.site, file)), {level: 9}).length;
  return files.reduce((sum, file) => sum + gzip(file), 0);
}

const parts = new Set((process.env.VANTO_MEASURE || 'sizes,start,idle,paced,unpaced').split(','));
const runsAsked = Number(process.env.VANTO_RUNS) || 0;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

(async () => {
  const page = ['index.html', 'page.js', 'stored_folder.js', 'key_bar.js'];
  for (const [program, files] of [['ansiview', ['ansiview.wasm', 'ansiview.js', 'ansiview.data']],
    ['joinform', ['joinform.wasm', 'joinform.js']]]) {
    if (!parts.has('sizes')) break;
    const raw = files.reduce((sum, file) => sum + fs.statSync(path.join(t.site, file)).size, 0);
    console.log(`${program}: ${files.join(' + ')} ${(raw / 1024).toFixed(0)} KB, ` +
      `gzip ${(gzipSize(files) / 1024).toFixed(0)} KB` +
      ` (with the page ${(gzipSize([...files, ...page]) / 1024).toFixed(0)} KB)`);
  }

  const server = await t.serveSite();
  let browser = await t.launchBrowser();
  for (const program of ['ansiview', 'joinform']) {
    if (!parts.has('start')) break;
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const tab = await browser.newPage();
      await tab.goto(`${server.url}?program=${program}`);
      await t.settled(tab);
      times.push(await tab.evaluate(() => vanto.waitingSince()));
      await tab.close();
    }
    times.sort((a, b) => a - b);
    console.log(`${program}: navigation to the menu standing: median ${times[2].toFixed(0)} ms ` +
      `(${times.map((x) => x.toFixed(0)).join(', ')})`);
  }

  // Over an emulated Fast 3G link, with the site's precompressed copies.
  for (const program of ['ansiview', 'joinform']) {
    if (!parts.has('start')) break;
    const tab = await browser.newPage();
    await tab.emulateNetworkConditions(PredefinedNetworkConditions['Fast 3G']);
    await tab.goto(`${server.url}?program=${program}`);
    await t.settled(tab, 60000);
    const times = await tab.evaluate(() => {
      const paint = performance.getEntriesByType('paint').find((entry) => entry.name === 'first-paint');
      const html = performance.getEntriesByType('navigation')[0];
      const wasm = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
      return {menu: vanto.waitingSince(), paint: paint && paint.startTime, html: html.responseEnd,
        wasm: wasm && wasm.startTime};
    });
    console.log(`${program} on Fast 3G: the menu stands after ${times.menu.toFixed(0)} ms; the HTML is in at ` +
      `${times.html.toFixed(0)} ms, the first paint (with the progress bar) at ${times.paint.toFixed(0)} ms ` +
      `(${(times.paint - times.html).toFixed(0)} ms after the HTML); the wasm request starts at ` +
      `${times.wasm.toFixed(0)} ms`);
    await tab.close();
  }

  for (const program of ['ansiview', 'joinform']) {
    if (!parts.has('idle')) break;
    const tab = await t.openProgram(browser, server.url, program);
    const share = await coreShare(browser, tab, () => new Promise((r) => setTimeout(r, 10000)));
    // An idle menu leaves the browser alone: under 3% of a core in all, and
    // still standing at its menu.
    const standing = await tab.evaluate(() => vanto.waiting());
    const over = share.all >= 0.03 || !standing;
    console.log(`${program}: idle menu ${percent(share, 2)}${standing ? '' : ', no longer standing at its menu'}` +
      `${over ? ': MORE THAN AN IDLE MENU MAY TAKE (3% of a core)' : ''}`);
    if (over) process.exitCode = 1;
    await tab.close();
  }

  // Each viewing in a browser of its own: in one that has had other tabs,
  // the viewing tab at times never gets the keys.
  await browser.close();
  browser = await t.launchBrowser();
  if (parts.has('paced')) {
    // LONG.ANS paced at the usual 20000 characters a second, 5 s of it in
    // each screen mode, the file begun again for each run.
    const runs = runsAsked || 3;
    const tab = await t.openProgram(browser, server.url, 'ansiview');
    await tab.bringToFront();
    await t.play(tab, 'key Down\nkey Down\nkey Down\n');  // one arrow a line, as in picture.test.js
    for (const mode of ['80x25 text', '80x50 text', '640x480 strips', '320x200 overview']) {
      const shares = [];
      for (let i = 0; i < runs; ++i) {
        // Straight to the canvas, as a person's Enter arrives there.
        await tab.evaluate(() => document.getElementById('screen').dispatchEvent(
          new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true})));
        await new Promise((r) => setTimeout(r, 300));
        shares.push(await coreShare(browser, tab, () => tab.evaluate(async () => {
          const pictures = vanto.pictures;
          await new Promise((r) => setTimeout(r, 5000));
          return (vanto.pictures - pictures) / 5;
        })));
        await t.play(tab, 'key Esc\n');
      }
      const own = median(shares.map((s) => s.own)), all = median(shares.map((s) => s.all));
      console.log(`paced viewing in ${mode}: median ${percent({own, all}, 1)}, ` +
        `${median(shares.map((s) => s.result)).toFixed(0)} pictures a second ` +
        `(${shares.map((s) => (100 * s.own).toFixed(1)).join(', ')} %)`);
      await t.play(tab, 'key S\n');
    }
    await tab.close();
  }

  const art = process.argv[2];
  if (art && parts.has('unpaced')) {
    await browser.close();
    browser = await t.launchBrowser();
    // The same page views the file again and again: the first viewing runs
    // mostly in the browser's baseline code, the later ones optimized. The
    // file comes from the site, as a file given to the page.
    const bytes = fs.readFileSync(art);
    server.added['/AAAA.ANS'] = bytes;
    const tab = await t.openProgram(browser, server.url, 'ansiview', '&cps=0', {before: () => {
      // Each time the program gives the browser its thread while busy.
      window.vantoYields = 0;
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (...message) {
        ++window.vantoYields;
        return post.apply(this, message);
      };
    }});
    await tab.evaluate(async () => vanto.addFiles([{name: 'AAAA.ANS',
      bytes: new Uint8Array(await (await fetch('/AAAA.ANS')).arrayBuffer())}]));
    await t.play(tab, 'key A\n');  // lists the folder again: the file comes first
    for (const mode of ['80x25 text', '80x50 text', '640x480 strips', '320x200 overview']) {
      const runs = [];
      for (let i = 0; i < (runsAsked || 7) + 1; ++i) {
        runs.push(await tab.evaluate(async () => {
          const canvas = document.getElementById('screen');
          const yields = window.vantoYields;
          const start = performance.now();
          canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true}));
          for (;;) {
            await new Promise((r) => setTimeout(r, 1));
            const since = vanto.waitingSince();
            if (since !== null && since > start) return {ms: since - start, yields: window.vantoYields - yields};
          }
        }));
        await t.play(tab, 'key Enter\n');  // back to the menu
      }
      const later = runs.slice(1).sort((a, b) => a.ms - b.ms);
      const middle = later[Math.floor((later.length - 1) / 2)];
      // Tenths of a millisecond: a viewing of a few MB takes only tens of them.
      console.log(`viewing ${bytes.length} bytes unpaced in ${mode}: first ${runs[0].ms.toFixed(1)} ms, then median ` +
        `${middle.ms.toFixed(1)} ms, ${(bytes.length / 1048576 / middle.ms * 1000).toFixed(1)} MB/s, ` +
        `${(middle.yields / middle.ms * 1000).toFixed(0)} yields to the browser a second ` +
        `(${runs.map((run) => run.ms.toFixed(1)).join(', ')} ms)`);
      await t.play(tab, 'key S\n');  // the next screen mode
    }
    await tab.close();
  }
  await browser.close();
  await server.close();
})();
