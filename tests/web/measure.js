// The page's performance figures, by hand: `node tests/web/measure.js [ART]`
// after `bash tools/web.sh build`. Prints the gzip size each program
// transfers, the time from navigation to ansiview's menu standing faded in,
// and how long the page takes to view ART (a 1 MB art file by default, as
// bench/view_bench makes it, when given) unpaced in 80x25 text.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const t = require('./support');

function gzipSize(files) {
  const gzip = (file) => zlib.gzipSync(fs.readFileSync(path.join(t.site, file)), {level: 9}).length;
  return files.reduce((sum, file) => sum + gzip(file), 0);
}

(async () => {
  const page = ['index.html', 'page.css', 'page.js'];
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
