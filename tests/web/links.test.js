// Links into the page: ?file=NAME[&mode=M] (with ?pack=) starts the viewer
// on that file as the menu's Enter would, and the menu comes back on it;
// a name the place does not hold is said and the menu shown; "Link to this"
// gives the address of what is shown; the tab's title and the place line
// name what is open, and "Back to the sample art" leaves a pack.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test, before, after} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// PACK.ZIP of three sample files, served under names a link must encode.
let folder = null;
let pack = null;
before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-links-'));
  for (const name of ['BARS.ANS', 'LOGO.ANS', 'KIT.LIT']) fs.copyFileSync(path.join(t.art, name), path.join(folder, name));
  childProcess.execSync('zip -q -9 PACK.ZIP BARS.ANS LOGO.ANS KIT.LIT', {cwd: folder});
  pack = fs.readFileSync(path.join(folder, 'PACK.ZIP'));
});
after(() => fs.rmSync(folder, {recursive: true, force: true}));

const notices = (page) => page.$eval('#notice', (box) => [...box.children].map((line) => line.textContent));

// The headless screen of `--export` of FILE (a path or PACK:NAME) in `mode`.
function exported(file, mode) {
  const out = path.join(folder, 'export.png');
  childProcess.execFileSync(path.join(t.bin, 'ansiview'), ['--export', out, '--mode', mode, file], {cwd: folder});
  return 'data:image/png;base64,' + fs.readFileSync(out).toString('base64');
}

describe('links into the page', () => {
  // Each: the address's query, the file and mode expected on the screen,
  // and the headless menu after a key at the file's end (ansiview started
  // on the file, the same keys typed).
  for (const {name, query, file, mode, keys, place} of [
    {name: 'a file of the sample art in 80x50', query: '&file=LOGO.ANS&mode=80x50', file: 'LOGO.ANS', mode: '80x50',
      keys: 'key S\n', place: 'The sample art'},
    {name: 'a file of a pack, named in lower case, in the overview', query: '&pack=PACK.ZIP&file=kit.lit&mode=320x200',
      file: 'PACK.ZIP:KIT.LIT', mode: '320x200', keys: 'key S\nkey S\nkey S\n', place: 'Open: PACK.ZIP'},
  ]) {
    test(`${name}: viewed at once, the menu on it after a key`, async () => {
      run.server.added['/PACK.ZIP'] = pack;
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview', query);
      assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()), exported(file, mode)), null,
        'the screen of --export');
      const shown = file.split(':').pop();
      // Its record's credit may follow the name, as in the window's title.
      assert.match(await page.title(), new RegExp(`^ansiview \u2014 ${shown.replace('.', '\\.')}( \u2014 .*)? \u00b7 VaNtO release kit$`));
      assert.equal(await page.$eval('#place-name', (e) => e.textContent), place);
      const link = await page.evaluate(() => vanto.linkToThis());
      assert.equal(new URL(link).searchParams.get('file'), shown);
      // The mode it is shown in goes with it.
      assert.equal(new URL(link).searchParams.get('mode'), mode);
      const shots = await t.play(page, 'key Space\nshot menu\n');
      const headlessArgs = file.includes(':') ? ['PACK.ZIP'] : [file];
      const files = file.includes(':') ? {'PACK.ZIP': pack} : t.sampleArt();
      // Headless, the pack's menu is brought to the file by its keys: L for
      // the LIT files (the file is the only one there).
      const headless = t.runHeadless('ansiview', (file.includes(':') ? 'key L\n' : '') + keys +
        'key Enter\nkey Space\nshot menu\nkey Esc\n', files, headlessArgs);
      assert.equal(await t.comparePngs(page, shots.menu, headless.shots.menu), null, 'the menu after it');
      assert.deepEqual(await notices(page), [`The link to ${shown} is copied: ${link}`]);
      // The link opens the same screen again.
      const again = await t.openProgram(run.browser, run.server.url, 'ansiview', '&' + new URL(link).search.slice(1));
      assert.equal(await t.comparePngs(page, await again.evaluate(() => vanto.shot()), exported(file, mode)), null,
        'the link opens the file in its mode');
      assert.deepEqual(page.errors, []);
      await again.close();
      await page.close();
    });
  }

  test('a name the place does not hold is said in one line and the menu shown', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&file=NOPE.ANS&mode=640x480');
    assert.deepEqual(await notices(page), ['NOPE.ANS (?file=) is not among the files of the sample art: the menu is shown.']);
    const headless = t.runHeadless('ansiview', 'shot menu\nkey Esc\n', t.sampleArt());
    assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()), headless.shots.menu), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Names and addresses: a pack whose name holds #, ? and % (encoded once,
  // as browsers encode a link), an empty ?pack=, a program in capitals.
  test('a pack named with #, ? and % opens; an empty ?pack= is said; ?program=ANSIVIEW runs ansiview', async () => {
    const name = 'A#1 ?%.ZIP';
    run.server.added['/' + name] = pack;
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&pack=' + encodeURIComponent(name));
    assert.equal(await page.$eval('#place-name', (e) => e.textContent), `Open: ${name}`);
    assert.deepEqual(await notices(page), []);
    const link = await page.evaluate(() => vanto.linkToThis());
    assert.equal(new URL(link).searchParams.get('pack'), name);
    await page.close();

    const empty = await t.openProgram(run.browser, run.server.url, 'ansiview', '&pack=');
    assert.deepEqual(await notices(empty), ['The URL parameter pack is empty: it names an art pack of this site ' +
      '(?pack=VANTO-01.ZIP); the sample art is shown.']);
    await empty.close();

    const capitals = await t.openProgram(run.browser, run.server.url, 'ANSIVIEW');
    assert.equal(await capitals.title(), 'ansiview \u2014 art \u00b7 VaNtO release kit');
    assert.deepEqual(await notices(capitals), []);
    assert.deepEqual(capitals.errors, []);
    await capitals.close();
  });

  test('"Back to the sample art" leaves the pack for the sample menu, and the address with it', async () => {
    run.server.added['/PACK.ZIP'] = pack;
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&pack=PACK.ZIP');
    assert.equal(await page.$eval('#back-to-sample', (e) => e.hidden), false);
    await page.click('#back-to-sample');
    await t.settled(page);
    const headless = t.runHeadless('ansiview', 'shot menu\nkey Esc\n', t.sampleArt());
    assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()), headless.shots.menu), null);
    assert.equal(await page.$eval('#place-name', (e) => e.textContent), 'The sample art');
    assert.equal(await page.$eval('#back-to-sample', (e) => e.hidden), true);
    assert.equal(new URL(page.url()).searchParams.has('pack'), false);
    assert.equal(await page.title(), 'ansiview \u2014 art \u00b7 VaNtO release kit');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
