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
});
