// The page's performance figures, by hand: `node tests/web/measure.js [ART]`
// after `bash tools/web.sh build`, in Chromium. Prints the gzip size each
// program transfers, the time from navigation to each menu standing faded
// in (also over an emulated Fast 3G link, with the first paint that shows
// the progress bar), the share of a core the idle menu and a paced viewing
// in each screen mode take with the pictures a second, and how long the
// page takes to view ART (a 1 MB art file by default, as bench/view_bench
// makes it, when given) unpaced in 80x25 text.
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

// The share of a core the renderers take while `during` runs.
async function coreShare(browser, during) {
  const session = await browser.target().createCDPSession();
  const before = await rendererSeconds(session);
  const start = Date.now();
  const result = await during();
  const share = (await rendererSeconds(session) - before) / ((Date.now() - start) / 1000);
  await session.detach();
  return {share, result};
}

function gzipSize(files) {
  const gzip = (file) => zlib.gzipSync(fs.readFileSync(path.join(t.site, file)), {level: 9}).length;
  return files.reduce((sum, file) => sum + gzip(file), 0);
}

(async () => {
  const page = ['index.html', 'page.js', 'stored_folder.js', 'key_bar.js'];
  for (const [program, files] of [['ansiview', ['ansiview.wasm', 'ansiview.js', 'ansiview.data']],
    ['joinform', ['joinform.wasm', 'joinform.js']]]) {
    const raw = files.reduce((sum, file) => sum + fs.statSync(path.join(t.site, file)).size, 0);
    console.log(`${program}: ${files.join(' + ')} ${(raw / 1024).toFixed(0)} KB, ` +
      `gzip ${(gzipSize(files) / 1024).toFixed(0)} KB` +
      ` (with the page ${(gzipSize([...files, ...page]) / 1024).toFixed(0)} KB)`);
  }

  const server = await t.serveSite();
  const browser = await t.launchBrowser();
  for (const program of ['ansiview', 'joinform']) {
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
    const tab = await t.openProgram(browser, server.url, program);
    const {share} = await coreShare(browser, () => new Promise((r) => setTimeout(r, 10000)));
    console.log(`${program}: idle menu ${(100 * share).toFixed(2)}% of a core`);
    await tab.close();
  }

  {
    // LONG.ANS paced at the usual 20000 characters a second, 2 s of it in
    // each screen mode.
    const tab = await t.openProgram(browser, server.url, 'ansiview');
    await t.play(tab, 'key Down Down Down\n');
    for (const mode of ['80x25 text', '80x50 text', '640x480 strips', '320x200 overview']) {
      await tab.keyboard.press('Enter');
      await new Promise((r) => setTimeout(r, 200));
      const {share, result} = await coreShare(browser, () => tab.evaluate(async () => {
        const pictures = vanto.pictures;
        await new Promise((r) => setTimeout(r, 2000));
        return (vanto.pictures - pictures) / 2;
      }));
      console.log(`paced viewing in ${mode}: ${(100 * share).toFixed(1)}% of a core, ${result.toFixed(0)} pictures a second`);
      await t.play(tab, 'key Esc\nkey S\n');
    }
    await tab.close();
  }

  const art = process.argv[2];
  if (art) {
    // The same page views the file again and again: the first viewing runs
    // mostly in the browser's baseline code, the later ones optimized.
    const bytes = fs.readFileSync(art);
    const tab = await t.openProgram(browser, server.url, 'ansiview', '&cps=0');
    await tab.evaluate((b) => vanto.addFiles([{name: 'AAAA.ANS', bytes: new Uint8Array(b)}]), [...bytes]);
    await t.play(tab, 'key A\n');  // lists the folder again: the file comes first
    const times = [];
    for (let i = 0; i < 6; ++i) {
      times.push(await tab.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const start = performance.now();
        canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true}));
        for (;;) {
          await new Promise((r) => setTimeout(r, 1));
          const since = vanto.waitingSince();
          if (since !== null && since > start && canvas.width === 720) return since - start;
        }
      }));
      await t.play(tab, 'key Enter\n');  // back to the menu
    }
    await tab.close();
    const later = times.slice(1).sort((a, b) => a - b);
    console.log(`viewing ${bytes.length} bytes unpaced in 80x25: first ${times[0].toFixed(1)} ms, then median ` +
      `${later[2].toFixed(1)} ms, ${(bytes.length / 1048576 / later[2] * 1000).toFixed(0)} MB/s ` +
      `(${times.map((x) => x.toFixed(1)).join(', ')})`);
  }
  await browser.close();
  await server.close();
})();
