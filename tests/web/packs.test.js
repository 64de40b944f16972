// Art packs in the page: a ZIP and an ARJ made at test time open as the
// PC's place, by the file picker and by ?pack=, with the desktop's menu and
// screens dot for dot; what the page cannot open is said and never shown
// as art.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test, before, after} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// The same three art files packed by Debian's tools: PACK.ZIP (BARS.ANS
// stored, LOGO.ANS and KIT.LIT deflated), and in a folder of their own
// PACK.ARJ, PACK.7Z and PACK.TBZ (tar and bzip2), with a fourth of a
// UTF-8 name; PACK.LZH and PACK.TGZ at the top. (No free tool writes RAR.)
let folder = null;
const packs = {};
before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-packs-'));
  for (const name of ['BARS.ANS', 'LOGO.ANS', 'KIT.LIT']) fs.copyFileSync(path.join(t.art, name), path.join(folder, name));
  fs.mkdirSync(path.join(folder, 'REL'));
  for (const name of ['BARS.ANS', 'LOGO.ANS', 'KIT.LIT'])
    fs.copyFileSync(path.join(t.art, name), path.join(folder, 'REL', name));
  // A name in UTF-8, which 7z keeps in Unicode and tar as its bytes.
  fs.copyFileSync(path.join(t.art, 'BARS.ANS'), path.join(folder, 'REL', 'été.ans'));
  const sh = (command) => childProcess.execSync(command, {cwd: folder, stdio: 'ignore'});
  sh('zip -q -0 PACK.ZIP BARS.ANS && zip -q -9 PACK.ZIP LOGO.ANS KIT.LIT');
  sh('arj a -r -y PACK.ARJ REL');
  sh('7z a -bd -mx=9 PACK.7Z REL >/dev/null && tar cjf PACK.TBZ REL');
  sh('lha aq PACK.LZH BARS.ANS LOGO.ANS KIT.LIT && tar czf PACK.TGZ BARS.ANS LOGO.ANS KIT.LIT');
  // LEFT.ZIP and LEFT.TXZ (tar and xz): one member to list, and others left
  // out: an encrypted one, links, a path out of the archive.
  sh('ln -s BARS.ANS LINK.ANS && zip -q LEFT.ZIP BARS.ANS && zip -q -P secret LEFT.ZIP LOGO.ANS && ' +
    'zip -q -y LEFT.ZIP LINK.ANS');
  sh('tar cJf LEFT.TXZ BARS.ANS LINK.ANS --transform="s,^KIT,../KIT," KIT.LIT');
  for (const name of ['PACK.ZIP', 'PACK.ARJ', 'PACK.7Z', 'PACK.TBZ', 'PACK.LZH', 'PACK.TGZ', 'LEFT.ZIP', 'LEFT.TXZ'])
    packs[name] = fs.readFileSync(path.join(folder, name));
});
after(() => fs.rmSync(folder, {recursive: true, force: true}));

// The desktop's screens of `ansiview PACK` for `script`, and its lines on
// standard error.
function desktop(name, script) {
  const headless = t.runHeadless('ansiview', script + 'key Esc\n', {[name]: packs[name]}, [name]);
  assert.equal(headless.status, 0, headless.stderr);
  return {...headless.shots, stderr: headless.stderr.split('\n').filter((line) => line)};
}

// Run in the page ahead of its scripts: a checksum of every picture the
// program presents, in window.presented.
function notePictures() {
  window.presented = [];
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(given) {
      module = given;
      const present = given.vantoPage.present;
      given.vantoPage.present = (rgba, width, height) => {
        let sum = 2166136261;
        for (let i = 0; i < rgba.length; i += 7) sum = Math.imul(sum ^ rgba[i], 16777619) >>> 0;
        window.presented.push(sum);
        return present(rgba, width, height);
      };
    },
  });
}

async function notices(page) {
  return page.$eval('#notice', (box) => [...box.children].map((line) => line.textContent));
}

describe('art packs in the page', () => {
  const script = 'shot menu\nclick 80 305\nshot listed\nkey Enter\nshot shown\nkey Enter\n';
  for (const {how, name, open} of [
    {how: 'the file picker', name: 'PACK.ZIP', open: async (page) => {
      await t.settled(page);
      await (await page.$('#art-files')).uploadFile(path.join(folder, 'PACK.ZIP'));
    }},
    {how: 'a drop on the page', name: 'PACK.ZIP', open: async (page) => {
      await t.settled(page);
      await t.drop(page, {'PACK.ZIP': packs['PACK.ZIP']});
    }},
    {how: '?pack=', name: 'PACK.ARJ'},
    {how: '?pack=', name: 'PACK.7Z'},
    {how: 'a drop on the page', name: 'PACK.LZH', open: async (page) => {
      await t.settled(page);
      await t.drop(page, {'PACK.LZH': packs['PACK.LZH']});
    }},
    {how: 'the file picker', name: 'PACK.TGZ', open: async (page) => {
      await t.settled(page);
      await (await page.$('#art-files')).uploadFile(path.join(folder, 'PACK.TGZ'));
    }},
    {how: '?pack=', name: 'PACK.TBZ'},
  ]) {
    test(`${name} by ${how}: the desktop's menu, listing and screen`, async () => {
      const reference = desktop(name, script);
      run.server.added['/' + name] = packs[name];
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview',
        open ? '' : `&pack=${name}`, {settle: false});
      if (open) await open(page);
      // Opened once the menu stands on the pack's listing.
      await page.waitForFunction(() => vanto.waiting() && !document.querySelector('#loading:not([hidden])'));
      const shots = await t.play(page, 'wait 300\n' + script);
      for (const shot of ['menu', 'listed', 'shown'])
        assert.equal(await t.comparePngs(page, shots[shot], reference[shot]), null, shot);
      assert.deepEqual(reference.stderr, []);
      assert.equal(await page.evaluate((n) => vanto.readFile(n), name), null, 'no pack in the art folder');
      assert.deepEqual(await notices(page), []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('with ?pack= the program starts once, in the pack: the sample menu is never shown', async () => {
    const plain = await t.openProgram(run.browser, run.server.url, 'ansiview', '', {before: notePictures});
    const sampleMenu = await plain.evaluate(() => window.presented.at(-1));
    await plain.close();
    run.server.added['/PACK.ARJ'] = packs['PACK.ARJ'];
    run.server.delays['PACK.ARJ'] = 1500;
    try {
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&pack=PACK.ARJ', {before: notePictures});
      const presented = await page.evaluate(() => window.presented);
      assert.ok(presented.length > 0);
      assert.ok(!presented.includes(sampleMenu), 'the sample menu was shown');
      assert.notEqual(presented.at(-1), sampleMenu);
      assert.deepEqual(await notices(page), []);
      await page.close();
    } finally {
      delete run.server.delays['PACK.ARJ'];
    }
  });

  test('the pack reader is fetched at the first pack, never by a page given none', async () => {
    run.server.asked.length = 0;
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    await t.drop(page, {'PLAIN.ANS': 'plain art, no pack'});
    await page.waitForFunction(() => vanto.readFile('PLAIN.ANS'));
    await t.settled(page);
    const reader = (asked) => asked.filter((name) => /^\/packs\./.test(name));
    assert.deepEqual(reader(run.server.asked), [], 'a page with no pack fetched the pack reader');
    assert.ok(run.server.asked.includes('/ansiview.wasm'));
    await t.drop(page, {'PACK.ZIP': packs['PACK.ZIP']});
    for (let waited = 0; waited < 10000 && reader(run.server.asked).length < 2; waited += 20)
      await new Promise((r) => setTimeout(r, 20));
    assert.deepEqual(reader(run.server.asked).sort(), ['/packs.js', '/packs.wasm']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const name of ['LEFT.ZIP', 'LEFT.TXZ']) {
    test(`the members left out of ${name} are named on the page as the desktop names them`, async () => {
      const {stderr} = desktop(name, 'shot menu\n');
      assert.equal(stderr.length, 2, stderr.join('\n'));
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
      await t.drop(page, {[name]: packs[name]});
      await page.waitForFunction(() => document.querySelector('#notice').children.length >= 2);
      await t.settled(page);
      assert.deepEqual(await notices(page), stderr);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  for (const {given, said} of [
    {given: 'PLAIN.ANS', said: /^PLAIN\.ANS \(\?pack=\) is no art pack the page knows: it is not opened\.$/},
    {given: 'GONE.ZIP', said: /^The art pack GONE\.ZIP could not be loaded \(404 Not Found\); the sample art is shown\.$/},
  ]) {
    test(`?pack=${given}, which is no pack there, is said, and the sample art shown`, async () => {
      run.server.added['/PLAIN.ANS'] = Buffer.from('plain art, no pack');
      const page = await t.openProgram(run.browser, run.server.url, 'ansiview', `&pack=${given}`);
      const lines = await notices(page);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], said);
      assert.equal(await page.evaluate(() => vanto.readFile('PLAIN.ANS')), null);
      const plain = await t.openProgram(run.browser, run.server.url, 'ansiview');
      assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()),
        await plain.evaluate(() => vanto.shot())), null, 'the sample menu');
      await plain.close();
      await page.close();
    });
  }

  test('what is no pack the page opens is said on the page, never put among the art', async () => {
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview', '&pack=http://example.invalid/X.ZIP');
    const menu = await page.evaluate(() => vanto.shot());
    await page.evaluate(() => vanto.addFiles([
      {name: 'FAKE.ZIP', bytes: new TextEncoder().encode('no archive at all')},
      {name: 'OLD.LZH', bytes: new Uint8Array([0x20, 0x00, 0x2d, 0x6c, 0x68, 0x35, 0x2d, 0, 0, 0, 0])},
      {name: 'NEW.ART', bytes: new Uint8Array([0x28, 0xb5, 0x2f, 0xfd, 0, 0, 0, 0])},
    ]));
    const said = await notices(page);
    assert.match(said[0], /pack must name a file of this site/);
    assert.match(said[1], /^ansiview: cannot open 'FAKE\.ZIP': not an archive/);
    assert.match(said[2], /^ansiview: cannot open 'OLD\.LZH': not an archive of a kind that can be read/);
    assert.match(said[3], /^ansiview: cannot open 'NEW\.ART': a zstd-compressed file, which the page cannot open/);
    assert.equal(await page.evaluate(() => vanto.readFile('NEW.ART')), null);
    assert.equal(await page.evaluate(() => vanto.readFile('FAKE.ZIP')), null);
    await t.settled(page);
    assert.equal(await t.comparePngs(page, await page.evaluate(() => vanto.shot()), menu), null, 'the menu stays');
    await page.close();
  });
});
