// joinform in the page: its menu answers keys and clicks as headless, a
// whole application typed in the page writes the headless run's APPLY.TXT,
// which outlives a reload and is handed over by the download button.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// Each test in a context of its own: storage of its own.
async function openJoinform() {
  const context = await run.browser.createBrowserContext();
  return {context, page: await t.openProgram(run.browser, run.server.url, 'joinform', '', {context})};
}

describe('joinform in the page', () => {
  test('clicks tick menu items, keys move and tick, as headless; the page keeps its keys to itself', async () => {
    const script = 'click 300 228\nclick 300 268\nshot clicked\nkey Down Down\nkey Space\nshot moved\n';
    const headless = t.runHeadless('joinform', script);
    const {context, page} = await openJoinform();
    const shots = await t.play(page, script);
    for (const name of ['clicked', 'moved'])
      assert.equal(await t.comparePngs(page, shots[name], headless.shots[name]), null, name);
    // Space went to the program: the page neither scrolled nor moved the focus.
    assert.deepEqual(await page.evaluate(() => [window.scrollY, document.activeElement.id]), [0, 'screen']);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('a file error ends the run as on the text console, with its status', async () => {
    const untilContinue = 'key Space\n' + 'key Down\n'.repeat(6) + 'key Enter\n' + 'key Enter\n'.repeat(14);
    const script = untilContinue + 'key Enter\nwait 0\nwait 0\nshot fatal\n';
    const headless = t.runHeadless('joinform', script + 'key Enter\n', {'APPLY.TXT': null});
    assert.equal(headless.status, 1);
    assert.match(headless.stderr, /^Path\/File access error in module JOINFORM at address /);

    const {context, page} = await openJoinform();
    await page.evaluate(() => Module.FS.mkdir('APPLY.TXT'));  // where the file should go
    const shots = await t.play(page, script);
    assert.equal(await t.comparePngs(page, shots.fatal, headless.shots.fatal), null, 'the report on the screen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => vanto.status !== null, {timeout: 10000});
    assert.equal(await page.evaluate(() => vanto.status), headless.status);
    assert.equal(await page.$eval('#console', (e) => e.textContent), headless.stderr);
    await context.close();
  });

  test('a whole application gives the headless APPLY.TXT, kept over a reload and downloaded', async () => {
    const script = t.application();
    const headless = t.runHeadless('joinform', script);
    const expected = headless.files['APPLY.TXT'];
    assert.ok(expected && expected.length > 200, 'the headless run wrote its application');

    const {context, page} = await openJoinform();
    assert.equal(await page.evaluate(() => vanto.readFile('APPLY.TXT')), null, 'a fresh page has none');
    await t.play(page, script);
    const written = Buffer.from(await page.evaluate(() => Array.from(vanto.readFile('APPLY.TXT') || [])));
    assert.ok(written.equals(expected), 'APPLY.TXT as headless:\n' + written.toString('latin1'));

    await page.evaluate(() => vanto.stored());
    await page.reload();
    await t.settled(page);
    const kept = Buffer.from(await page.evaluate(() => Array.from(vanto.readFile('APPLY.TXT') || [])));
    assert.ok(kept.equals(expected), 'APPLY.TXT after the reload');

    if (t.firefox) {
      assert.ok((await t.download(page, '#download')).bytes.equals(expected), 'the downloaded APPLY.TXT');
    } else {
      const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-download-'));
      try {
        const session = await page.createCDPSession();
        await session.send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
        await page.click('#download');
        const file = path.join(downloads, 'APPLY.TXT');
        for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
        assert.ok(fs.readFileSync(file).equals(expected), 'the downloaded APPLY.TXT');
      } finally {
        fs.rmSync(downloads, {recursive: true, force: true});
      }
    }
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
