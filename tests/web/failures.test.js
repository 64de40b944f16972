// What goes wrong is said on the page, in a line: which file or what, why,
// and what still works; the page takes only what its program takes; a page
// that loads cleanly leaves nothing in the console.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// A page in a fresh context (closed with `page.context.close()`), `before`
// run in it ahead of the page's own scripts; does not wait for the program.
async function openPage(program, query = '', before = null) {
  const context = await run.browser.createBrowserContext();
  const page = await t.openProgram(run.browser, run.server.url, program, query, {context, before, settle: false});
  page.context = context;
  return page;
}

const noticeText = (page) => page.$eval('#notice', (box) => (box.hidden ? '' : box.textContent));

async function waitForNotice(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('notice').textContent),
    {timeout: 10000, polling: 50}, pattern.source).catch(() => {});
  assert.match(await noticeText(page), pattern);
}

const {drop} = t;

describe('failures said on the page', () => {
  // Storage that is not there, never answers, refuses to store (its quota
  // exceeded) or whose lock is never granted: joinform runs all the same and
  // its download hands over what it wrote, at once or within seconds.
  for (const {why, before, said} of [
    {why: 'no IndexedDB', before: () => Object.defineProperty(window, 'indexedDB', {value: undefined}),
      said: /storage is unavailable \(this browser gives the page no IndexedDB\).*will not be kept.*Download APPLY\.TXT/},
    {why: 'an open that never answers', before: () => { IDBFactory.prototype.open = () => ({}); },
      said: /storage is unavailable \(the browser's storage did not answer\).*will not be kept/},
    {why: 'its quota exceeded', before: () => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    }, said: /APPLY\.TXT could not be stored \(The quota has been exceeded\.\).*the download is what this tab's joinform wrote/},
    {why: 'a lock never granted', before: () => { LockManager.prototype.request = () => new Promise(() => {}); },
      said: /APPLY\.TXT could not be stored \(the lock the page's tabs share was not granted within 3 s\)/},
  ]) {
    test(`joinform with ${why}`, async () => {
      const page = await openPage('joinform', '', before);
      await t.settled(page);
      await page.evaluate(() => Module.FS.writeFile('/apply/APPLY.TXT', 'written'));
      const asked = Date.now();
      assert.equal((await t.download(page, '#download')).bytes.toString(), 'written');
      assert.ok(Date.now() - asked < 8000, 'handed over within seconds');
      await waitForNotice(page, said);
      assert.deepEqual(page.errors, []);
      await page.context.close();
    });
  }

  for (const file of ['ansiview.js', 'ansiview.wasm', 'ansiview.data', 'joinform.wasm']) {
    test(`${file} missing`, async () => {
      const program = file.split('.')[0];
      run.server.missing.add(file);
      try {
        const page = await openPage(program);
        await waitForNotice(page, new RegExp(`${program} cannot start: ${file.replace('.', '\\.')} could not be ` +
          'loaded \\(the server answered 404 Not Found\\)\\. Reload the page to try again; the other program'));
        assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'no endless "Loading…"');
        assert.deepEqual(page.errors, []);
        await page.context.close();
      } finally {
        run.server.missing.delete(file);
      }
    });
  }

  // The page's own files: each missing is said in a line, and no
  // "Loading…" stays; what can still run does.
  for (const {file, program, said, runs} of [
    {file: 'page.js', program: 'ansiview', said: /^The page cannot run: its file page\.js could not be loaded\./, runs: false},
    {file: 'stored_folder.js', program: 'joinform',
      said: /^The page's file stored_folder\.js could not be loaded: joinform runs, but its application will not be kept/,
      runs: true},
    {file: 'key_bar.js', program: 'ansiview', said: /^The page's file key_bar\.js could not be loaded: a touch screen has no key bar/,
      runs: true},
  ]) {
    test(`${file} missing is said`, async () => {
      run.server.missing.add(file);
      try {
        const page = await openPage(program);
        if (runs) await t.settled(page);
        await waitForNotice(page, said);
        assert.equal(await page.$eval('#notice', (box) => box.children.length), 1, 'one line');
        await page.waitForFunction(() => document.getElementById('loading').hidden, {timeout: 10000, polling: 50})
          .catch(() => {});
        assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'no endless "Loading…"');
        assert.deepEqual(page.errors, []);
        await page.context.close();
      } finally {
        run.server.missing.delete(file);
      }
    });
  }

  test('a notice is dismissed, and said again when it happens again', async () => {
    const page = await openPage('ansiview');
    await t.settled(page);
    const long = 'é'.repeat(128) + '.ANS';  // 260 bytes in UTF-8
    await drop(page, {[long]: 'art', 'SHORT.ANS': 'art'});
    await waitForNotice(page, /^é{40}… is not added: its name is 260 bytes in UTF-8, longer than the PC's file names can be \(255\)\.$/);
    assert.equal((await t.pageFile(page, 'SHORT.ANS')).toString(), 'art', 'the others are added');
    await page.click('#notice .dismiss');
    assert.equal(await page.$eval('#notice', (box) => box.hidden), true, 'dismissed');
    await drop(page, {[long]: 'art'});
    await waitForNotice(page, /is not added: its name is 260 bytes/);
    assert.deepEqual(page.errors, []);
    await page.context.close();
  });

  test('files dropped while the program loads are added once it is ready', async () => {
    run.server.delays['ansiview.wasm'] = 1500;
    try {
      const page = await openPage('ansiview');
      await drop(page, {'EARLY.ANS': 'early art'});
      assert.equal(await page.$eval('#loading', (e) => e.hidden), false, 'still loading');
      await t.settled(page);
      await page.waitForFunction(() => vanto.readFile('EARLY.ANS') !== null, {timeout: 5000, polling: 50});
      assert.equal((await t.pageFile(page, 'EARLY.ANS')).toString(), 'early art');
      assert.deepEqual(page.errors, []);
      await page.context.close();
    } finally {
      delete run.server.delays['ansiview.wasm'];
    }
  });

  // What the page takes: a table of (address, what is given) → what it says.
  for (const {name, program, query, files, said, runs} of [
    {name: 'an unknown program', program: 'bogus', said: /no program "bogus".*ansiview and joinform/, runs: false},
    {name: 'pacing that is not a number', program: 'ansiview', query: '&cps=abc',
      said: /The URL parameter cps must be a whole number.*not "abc"/, runs: true},
    {name: 'an unknown mouse', program: 'joinform', query: '&mouse=wobbly',
      said: /The URL parameter mouse must be present, none, dead or refusing, not "wobbly"/, runs: true},
    {name: 'a link to a file given to joinform', program: 'joinform', query: '&file=LOGO.ANS&mode=80x50',
      said: /^joinform shows no art files: \?file= and \?mode= are for ansiview/, runs: true},
    {name: 'a screen mode alone given to joinform', program: 'joinform', query: '&mode=80x50',
      said: /^joinform shows no art files: \?mode= is for ansiview/, runs: true},
    {name: 'a file dropped on joinform', program: 'joinform', files: {'APPLY.TXT': 'dropped'},
      said: /joinform takes no files/, runs: true},
    {name: 'a file of a name already in ansiview\'s folder', program: 'ansiview',
      files: {'LOGO.ANS': 'new logo'}, said: /LOGO\.ANS replaced the file of the same name/, runs: true},
  ]) {
    test(`${name} is said`, async () => {
      const page = await openPage(program, query);
      if (runs) await t.settled(page);
      if (files) await drop(page, files);
      await waitForNotice(page, said);
      if (runs) {
        assert.equal(await page.evaluate(() => vanto.status), null, 'the program runs');
        if (files && files['LOGO.ANS']) assert.equal((await t.pageFile(page, 'LOGO.ANS')).toString(), 'new logo');
        if (files && files['APPLY.TXT']) assert.equal(await t.pageFile(page, 'APPLY.TXT'), null, 'nothing taken');
      }
      assert.deepEqual(page.errors, []);
      await page.context.close();
    });
  }

  test('a clean load: nothing in the console, nothing asked for that is not there, an icon', async () => {
    for (const program of ['ansiview', 'joinform']) {
      const asked = run.server.notFound.length;
      const page = await openPage(program);
      await t.settled(page);
      await page.waitForFunction(() => document.querySelector('link[rel=icon]').href.startsWith('data:image/png'),
        {timeout: 5000, polling: 50});
      await t.play(page, 'key Down\n');
      assert.deepEqual(page.console, [], program);
      assert.deepEqual(run.server.notFound.slice(asked), [], program);
      assert.equal(await noticeText(page), '');
      await page.context.close();
    }
  });
});
