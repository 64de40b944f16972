// The picture on the page: every VGA dot the same whole number of device
// pixels at the usual window sizes, centred and within the window, no
// sideways scroll at any width; "Fill" grows it past whole multiples and
// is remembered; a paced viewing shows at most one picture a display frame,
// and an unpaced one is shown while it runs, at no more.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// Where the canvas is and how large, in device pixels, and whether the page
// scrolls sideways or the canvas runs out of the window.
function geometry(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const ratio = devicePixelRatio;
    return {x: box.left * ratio, y: box.top * ratio, width: box.width * ratio, height: box.height * ratio,
      sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
      within: box.right <= innerWidth && box.bottom <= innerHeight && box.left >= 0, scale: vanto.scale};
  });
}

describe('the picture', () => {
  for (const viewport of [
    {width: 1920, height: 1080, k: 2}, {width: 1280, height: 720, k: 1}, {width: 800, height: 600, k: 1},
    {width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true, k: 1},
  ]) {
    test(`at ${viewport.width}x${viewport.height}${viewport.isMobile ? ' (a phone)' : ''} every dot is ` +
      `${viewport.k}x${viewport.k} device pixels`, async () => {
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
      await page.setViewport(viewport);  // a phone's reloads the page
      await t.settled(page);
      await page.waitForFunction((k) => vanto.scale === k, {timeout: 5000, polling: 50}, viewport.k).catch(() => {});
      const at = await geometry(page);
      assert.equal(at.scale, viewport.k, 'the largest whole multiple that fits');
      assert.deepEqual([at.width, at.height], [640 * viewport.k, 480 * viewport.k]);
      for (const edge of [at.x, at.y])
        assert.ok(Number.isInteger(Math.round(edge * 1000) / 1000), `on whole device pixels: ${at.x}, ${at.y}`);
      assert.equal(at.sideways, false, 'no sideways scroll');
      assert.equal(at.within, true, 'the canvas within the window');
      // The screenshot starts on a whole CSS pixel; the canvas this far in.
      const ratio = viewport.deviceScaleFactor || 1;
      const [left, top] = [Math.floor(at.x / ratio), Math.floor(at.y / ratio)];
      const screenshot = 'data:image/png;base64,' + await page.screenshot({encoding: 'base64',
        clip: {x: left, y: top, width: Math.ceil(at.width / ratio) + 1, height: Math.ceil(at.height / ratio) + 1}});
      const inset = {x: Math.round(at.x - left * ratio), y: Math.round(at.y - top * ratio)};
      const shot = await page.evaluate(() => vanto.shot());
      assert.equal(await t.comparePngs(page, screenshot, shot, {scale: viewport.k, inset}), null);
      await page.close();
    });
  }

  // Also with a notice holding a word longer than the window is wide (a
  // link, a wrong value), whose dismiss button must stay in reach.
  for (const {name, query} of [{name: '', query: ''},
    {name: ', a notice of a long word too', query: '&mouse=' + 'w'.repeat(120)}]) {
    test(`no sideways scroll and the canvas within the window from 320 px wide${name}`, async () => {
      const page = await t.openProgram(run.browser, run.server.url, 'joinform', query);
      for (const [width, height] of [[320, 568], [360, 640], [600, 800], [1024, 400], [2560, 1440]]) {
        await page.setViewport({width, height});
        await new Promise((r) => setTimeout(r, 100));
        const at = await geometry(page);
        assert.equal(at.sideways, false, `${width}x${height} scrolls sideways`);
        assert.equal(at.within, true, `${width}x${height}: the canvas runs out of the window`);
        if (query) {
          const dismiss = await page.$eval('#notice .dismiss', (button) => button.getBoundingClientRect().right);
          assert.ok(dismiss <= width, `${width}x${height}: the notice's dismiss button out of the window`);
        }
      }
      await page.close();
    });
  }

  test('"Fill" takes the whole room with sharp edges, and the page remembers it', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    await page.setViewport({width: 1280, height: 720});
    await page.click('#fill');
    const at = await geometry(page);
    assert.ok(at.scale > 1.2, `filled: ${at.scale} device pixels a dot`);
    assert.equal(at.within, true);
    // Drawn larger by whole dots, then smoothed down to the room.
    assert.deepEqual(await page.$eval('#screen', (c) => [c.width, c.height, getComputedStyle(c).imageRendering]),
      [640 * Math.ceil(at.scale), 480 * Math.ceil(at.scale), 'auto']);
    await page.reload();
    await t.settled(page);
    assert.equal(await page.$eval('#fill', (box) => box.checked), true, 'remembered');
    assert.equal((await geometry(page)).scale, at.scale);
    await t.play(page, 'key Down\n');  // drawn while filled
    const filled = await page.evaluate(() => vanto.shot());
    await page.click('#fill');
    assert.equal((await geometry(page)).scale, 1, 'whole multiples again');
    assert.equal(await t.comparePngs(page, filled, await page.evaluate(() => vanto.shot())), null,
      'the shot is the frame itself, filled or not');
    assert.deepEqual(await page.$eval('#screen', (c) => [c.width, c.height]), [640, 480]);
    await page.close();
  });

  // Paced, the viewer draws far more often than a display shows.
  test('a paced viewing shows at most one picture a display frame, in each screen mode', async (context) => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    // LONG.ANS, one arrow a line: the menu drops the keys typed ahead of an
    // arrow, and three pressed at once may reach it together.
    await t.play(page, 'key Down\nkey Down\nkey Down\n');
    const rates = [];
    for (let mode = 0; mode < 4; ++mode) {
      rates.push(await page.evaluate(async () => {
        document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true}));
        await new Promise((r) => setTimeout(r, 200));  // the viewing under way
        const pictures = vanto.pictures;
        let frames = 0;
        const start = performance.now();
        await new Promise((done) => {
          const frame = () => {
            ++frames;
            if (performance.now() - start < 700) requestAnimationFrame(frame);
            else done();
          };
          requestAnimationFrame(frame);
        });
        // LONG.ANS takes seconds: a viewing that stands waiting by now was
        // of another file, which ended.
        return {pictures: vanto.pictures - pictures, frames, ended: vanto.waiting()};
      }));
      await t.play(page, 'key Esc\nkey S\n');  // stop (back to the menu), the next mode
    }
    context.diagnostic(`pictures and display frames in 0.7 s: ${JSON.stringify(rates)}`);
    for (const [mode, {pictures, frames, ended}] of rates.entries()) {
      assert.equal(ended, false, `mode ${mode}: the viewing ended within a second, so it was not of LONG.ANS`);
      assert.ok(pictures <= frames + 1, `mode ${mode}: ${pictures} pictures in ${frames} frames`);
      assert.ok(pictures >= 4, `mode ${mode}: the viewing is shown (${pictures} pictures)`);
    }
    await page.close();
  });

  // Unpaced, a long file is drawn in one stretch of work with short yields
  // to the page: the page shows it as it goes, one picture a display frame
  // at most, and not only where it ends.
  test('an unpaced viewing longer than a few frames is shown while it runs, in each screen mode',
    async (context) => {
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&cps=0');
      await t.addDrawnArt(page, 40 << 20);  // 40 MB
      await t.play(page, 'key A\n');  // lists the folder again: the file comes first
      const viewings = [];
      for (let mode = 0; mode < 4; ++mode) {
        viewings.push(await page.evaluate(async () => {
          const canvas = document.getElementById('screen');
          const pictures = vanto.pictures;
          let frames = 0, standing = false;
          const frame = () => {
            ++frames;
            if (!standing) requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
          const start = performance.now();
          canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true}));
          let shown = 0;
          for (;;) {
            await new Promise((r) => setTimeout(r, 1));
            const since = vanto.waitingSince();
            if (since !== null && since > start) break;
            shown = vanto.pictures - pictures;
          }
          standing = true;
          return {took: performance.now() - start, shown, frames};
        }));
        await t.play(page, 'key Enter\nkey S\n');  // back to the menu, the next mode
      }
      context.diagnostic(`unpaced viewings: ${JSON.stringify(viewings)}`);
      // The strips are full after the first 640 lines: from there on the
      // screen does not change, and one picture shows it.
      const least = [2, 2, 1, 2];
      for (const [mode, {took, shown, frames}] of viewings.entries()) {
        assert.ok(took > 60, `mode ${mode}: the viewing took ${took} ms, not several frames`);
        assert.ok(shown >= least[mode], `mode ${mode}: ${shown} pictures while the viewing ran`);
        assert.ok(shown <= frames + 1, `mode ${mode}: ${shown} pictures in ${frames} frames`);
      }
      await page.close();
    });
});
