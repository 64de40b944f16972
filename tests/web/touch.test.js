// The page on a phone, by touch alone: a tap is a click at that point, the
// key bar under the picture has the program's keys, and joinform's text
// entry takes what the on-screen keyboard types. Screens and APPLY.TXT as
// headless.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

const phone = {width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2};

async function openOnPhone(program, viewport = phone) {
  const context = await run.browser.createBrowserContext();
  return {context, page: await t.openProgram(run.browser, run.server.url, program, '', {context, viewport})};
}

// Puppeteer's names of the script's keys, as the key bar's codes.
const barCodes = {Enter: 'Enter', Esc: 'Escape', Space: 'Space', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
  Right: 'ArrowRight', Home: 'Home', End: 'End', Backspace: 'Backspace', Delete: 'Delete', S: 'KeyS', E: 'KeyE'};

// Carries out an input script by touch: `click` taps the picture, `key`
// taps the key bar, `type` taps the text entry and types as an on-screen
// keyboard does (text without key presses); `shot NAME` collects a shot.
async function playByTouch(page, script) {
  const shots = {};
  for (const line of script.split('\n')) {
    const [command, ...rest] = line.trim().split(' ');
    if (!command) continue;
    await t.settled(page);
    if (command === 'click') {
      const point = await t.canvasPoint(page, Number(rest[0]), Number(rest[1]));
      await page.touchscreen.tap(point.x, point.y);
    } else if (command === 'key') {
      for (const key of rest) await page.tap(`#keys button[data-code="${barCodes[key]}"]`);
    } else if (command === 'type') {
      if (await page.evaluate(() => document.activeElement.id) !== 'type-in') await page.tap('#type-in');
      await page.keyboard.sendCharacter(line.trim().slice(command.length + 1));
    } else if (command === 'wait') {
      await new Promise((r) => setTimeout(r, Number(rest[0])));
    } else if (command === 'shot') {
      shots[rest[0]] = await page.evaluate(() => vanto.shot());
    }
  }
  await t.settled(page);
  return shots;
}

// Firefox's driver emulates no touch screen.
describe('the page on a phone, by touch', {skip: t.firefox && 'Chromium only'}, () => {
  test('ansiview: a tap selects a file, a second views it, the key bar brings the menu back', async () => {
    const script = 'click 230 279\nshot selected\nclick 230 279\nshot shown\nkey Enter\nshot menu\nkey S\nshot mode\n';
    const headless = t.runHeadless('ansiview', script + 'key Esc\n', t.sampleArt());
    const {context, page} = await openOnPhone('ansiview');
    assert.equal(await page.$eval('#key-bar', (bar) => bar.hidden), false, 'a touch screen shows the key bar');
    const shots = await playByTouch(page, script);
    for (const name of ['selected', 'shown', 'menu', 'mode'])
      assert.equal(await t.comparePngs(page, shots[name], headless.shots[name]), null, name);
    assert.notEqual(await t.comparePngs(page, shots.selected, shots.shown), null, 'the file is shown');
    const saved = await t.download(page, () => page.tap('#save-picture'));
    assert.equal(saved.name, 'ansiview-001.png');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('joinform: a whole application typed through the page\'s text entry gives the headless APPLY.TXT', async () => {
    const script = t.application();
    const expected = t.runHeadless('joinform', script).files['APPLY.TXT'];
    const {context, page} = await openOnPhone('joinform');
    await playByTouch(page, script);
    const written = await t.pageFile(page, 'APPLY.TXT');
    assert.ok(written && written.equals(expected), 'APPLY.TXT as headless:\n' + (written && written.toString('latin1')));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in', 'the entry kept the keyboard up');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
  // At 3 device pixels a CSS pixel one a dot would leave most of the
  // width unused: upright, the picture fills it, smoothed as "Fill" does;
  // turned sideways, with the controls beside it, two device pixels a dot
  // fill most of the height and stay sharp. Every control takes a finger.
  for (const {width, height, filled} of [{width: 390, height: 844, filled: true}, {width: 844, height: 390, filled: false}]) {
    test(`a phone at ${width}x${height}, 3 device pixels a CSS pixel: the picture as large as fits, ` +
      'every control at least 44 CSS pixels', async () => {
      const viewport = {width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 3};
      for (const program of ['ansiview', 'joinform']) {
        const {context, page} = await openOnPhone(program, viewport);
        const at = await page.evaluate(() => {
          const box = document.getElementById('screen').getBoundingClientRect();
          return {width: box.width, height: box.height, right: box.right, bottom: box.bottom,
            room: document.documentElement.clientWidth, fill: document.getElementById('fill').checked,
            rendering: getComputedStyle(document.getElementById('screen')).imageRendering, scale: vanto.scale,
            sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth};
        });
        assert.equal(at.fill, filled, `${program}: "Fill" ${filled ? 'on' : 'off'} by default`);
        assert.equal(at.sideways, false, `${program}: no sideways scroll`);
        assert.ok(at.right <= at.room && at.bottom <= height, `${program}: within the screen`);
        if (filled) {
          assert.ok(at.width >= at.room - 10, `${program}: the width filled (${at.width} of ${at.room})`);
          assert.equal(at.rendering, 'auto', 'smoothed');
        } else {
          assert.equal(at.scale, 2, `${program}: two device pixels a dot`);
          assert.ok(at.height >= 0.75 * height, `${program}: most of the height (${at.height})`);
        }
        const small = await page.evaluate(() => Array.from(document.querySelectorAll('button, a, input, label'))
          .filter((element) => element.getClientRects().length && !element.closest('[hidden]') &&
            element.type !== 'file' && element.type !== 'checkbox')
          .map((element) => [element.id || element.textContent.trim(), element.getBoundingClientRect()])
          .filter(([, box]) => box.width < 44 || box.height < 44)
          .map(([name, box]) => `${name}: ${box.width}x${box.height}`));
        assert.deepEqual(small, [], `${program}: controls under 44 CSS pixels`);
        await context.close();
      }
    });
  }

  test('ansiview: E typed by touch through "Type here", as headless', async () => {
    const script = 'key E\ntype LIT\nkey Enter\nshot listed\n';
    const headless = t.runHeadless('ansiview', 'key E\ntype LIT\nkey Enter\nshot listed\nkey Esc\n', t.sampleArt());
    const {context, page} = await openOnPhone('ansiview');
    assert.equal(await page.$eval('#type-in', (entry) => entry.hidden), false, 'the entry is there for ansiview');
    const shots = await playByTouch(page, script);
    assert.equal(await t.comparePngs(page, shots.listed, headless.shots.listed), null, 'the LIT files listed');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
