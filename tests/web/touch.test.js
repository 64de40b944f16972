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

async function openOnPhone(program) {
  const context = await run.browser.createBrowserContext();
  return {context, page: await t.openProgram(run.browser, run.server.url, program, '', {context, viewport: phone})};
}

// Puppeteer's names of the script's keys, as the key bar's codes.
const barCodes = {Enter: 'Enter', Esc: 'Escape', Space: 'Space', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
  Right: 'ArrowRight', Home: 'Home', End: 'End', Backspace: 'Backspace', Delete: 'Delete', S: 'KeyS'};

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
    assert.equal(await page.$eval('#type-in', (entry) => entry.hidden), true, 'ansiview takes no text');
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
});
