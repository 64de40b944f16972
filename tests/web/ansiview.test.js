// ansiview in the page: its screens equal the headless host's, keys, mouse
// and added files reach it, and it ends and starts again.
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe, test} = require('node:test');
const t = require('./support');

let server, browser;
before(async () => {
  server = await t.serveSite();
  browser = await t.launchBrowser();
});
after(async () => {
  await browser.close();
  await server.close();
});

describe('ansiview in the page', () => {
  test('the menu, the grid moved by keys, equal to the headless screens', async () => {
    const script = 'shot menu\nkey Down\nshot down\nkey Right\nshot right\n';
    const headless = t.runHeadless('ansiview', script + 'key Esc\n', t.sampleArt());
    const page = await t.openProgram(browser, server.url, 'ansiview');
    const shots = await t.play(page, script);
    for (const name of ['menu', 'down', 'right'])
      assert.equal(await t.comparePngs(page, shots[name], headless.shots[name]), null, name);
    assert.notEqual(await t.comparePngs(page, shots.menu, shots.down), null, 'Down moves the highlight');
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
      const page = await t.openProgram(browser, server.url, 'ansiview');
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

  test('Esc ends the program with status 0, and it starts again', async () => {
    const page = await t.openProgram(browser, server.url, 'ansiview');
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

  test('a file gone before it is opened ends the run with the run-time report', async () => {
    const page = await t.openProgram(browser, server.url, 'ansiview');
    await page.evaluate(() => Module.FS.unlink('/art/BARS.ANS'));  // the first in the list
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => vanto.status !== null, {timeout: 10000});
    assert.equal(await page.evaluate(() => vanto.status), 2);
    assert.equal(await page.$eval('#console', (e) => e.textContent), 'Runtime error 2 at 0001:0F3A\n');
    assert.equal(await page.$eval('#console', (e) => e.hidden), false);
    await page.close();
  });
});
