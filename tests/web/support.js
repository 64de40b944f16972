// What the page's tests share: the site served on 127.0.0.1, Debian's
// chromium (or firefox-esr, with VANTO_BROWSER=firefox) driven by
// puppeteer-core, the headless programs of the native
// build for the screens and files to compare with, and a driver that types
// and clicks in the page as the headless input script would.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {after, before} = require('node:test');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.VANTO_SITE || path.join(root, 'build-web', 'site');
const bin = process.env.VANTO_BIN || path.join(root, 'build', 'bin');
const art = process.env.VANTO_ART || path.join(root, 'art');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};

// A static server of the site on 127.0.0.1, on a free port. Tests may add
// names to `missing` (answered 404), `delays` (name: ms before the answer)
// and `added` (a path such as '/PACK.ZIP': bytes served as a file of the
// site); `notFound` collects what was asked for and not there, `asked`
// every path asked for.
async function serveSite() {
  const missing = new Set();
  const delays = {};
  const added = {};
  const notFound = [];
  const asked = [];
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    asked.push(name);
    if (delays[path.basename(name)]) await new Promise((r) => setTimeout(r, delays[path.basename(name)]));
    if (added[name]) {
      response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream',
        'Content-Length': added[name].length});
      response.end(added[name]);
      return;
    }
    // A folder is its index.html, as every static server has it.
    const file = path.join(site, path.normalize(name), name.endsWith('/') ? 'index.html' : '');
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory() ||
      missing.has(path.basename(file))) {
      notFound.push(name);
      response.writeHead(404, 'Not Found');
      response.end();
      return;
    }
    // The build's precompressed copies, as a server set up as the README
    // says sends them.
    const accepted = String(request.headers['accept-encoding'] || '');
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding'};
    let sent = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp(`\\b${encoding}\\b`).test(accepted) && fs.existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        sent = file + suffix;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(sent).size;
    response.writeHead(200, headers);
    fs.createReadStream(sent).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, missing, delays, added, notFound, asked, close: () => new Promise((r) => {
    server.closeAllConnections();
    server.close(r);
  })};
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return childProcess.execSync('command -v chromium', {shell: '/bin/sh'}).toString().trim();
}

// Which browser the tests run in: chromium unless VANTO_BROWSER=firefox.
const firefox = process.env.VANTO_BROWSER === 'firefox';

async function launchBrowser() {
  if (firefox) {
    // Firefox keeps its profile under a writable home.
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-firefox-'));
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true,
      env: {...process.env, HOME: home},
      extraPrefsFirefox: {'dom.min_background_timeout_value': 4, 'dom.timeout.enable_budget_timer_throttling': false},
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      fs.rmSync(home, {recursive: true, force: true});
    };
    return browser;
  }
  const args = ['--disable-gpu', '--no-first-run', '--mute-audio', '--window-size=1100,900',
    // A container's small /dev/shm must not crash the renderer.
    '--disable-dev-shm-usage',
    // A page that is not in front must not be slowed down.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, args});
}

// The site served and a browser started before the tests of a file, both
// ended after them: `server` and `browser` are set once the tests begin.
function siteAndBrowser() {
  const run = {server: null, browser: null};
  before(async () => {
    run.server = await serveSite();
    run.browser = await launchBrowser();
  });
  after(async () => {
    await run.browser.close();
    await run.server.close();
  });
  return run;
}

// The page of `program` (extra query parameters in `query`), once its
// program stands waiting for input. Options: `context`, a browser context
// to open it in (the default one otherwise); `viewport`; `before`, a
// function run in the page ahead of its own scripts; `settle: false` not to
// wait for the program. The page's errors are collected in `page.errors`,
// its console's lines in `page.console`.
async function openProgram(browser, base, program, query = '',
  {context = null, viewport = {width: 1100, height: 900}, before = null, settle = true} = {}) {
  const page = await (context || browser).newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.console = [];
  page.on('pageerror', (error) => page.errors.push(error));
  page.on('console', (message) => page.console.push(`${message.type()}: ${message.text()}`));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(`${base}?program=${program}${query}`);
  if (settle) await settled(page);
  return page;
}

// Until the program stands waiting for input, seen twice in a row: a
// program that stands for a moment between reading an input and acting on
// it has acted by then.
async function settled(page, timeout = 20000) {
  const end = Date.now() + timeout;
  let seen = 0;
  while (seen < 2) {
    if (Date.now() > end) throw new Error('the program never stood waiting for input');
    seen = (await page.evaluate(() => window.vanto && window.vanto.waiting())) ? seen + 1 : 0;
    await new Promise((r) => setTimeout(r, 10));
  }
}

// The canvas position of a dot of the 640x480 picture.
async function canvasPoint(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  return {x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480};
}

// Puppeteer's names of the script's keys (Space by its character, the name
// both of puppeteer's drivers know).
const keyNames = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Space: ' ', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', Delete: 'Delete',
};

// Carries out input-script lines in the page, each once the program stands
// waiting, as the headless host carries out a script; `shot NAME` collects
// the page's shot under NAME. Returns the shots. The keys of one `key` line
// are pressed one after another: the program may have taken the first
// before the next arrives, or find them in its buffer together, as the
// headless host always gives them. Where keys typed ahead are dropped
// (ansiview's menu after an arrow), a script gives one key a line.
async function play(page, script) {
  const shots = {};
  await page.focus('#screen');
  for (const line of script.split('\n')) {
    const [command, ...rest] = line.trim().split(' ');
    if (!command || command.startsWith('#')) continue;
    await settled(page);
    const text = line.trim().slice(command.length + 1);
    if (command === 'key') {
      for (const key of rest) {
        if (keyNames[key]) await page.keyboard.press(keyNames[key]);
        else if (/^F([1-9]|10)$/.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
    } else if (command === 'type') {
      await page.keyboard.type(text);
    } else if (command === 'click') {
      const point = await canvasPoint(page, Number(rest[0]), Number(rest[1]));
      await page.mouse.click(point.x, point.y);
    } else if (command === 'mouse') {
      const point = await canvasPoint(page, Number(rest[0]), Number(rest[1]));
      await page.mouse.move(point.x, point.y);
    } else if (command === 'wait') {
      await new Promise((r) => setTimeout(r, Number(rest[0])));
    } else if (command === 'shot') {
      shots[rest[0]] = await page.evaluate(() => vanto.shot());
    } else {
      throw new Error('no such command in the page: ' + line);
    }
  }
  await settled(page);
  return shots;
}

// Runs a program headless in a fresh folder holding `files` (name: bytes,
// or null for a folder) with `script` and the command line's `args`; every
// `shot NAME` becomes a PNG data URL under NAME, and `files` the folder's
// files afterwards.
function runHeadless(program, script, files = {}, args = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vanto-web-'));
  try {
    for (const [name, bytes] of Object.entries(files)) {
      if (bytes === null) fs.mkdirSync(path.join(folder, name));
      else fs.writeFileSync(path.join(folder, name), bytes);
    }
    const shotNames = [];
    const lines = script.split('\n').map((line) => {
      const match = /^shot (\S+)$/.exec(line.trim());
      if (!match) return line;
      shotNames.push(match[1]);
      return `shot ${path.join(folder, match[1] + '.png')}`;
    });
    fs.writeFileSync(path.join(folder, 'script.txt'), lines.join('\n') + '\n');
    const run = childProcess.spawnSync(path.join(bin, program), args, {
      cwd: folder, timeout: 60000,
      env: {...process.env, VANTO_HOST: 'headless', VANTO_SCRIPT: path.join(folder, 'script.txt')},
    });
    const shots = {};
    for (const name of shotNames) {
      const file = path.join(folder, name + '.png');
      shots[name] = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
      fs.unlinkSync(file);
    }
    fs.unlinkSync(path.join(folder, 'script.txt'));
    const after = {};
    for (const name of fs.readdirSync(folder))
      if (fs.statSync(path.join(folder, name)).isFile()) after[name] = fs.readFileSync(path.join(folder, name));
    return {status: run.status, stderr: String(run.stderr), shots, files: after};
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// The sample art as headless ansiview finds it in its folder.
function sampleArt() {
  const files = {};
  for (const name of fs.readdirSync(art)) files[name] = fs.readFileSync(path.join(art, name));
  return files;
}

// Decodes two PNG data URLs in the page and compares their dots: null when
// equal, else what differs. With `scale` (and `inset`), `a` is a screenshot
// in device pixels that shows, from `inset` on, each dot of `b` as a
// scale x scale square of its colour.
async function comparePngs(page, a, b, {scale = 1, inset = null} = {}) {
  return page.evaluate(async (first, second, k, from) => {
    async function dots(url) {
      const image = await createImageBitmap(await (await fetch(url)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const {data} = context.getImageData(0, 0, image.width, image.height);
      return {width: image.width, height: image.height, data};
    }
    const [x, y] = [await dots(first), await dots(second)];
    const at = from || {x: 0, y: 0};
    const fits = from ? x.width >= at.x + y.width * k && x.height >= at.y + y.height * k
      : x.width === y.width * k && x.height === y.height * k;
    if (!fits) return `${x.width}x${x.height} against ${y.width}x${y.height}` + (k === 1 ? '' : ` at ${k}`);
    let differing = 0, firstAt = null;
    for (let row = 0; row < y.height * k; ++row)
      for (let column = 0; column < y.width * k; ++column) {
        const i = ((row + at.y) * x.width + column + at.x) * 4;
        const j = (Math.floor(row / k) * y.width + Math.floor(column / k)) * 4;
        for (let c = 0; c < 4; ++c)
          if (x.data[i + c] !== y.data[j + c]) {
            if (!firstAt) firstAt = [column, row];
            ++differing;
          }
      }
    if (!differing) return null;
    return `${differing} components differ, the first at (${firstAt[0]}, ${firstAt[1]})`;
  }, a, b, scale, inset);
}

// An application for the artist position: the answers typed into each field
// of the general page (14 fields), the artist page (7) and the paragraph
// page (10 lines), each page ended on CONTINUE (where the engine polls the
// mouse between reading the key and acting on it: two empty waits let it
// act), then DONE on the closing screen. `handle` is the first answer.
// applicationParts gives it in two: `start`, from the menu to the general
// page written, and `rest`, the pages after it and DONE.
function applicationParts(handle = 'Tovrek') {
  const page = (answers) =>
    answers.map((answer) => (answer ? `type ${answer}\n` : '') + 'key Enter\n').join('') +
    'key Enter\nwait 0\nwait 0\n';
  const general = [handle, 'Real Name', '19', '555-0100', 'Street 1', 'Town/State', 'Country', '4', 'Board One',
    'Board Two', 'Board Three', 'VaNtO HQ', '', 'ANSI Land'];
  const artist = ['ANSI and VGA', 'Since 1992', 'TheDraw', 'None', '4', 'A day', '8'];
  const paragraph = ['I draw ANSI since 1992.', 'Lines with odd characters: <>&"\'{}', '', '~ ^ | \\ `', '', '', '',
    '', '', 'The end'];
  return {start: 'key Space\n' + 'key Down\n'.repeat(6) + 'key Enter\n' + page(general),
    rest: page(artist) + page(paragraph) + 'key Enter\n'};
}
function application(handle = 'Tovrek') {
  const {start, rest} = applicationParts(handle);
  return start + rest;
}

// Clicks `selector` (or calls `activate`, a function) and returns what the
// page hands over as a download: {name, bytes (a Buffer)}. The page's links are caught before the browser
// saves anything, the same in every browser.
async function download(page, activate) {
  await page.evaluate(() => {
    window.vantoDownloads = [];
    if (window.vantoDownloadsCaught) return;
    window.vantoDownloadsCaught = true;
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      const name = this.download;
      window.vantoDownloads.push(fetch(this.href).then((r) => r.arrayBuffer())
        .then((bytes) => ({name, bytes: Array.from(new Uint8Array(bytes))})));
    };
  });
  if (typeof activate === 'function') await activate();
  else await page.click(activate);
  await page.waitForFunction(() => window.vantoDownloads.length > 0, {timeout: 10000, polling: 50});
  const {name, bytes} = await page.evaluate(() => window.vantoDownloads[0]);
  return {name, bytes: Buffer.from(bytes)};
}

// The bytes of a file in the page's PC folder, or null.
async function pageFile(page, name) {
  const bytes = await page.evaluate((n) => {
    const file = vanto.readFile(n);
    return file ? Array.from(file) : null;
  }, name);
  return bytes && Buffer.from(bytes);
}

// A drop on the page of `files` (name: text or bytes), as a person's drop.
function drop(page, files) {
  const given = Object.entries(files).map(([name, content]) =>
    [name, typeof content === 'string' ? content : [...content]]);
  return page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const [name, content] of list)
      transfer.items.add(new File([typeof content === 'string' ? content : new Uint8Array(content)], name));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
  }, given);
}

// `size` bytes of drawn art, a colour for every character (no long plain
// runs), given to the page's PC as AAAA.ANS, which its folder lists first.
function addDrawnArt(page, size) {
  return page.evaluate((size) => {
    let line = '';
    for (let i = 0; i < 79; ++i) line += `\x1b[${i % 2};3${i % 8};4${(i >> 3) % 8}m` + '\xdb\xb2\xb1\xb0'[i % 4];
    line += '\r\n';
    const bytes = new Uint8Array(size);
    for (let i = 0; i < line.length && i < size; ++i) bytes[i] = line.charCodeAt(i);
    for (let filled = line.length; filled < size; filled *= 2) bytes.copyWithin(filled, 0, filled);
    return vanto.addFiles([{name: 'AAAA.ANS', bytes}]);
  }, size);
}

module.exports = {
  firefox, application, applicationParts, download, pageFile,
  art, bin, site, serveSite, launchBrowser, siteAndBrowser, openProgram, settled, canvasPoint, play, runHeadless, sampleArt,
  comparePngs, drop, addDrawnArt,
};
