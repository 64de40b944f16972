// ansiview in the page: its screens equal the headless host's, keys, mouse
// and added files reach it, and it ends and starts again.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

describe('ansiview in the page', () => {
  test('the menu, the grid moved by keys, equal to the headless screens', async () => {
    const script = 'shot menu\nkey Down\nshot down\nkey Right\nshot right\n';
    const headless = t.runHeadless('ansiview', script + 'key Esc\n', t.sampleArt());
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    const shots = await t.play(page, script);
    for (const name of ['menu', 'down', 'right'])
      assert.equal(await t.comparePngs(page, shots[name], headless.shots[name]), null, name);
    assert.notEqual(await t.comparePngs(page, shots.menu, shots.down), null, 'Down moves the highlight');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Keys that reach the menu together are typed ahead of each other: after
  // an arrow the menu drops them, as headless, so a script that means three
  // moves gives one arrow a line.
  test('arrows that arrive together move the grid once, one a line three times, as headless', async () => {
    const script = 'key Down Down Down\nshot together\nkey Down\nkey Down\nshot apart\n';
    const headless = t.runHeadless('ansiview', script + 'key Esc\n', t.sampleArt());
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    // All three in one task of the page, before the program takes the first.
    await page.evaluate(() => {
      for (let i = 0; i < 3; ++i)
        document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowDown', code: 'ArrowDown', bubbles: true}));
    });
    const shots = await t.play(page, 'shot together\nkey Down\nkey Down\nshot apart\n');
    for (const name of ['together', 'apart'])
      assert.equal(await t.comparePngs(page, shots[name], headless.shots[name]), null, name);
    assert.notEqual(await t.comparePngs(page, shots.together, shots.apart), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Art of our own: colours, a clear, blocks and shades in code page 437.
  const art = Buffer.concat([
    Buffer.from('\x1b[2J\x1b[1;33mAdded in the page \x1b[44;31m web \x1b[0m\r\n', 'latin1'),
    Buffer.from([0xdb, 0xdb, 0xb2, 0xb1, 0xb0, 0x20, 0xc9, 0xcd, 0xbb, 0x0d, 0x0a]),
    Buffer.from('\x1b[5;10H\x1b[0;32;41mthere\x1b[0m\r\n', 'latin1'),
  ]);

  // "View Ansis" (a hot zone) lists the folder again; the added file comes
  // first in the list and Enter shows it, in each screen mode at its size.
  for (const {mode, keys, width, height} of [
    {mode: 'text 80x25', keys: '', width: 720, height: 400},
    {mode: 'the 320x200 overview', keys: 'key S\nkey S\nkey S\n', width: 320, height: 200},
  ]) {
    test(`an added file is listed and shown in ${mode} as headless`, async () => {
      const script = keys + 'click 80 305\nshot listed\nkey Enter\nshot shown\n';
      const headless = t.runHeadless('ansiview', script + 'key Enter\nkey Esc\n', {...t.sampleArt(), 'ADDED.ANS': art});
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
      const before = await page.evaluate(() => vanto.shot());
      await page.evaluate((bytes) => vanto.addFiles([{name: 'ADDED.ANS', bytes: new Uint8Array(bytes)}]), [...art]);
      assert.deepEqual(Buffer.from(await page.evaluate(() => [...vanto.readFile('ADDED.ANS')])), art);
      assert.equal(await t.comparePngs(page, before, await page.evaluate(() => vanto.shot())), null,
        'the menu lists the file only from its next listing');
      const shots = await t.play(page, script);
      assert.equal(await t.comparePngs(page, shots.listed, headless.shots.listed), null, 'listed');
      assert.equal(await t.comparePngs(page, shots.shown, headless.shots.shown), null, 'shown');
      assert.deepEqual(await page.$eval('#screen', (c) => [c.width, c.height]), [width, height]);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // Files come from the page's file picker and from a drop on the page.
  for (const {how, add} of [
    {how: 'the file picker', add: async (page, file) => (await page.$('#art-files')).uploadFile(file)},
    {how: 'a drop on the page', add: (page, file) => t.drop(page, {[path.basename(file)]: fs.readFileSync(file)})},
  ]) {
    test(`files come in by ${how}`, async () => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-pick-'));
      try {
        const file = path.join(folder, 'PICKED.ANS');
        fs.writeFileSync(file, art);
        const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
        await add(page, file);
        await page.waitForFunction(() => vanto.readFile('PICKED.ANS') !== null, {timeout: 5000});
        assert.deepEqual(Buffer.from(await page.evaluate(() => [...vanto.readFile('PICKED.ANS')])), art);
        await page.close();
      } finally {
        fs.rmSync(folder, {recursive: true, force: true});
      }
    });
  }

  // Unpaced, 4 MB of art take the viewer longer than a frame; the page gets
  // its thread back every few milliseconds all the same.
  test('a busy viewing yields to the page at least every 16 ms', async (context) => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&cps=0');
    await t.addDrawnArt(page, 4 << 20);  // 4 MB
    await t.play(page, 'key A\n');  // lists the folder again: the file comes first
    const viewings = [];
    for (let i = 0; i < 2; ++i) {
      viewings.push(await page.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const start = performance.now();
        canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true}));
        // A message to ourselves after every other: each one runs when the
        // viewer has let the page have its thread.
        const channel = new MessageChannel();
        let last = start, longest = 0;
        await new Promise((done) => {
          channel.port1.onmessage = () => {
            const now = performance.now();
            longest = Math.max(longest, now - last);
            last = now;
            const since = vanto.waitingSince();
            if (since !== null && since > start && canvas.width === 720) done();
            else channel.port2.postMessage(0);
          };
          channel.port2.postMessage(0);
        });
        return {took: performance.now() - start, longest};
      }));
      await t.play(page, 'key Enter\n');  // back to the menu
    }
    context.diagnostic(`viewings: ${JSON.stringify(viewings)}`);
    const best = viewings.reduce((a, b) => (a.longest < b.longest ? a : b));
    assert.ok(best.took > 16, `the viewing took ${best.took} ms: longer than a frame`);
    assert.ok(best.longest < 16, `the page waited up to ${best.longest} ms: ${JSON.stringify(viewings)}`);
    await page.close();
  });

  test('Esc ends the program with status 0, and it starts again', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    const menu = await page.evaluate(() => vanto.shot());
    assert.equal(await page.evaluate(() => vanto.status), null);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => vanto.status !== null, {timeout: 10000});
    assert.equal(await page.evaluate(() => vanto.status), 0);
    assert.match(await page.$eval('#ended-text', (e) => e.textContent), /exit status 0/);
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
    await page.click('#restart');
    await t.settled(page);
    assert.equal(await page.evaluate(() => vanto.status), null);
    assert.equal(await t.comparePngs(page, menu, await page.evaluate(() => vanto.shot())), null);
    await page.close();
  });

  test('?lf=1 ends art lines at LF as --lf does, and the console says the file has LF line ends', async () => {
    const art = 'one\ntwo\n\nthree\n';
    const script = 'key Enter\nshot lf\n';
    const headless = t.runHeadless('ansiview', script + 'key Esc\nkey Esc\n', {...t.sampleArt(), 'A.ANS': art}, ['--lf']);
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&lf=1&cps=0');
    await page.evaluate((bytes) => Module.FS.writeFile('/art/A.ANS', bytes), art);
    const shots = await t.play(page, 'key a\n' + script);  // listed again, A.ANS first
    assert.equal(await t.comparePngs(page, shots.lf, headless.shots.lf), null);
    assert.match(await page.$eval('#console', (e) => e.textContent),
      /A\.ANS has LF line ends and no CR: LF ends its lines \(--lf\)/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a file gone before it is opened ends the run with the run-time report', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    await page.evaluate(() => Module.FS.unlink('/art/BARS.ANS'));  // the first in the list
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => vanto.status !== null, {timeout: 10000});
    assert.equal(await page.evaluate(() => vanto.status), 2);
    assert.equal(await page.$eval('#console', (e) => e.textContent), 'Runtime error 2 at 0001:0F3A\n');
    assert.equal(await page.$eval('#console', (e) => e.hidden), false);
    await page.close();
  });
});
