// The page offline and installable: once visited, its service worker keeps
// the build's files (the pack reader among them), so that the page opens
// with no server at all; a new build's worker replaces the old cache, and
// an updated file is what the next visit runs, never the cached one.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test} = require('node:test');
const t = require('./support');

// Chromium's protocol says whether the page can be installed; the
// service worker's fetches are the same in both browsers, but only here is
// it certain that they reach a server of the test's own.
describe('the page offline', {skip: t.firefox && 'Chromium only'}, () => {
  test('opens offline after a visit, is installable, and a new build replaces the cache', async () => {
    const server = await t.serveSite();  // closed in the middle: the page's server gone
    const browser = await t.launchBrowser();
    try {
      const page = await t.openProgram(browser, server.url, 'ansiview');
      const cached = () => page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const kept = [];
        for (const name of names) for (const request of await (await caches.open(name)).keys()) kept.push(request.url);
        return {names, kept: kept.map((url) => new URL(url).pathname.slice(1)).sort()};
      });
      const first = await cached();
      assert.equal(first.names.length, 1);
      for (const file of ['index.html', 'page.js', 'ansiview.wasm', 'ansiview.data', 'joinform.wasm', 'packs.js', 'packs.wasm'])
        assert.ok(first.kept.includes(file), `${file} kept: ${first.kept}`);
      const session = await page.createCDPSession();
      const {installabilityErrors: errors} = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(errors, [], 'installable');

      // A new build: another worker, and a page.js that marks itself.
      const worker = fs.readFileSync(path.join(t.site, 'sw.js'), 'utf8').replace(/const version = '[^']*'/,
        "const version = 'next-build'");
      server.added['/sw.js'] = Buffer.from(worker);
      server.added['/page.js'] = Buffer.concat([fs.readFileSync(path.join(t.site, 'page.js')),
        Buffer.from('\nwindow.vantoNextBuild = true;\n')]);
      await page.reload();
      await t.settled(page);
      assert.equal(await page.evaluate(() => window.vantoNextBuild), true, 'the updated page.js runs at once');
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === 'vanto-kit-next-build';
      }, {timeout: 20000, polling: 100});

      // No server: the page, the program and a pack all the same.
      await server.close();
      await page.reload();
      await t.settled(page);
      assert.equal(await page.evaluate(() => window.vantoNextBuild), true, 'the new build offline');
      const headless = t.runHeadless('ansiview', 'shot menu\nkey Esc\n', t.sampleArt());
      assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()), headless.shots.menu), null);
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-offline-'));
      try {
        fs.copyFileSync(path.join(t.art, 'LOGO.ANS'), path.join(folder, 'LOGO.ANS'));
        childProcess.execSync('zip -q PACK.ZIP LOGO.ANS', {cwd: folder});
        await t.drop(page, {'PACK.ZIP': fs.readFileSync(path.join(folder, 'PACK.ZIP'))});
      } finally {
        fs.rmSync(folder, {recursive: true, force: true});
      }
      await page.waitForFunction(() => document.getElementById('place-name').textContent === 'Open: PACK.ZIP',
        {timeout: 10000, polling: 50});
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
      await server.close().catch(() => {});
    }
  });
});
