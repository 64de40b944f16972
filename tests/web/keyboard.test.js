// The page by keyboard alone: Tab reaches every control and leaves the
// canvas, which shows when it has the keys; the browser's own keys pass
// while the canvas has the focus; once the program has ended the keys are
// the page's again and "Start again" is a Tab away; "Save picture" hands
// over the shot.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// Presses `keys` (puppeteer names joined by '+', the last one pressed
// while the others are held).
async function press(page, keys) {
  const parts = keys.split('+');
  for (const part of parts.slice(0, -1)) await page.keyboard.down(part);
  await page.keyboard.press(parts[parts.length - 1]);
  for (const part of parts.slice(0, -1).reverse()) await page.keyboard.up(part);
}

// The ids of what has the focus after each of `count` presses of `keys`.
async function focusWalk(page, keys, count) {
  const ids = [];
  for (let i = 0; i < count; ++i) {
    await press(page, keys);
    ids.push(await page.evaluate(() => document.activeElement && document.activeElement.id));
  }
  return ids;
}

// Whether the page cancelled `keys` pressed on the focused canvas. The test cancels it itself after the
// page had its say, so that the browser does not act on it.
async function cancelled(page, keys) {
  await page.evaluate(() => {
    window.keyVerdicts = [];
    window.keyWatch = (event) => {
      window.keyVerdicts.push(event.defaultPrevented);
      event.preventDefault();
    };
    window.addEventListener('keydown', window.keyWatch);
  });
  await page.focus('#screen');
  await press(page, keys);
  const verdicts = await page.evaluate(() => {
    window.removeEventListener('keydown', window.keyWatch);
    return window.keyVerdicts;
  });
  return verdicts[verdicts.length - 1];
}

const browserKeys = ['F5', 'Control+KeyR', 'Control+Equal', 'Control+Minus', 'Control+Digit0', 'Control+KeyF',
  'Control+KeyP', 'Control+KeyL', 'Alt+ArrowLeft', 'Alt+ArrowRight', 'Control+Shift+KeyI', 'F11', 'F12'];

describe('the page by keyboard alone', () => {
  for (const [program, controls] of [
    ['ansiview', ['to-ansiview', 'to-joinform', 'open-art', 'link', 'save-picture', 'fill', 'fullscreen', 'screen']],
    ['joinform', ['to-ansiview', 'to-joinform', 'download', 'download-previous', 'save-picture', 'fill', 'fullscreen', 'screen']],
  ]) {
    test(`${program}: Tab reaches every control in order and leaves the canvas; the canvas shows its focus`, async () => {
      const page = await t.openProgram(run.browser, run.server.url, program);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the keys at first');
      const ring = () => page.$eval('#screen', (canvas) => getComputedStyle(canvas).outlineStyle);
      assert.equal(await ring(), 'solid', 'the focused canvas has a ring');
      // From the canvas round the page (past the browser's own places,
      // which have no id) and back to the canvas.
      const forward = await focusWalk(page, 'Tab', controls.length + 1);
      assert.notEqual(forward[0], 'screen', 'Tab leaves the canvas');
      assert.deepEqual(forward.filter((id) => id), controls);
      await page.evaluate(() => document.activeElement.blur());
      assert.equal(await ring(), 'none', 'without the keys, no ring');
      await page.focus('#screen');
      assert.deepEqual(await focusWalk(page, 'Shift+Tab', 1), ['fullscreen'], 'Shift+Tab leaves it backwards');
      assert.equal(await page.$eval('#open-art', (e) => e.tagName), 'BUTTON');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('the browser\'s keys pass the canvas and never reach the PC; the PC\'s keys do', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'joinform');
    const before = await page.evaluate(() => vanto.shot());
    for (const keys of [...browserKeys, 'Tab', 'Shift+Tab'])
      assert.equal(await cancelled(page, keys), false, `${keys} goes to the browser`);
    await t.settled(page);
    assert.equal(await t.comparePngs(page, before, await page.evaluate(() => vanto.shot())), null,
      'the PC saw none of them');
    for (const keys of ['ArrowDown', ' ', 'Enter'])
      assert.equal(await cancelled(page, keys), true, `${keys} goes to the PC`);
    await page.close();
  });

  test('after the end the keys are the page\'s, and Start again is a Tab away', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    const menu = await page.evaluate(() => vanto.shot());
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => vanto.status !== null, {timeout: 10000, polling: 50});
    assert.equal(await cancelled(page, 'ArrowDown'), false, 'the program has ended: the page scrolls');
    await page.focus('#screen');
    assert.deepEqual(await focusWalk(page, 'Tab', 1), ['restart']);
    await page.keyboard.press('Enter');
    await t.settled(page);
    assert.equal(await page.evaluate(() => vanto.status), null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the keys again');
    assert.equal(await t.comparePngs(page, menu, await page.evaluate(() => vanto.shot())), null);
    await page.close();
  });

  test('Save picture, from the keyboard, hands over the shot as NAME-NNN.png, counting up', async () => {
    for (const program of ['ansiview', 'joinform']) {
      const page = await t.openProgram(run.browser, run.server.url, program);
      await t.play(page, program === 'ansiview' ? 'key Down\n' : 'key Down Down\nkey Space\n');
      const shot = await page.evaluate(() => vanto.shot());
      const expected = Buffer.from(shot.slice(shot.indexOf(',') + 1), 'base64');
      for (const number of ['001', '002']) {
        const saved = await t.download(page, async () => {
          await page.focus('#save-picture');
          await page.keyboard.press('Enter');
        });
        assert.equal(saved.name, `${program}-${number}.png`);
        assert.ok(saved.bytes.equals(expected), `${saved.name} holds the bytes of vanto.shot()`);
      }
      await page.close();
    }
  });
});
