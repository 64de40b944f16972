// The line under the picture: the file shown and its SAUCE record, as text
// in a live region, whatever the record's title holds.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// An art file ending in a SAUCE record, its text fields padded as writers pad them.
function artWithRecord(title, author, group, date) {
  const field = (text, size, pad = ' ') => Buffer.from(text.padEnd(size, pad).slice(0, size), 'latin1');
  const numbers = Buffer.alloc(16);
  numbers.writeUInt8(1, 4);      // character data
  numbers.writeUInt8(1, 5);      // ANSi
  numbers.writeUInt16LE(80, 6);  // width
  numbers.writeUInt16LE(25, 8);  // lines
  return Buffer.concat([
    Buffer.from('\x1b[2J\x1b[1;33mMorning\x1b[0m\r\n\x1a', 'latin1'),
    Buffer.from('SAUCE00', 'latin1'), field(title, 35), field(author, 20), field(group, 20, '\0'), field(date, 8),
    numbers, field('IBM VGA', 22, '\0'),
  ]);
}

describe('the line under the picture', () => {
  test('names the file shown and its record, as text, and the folder again at the menu', async () => {
    const title = '<script>hacked=1</script>';
    const art = artWithRecord(title, 'artist', 'group', '19960102');
    const page = await t.openProgram(run.browser, run.server.url, 'ansiview');
    const line = () => page.$eval('#shown', (p) => ({
      text: p.textContent, elements: p.children.length, live: p.getAttribute('aria-live'),
    }));
    await page.evaluate((bytes) => vanto.addFiles([{name: 'ADDED.ANS', bytes: new Uint8Array(bytes)}]), [...art]);
    // "View Ansis" lists the folder again: the added file comes first.
    await t.play(page, 'click 80 305\nkey Enter\n');
    const wanted = `ADDED.ANS — "${title}" by artist / group, 1996`;
    await page.waitForFunction((text) => document.getElementById('shown').textContent === text, {timeout: 10000}, wanted);
    assert.deepEqual(await line(), {text: wanted, elements: 0, live: 'polite'});
    assert.equal(await page.evaluate(() => typeof window.hacked), 'undefined', 'the title ran as a script');
    await t.play(page, 'key Enter\n');  // back to the menu
    await page.waitForFunction(() => document.getElementById('shown').textContent === 'art', {timeout: 10000});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
