// A site made by ansiview --site, in the browser: its index and a file's
// page as a visitor sees them (pictures there, keys, a phone's width),
// "View in the kit" opening the kit's page on that file, and the joinform
// page's "Send by e-mail" carrying the APPLY.TXT made.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe, test, after} = require('node:test');

// The site of a pack made here, made before the server starts: by the
// programs of the native build, with the page's files as this checkout
// built them (the build's bin/ beside a share/ of them).
const root = path.resolve(__dirname, '..', '..');
const bin = process.env.VANTO_BIN || path.join(root, 'build', 'bin');
const pageFiles = process.env.VANTO_SITE || path.join(root, 'build-web', 'site');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-site-'));
const pack = path.join(work, 'VANTO-96.ZIP');
childProcess.execFileSync('python3', [path.join(root, 'tests', 'site', 'make_test_pack.py'), pack], {stdio: 'ignore'});
fs.mkdirSync(path.join(work, 'kit', 'bin'), {recursive: true});
fs.mkdirSync(path.join(work, 'kit', 'share', 'vanto-kit'), {recursive: true});
fs.copyFileSync(path.join(bin, 'ansiview'), path.join(work, 'kit', 'bin', 'ansiview'));
fs.chmodSync(path.join(work, 'kit', 'bin', 'ansiview'), 0o755);
fs.symlinkSync(path.resolve(bin, '..', 'lib'), path.join(work, 'kit', 'lib'));
fs.symlinkSync(path.resolve(pageFiles), path.join(work, 'kit', 'share', 'vanto-kit', 'web'));
const address = 'hq+join@vanto.example';
childProcess.execFileSync(path.join(work, 'kit', 'bin', 'ansiview'),
  ['--site', path.join(work, 'site'), '--apply-to', address, pack], {stdio: 'ignore'});
process.env.VANTO_SITE = path.join(work, 'site');
const t = require('./support');
after(() => fs.rmSync(work, {recursive: true, force: true}));

const run = t.siteAndBrowser();
const index = JSON.parse(fs.readFileSync(path.join(work, 'site', 'index.json'), 'utf8'));
const logo = index.files.find((file) => file.name === 'LOGO.ANS');

async function open(address_, viewport = {width: 1100, height: 900}, options = {}) {
  const page = await run.browser.newPage();
  if (!t.firefox || !options.isMobile) await page.setViewport({...viewport, ...options});
  else await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  await page.goto(run.server.url + address_, {waitUntil: 'load'});
  return page;
}

// The pictures of the page in view that have not loaded.
function unloadedInView(page) {
  return page.evaluate(() => Array.from(document.images)
    .filter((image) => image.getBoundingClientRect().top < innerHeight && image.getBoundingClientRect().bottom > 0)
    .filter((image) => !image.complete || !image.naturalWidth).map((image) => image.getAttribute('src')));
}

describe('a site made by ansiview --site', () => {
  test('the index: the cover, a grid of every file linking to its page, its pictures loaded', async () => {
    const page = await open('index.html');
    const grid = await page.$$eval('.grid li', (items) => items.map((item) => ({
      text: item.textContent, link: item.querySelector('a') && item.querySelector('a').getAttribute('href'),
    })));
    assert.equal(grid.length, index.files.length);
    for (const file of index.files) {
      const item = grid.find((entry) => entry.text.includes(file.dos_name));
      assert.ok(item, file.dos_name);
      assert.equal(item.link, file.page ? encodeURI(file.page).replace(/'/g, '%27') : null);
    }
    assert.deepEqual(await unloadedInView(page), []);
    const cover = await page.$eval('img[src="cover.png"]', (image) => [image.naturalWidth >= 720, image.alt]);
    assert.deepEqual(cover, [true, 'FILE_ID.DIZ of VANTO-96.ZIP']);
    assert.equal(await page.$('script'), null, 'no script in the gallery');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a file page: its whole picture drawn at once, the record, the keys reach every link', async () => {
    const started = Date.now();
    const page = await open(logo.page);
    await page.waitForFunction(() => document.images[0].complete && document.images[0].naturalWidth > 0);
    const drawn = Date.now() - started;
    console.log(`# the file page's picture drawn ${drawn} ms after the navigation began`);
    const picture = await page.$eval('figure.art img', (image) => ({
      width: image.getBoundingClientRect().width, naturalWidth: image.naturalWidth, alt: image.alt, dpr: devicePixelRatio,
    }));
    assert.equal(picture.width, 720);
    assert.equal(picture.naturalWidth, picture.dpr >= 2 ? 1440 : 720);
    // Tab goes through the skip link and then every link of the page, in order.
    const links = await page.$$eval('a', (all) => all.map((a) => a.textContent));
    const reached = [];
    for (let i = 0; i < links.length; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.textContent));
    }
    assert.deepEqual(reached, links);
    assert.ok(links.some((text) => text === 'View in the kit'));
    await page.close();
  });

  test('the index\'s "View in the kit" opens the kit\'s page on the pack: its menu that of ansiview PACK', async () => {
    const page = await open('index.html');
    await Promise.all([page.waitForNavigation(), page.click('nav a[href^="kit/?pack="]')]);
    await t.settled(page, 60000);
    const shot = await page.evaluate(() => vanto.shot());
    const headless = t.runHeadless('ansiview', 'shot menu\nkey Esc\n', {'VANTO-96.ZIP': fs.readFileSync(pack)},
      ['VANTO-96.ZIP']);
    assert.equal(headless.status, 0, headless.stderr);
    assert.equal(await t.comparePngs(page, shot, headless.shots.menu), null);
    await page.close();
  });

  test('"View in the kit" opens the kit on the file: its screen that of --export', async () => {
    const page = await open(logo.page);
    await Promise.all([page.waitForNavigation(), page.click('a[href*="kit/"]')]);
    await t.settled(page, 60000);
    const shot = await page.evaluate(() => vanto.shot());
    const exported = path.join(work, 'logo.png');
    childProcess.execFileSync(path.join(bin, 'ansiview'), ['--export', exported, `${pack}:LOGO.ANS`]);
    const expected = 'data:image/png;base64,' + fs.readFileSync(exported).toString('base64');
    assert.equal(await t.comparePngs(page, shot, expected), null);
    await page.close();
  });

  test('on a 390-pixel phone nothing is wider than the screen', async () => {
    for (const address_ of ['index.html', logo.page]) {
      const page = await open(address_, {width: 390, height: 844}, {isMobile: true, hasTouch: true, deviceScaleFactor: 2});
      const widths = await page.evaluate(() => [document.documentElement.scrollWidth,
        Math.max(...Array.from(document.images).map((image) => image.getBoundingClientRect().right))]);
      assert.ok(widths[0] <= 390 && widths[1] <= 390, `${address_}: ${widths}`);
      await page.close();
    }
  });

  test('joinform\'s page sends the APPLY.TXT made by e-mail, to the site\'s address', async () => {
    const script = t.application();
    const expected = t.runHeadless('joinform', script).files['APPLY.TXT'];
    const context = await run.browser.createBrowserContext();
    const page = await t.openProgram(run.browser, run.server.url + 'kit/', 'joinform', '', {context});
    assert.equal(await page.$eval('#send-by-mail', (link) => link.hidden), false);
    await t.play(page, script);
    await page.focus('#send-by-mail');
    await page.waitForFunction(() => /&body=./.test(document.getElementById('send-by-mail').href));
    const href = await page.$eval('#send-by-mail', (link) => link.href);
    const mail = new URL(href);
    assert.equal(mail.protocol, 'mailto:');
    assert.equal(decodeURIComponent(mail.pathname), address);
    const body = decodeURIComponent(/[?&]body=([^&]*)/.exec(mail.search)[1]);
    assert.equal(body, expected.toString('latin1'));
    await context.close();
  });
});
