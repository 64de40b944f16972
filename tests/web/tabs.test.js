// joinform's stored folder across tabs: whatever tabs A and B of the same
// browser do in turn, every tab, a fresh tab (what is stored) and each tab's
// downloads end with the APPLY.TXT and APPLY.BAK that the headless program
// leaves in one folder given the same applications, one after another in
// the order they were finished (an abandoned one where it was left).
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

const openTab = (context) => t.openProgram(run.browser, run.server.url, 'joinform', '', {context});

// The folder the headless program leaves after `runs`, each 'whole NAME'
// or 'start NAME' (the general page only), one after another.
function headless(runs) {
  let files = {};
  for (const step of runs) {
    const [part, handle] = step.split(' ');
    const {start, rest} = t.applicationParts(handle);
    files = t.runHeadless('joinform', part === 'whole' ? start + rest : start, files).files;
  }
  return files;
}

describe('joinform across tabs', () => {
  // Each step: [tab, what it does]: 'start NAME' fills in the general page
  // of an application, 'rest' the pages after it, 'whole NAME' all of it;
  // 'close', 'reload'. `as` the headless runs that leave the same folder.
  for (const {name, steps, as} of [
    {name: 'B closes after A applied', steps: [['A', 'whole Tovrek'], ['B', 'close'], ['A', 'reload']],
      as: ['whole Tovrek']},
    {name: 'A closes after it applied; B hands it over', steps: [['A', 'whole Tovrek'], ['A', 'close']],
      as: ['whole Tovrek']},
    {name: 'B applies after A applied, then closes, then A', steps: [['A', 'whole Tovrek'], ['B', 'whole Kestrel'],
      ['B', 'close'], ['A', 'close']], as: ['whole Tovrek', 'whole Kestrel']},
    {name: 'both applied, A closes first, then B', steps: [['A', 'whole Tovrek'], ['B', 'whole Kestrel'],
      ['A', 'close'], ['B', 'close']], as: ['whole Tovrek', 'whole Kestrel']},
    {name: 'B applies while A is in its application', steps: [['A', 'start Tovrek'], ['B', 'whole Kestrel'],
      ['A', 'rest']], as: ['whole Kestrel', 'whole Tovrek']},
    {name: 'both begin, A finishes first', steps: [['A', 'start Tovrek'], ['B', 'start Kestrel'], ['A', 'rest'],
      ['B', 'rest']], as: ['whole Tovrek', 'whole Kestrel']},
    {name: 'B abandons an application after A finished one', steps: [['A', 'whole Tovrek'], ['B', 'start Kestrel'],
      ['B', 'close']], as: ['whole Tovrek', 'start Kestrel']},
    {name: 'A reloads in its application and applies again; B reloads meanwhile', steps: [['A', 'start Tovrek'],
      ['B', 'reload'], ['A', 'reload'], ['A', 'whole Tovrek']], as: ['start Tovrek', 'whole Tovrek']},
  ]) {
    test(name, async () => {
      const expected = headless(as);
      assert.ok(expected['APPLY.TXT'], 'the headless runs wrote an application');
      const context = await run.browser.createBrowserContext();
      const tabs = {A: await openTab(context), B: await openTab(context)};
      for (const [tab, step] of steps) {
        const page = tabs[tab];
        await page.bringToFront();  // a person acts in the tab in front
        const [what, handle] = step.split(' ');
        if (what === 'start' || what === 'rest' || what === 'whole') {
          const {start, rest} = t.applicationParts(handle || 'Tovrek');
          await t.play(page, what === 'start' ? start : what === 'rest' ? rest : start + rest);
          await page.evaluate(() => vanto.stored());
        } else if (what === 'close') {
          await page.close();
          delete tabs[tab];
        } else if (what === 'reload') {
          await page.reload();
          await t.settled(page);
        }
      }
      tabs.C = await openTab(context);  // a fresh tab sees what is stored
      for (const [tab, page] of Object.entries(tabs)) {
        await page.bringToFront();
        await page.waitForFunction((bytes) => {
          const file = vanto.readFile('APPLY.TXT');
          return file && file.length === bytes;
        }, {timeout: 5000, polling: 50}, expected['APPLY.TXT'].length).catch(() => {});
        for (const file of ['APPLY.TXT', 'APPLY.BAK']) {
          const held = await t.pageFile(page, file);
          if (!expected[file]) {
            assert.equal(held, null, `${tab} has no ${file}`);
            continue;
          }
          assert.ok(held && held.equals(expected[file]), `${tab}'s ${file}:\n${held && held.toString('latin1')}`);
          const handed = await t.download(page, file === 'APPLY.TXT' ? '#download' : '#download-previous');
          assert.equal(handed.name, file);
          assert.ok(handed.bytes.equals(expected[file]), `${tab}'s downloaded ${file}`);
        }
        assert.deepEqual(page.errors, [], tab);
      }
      await context.close();
    });
  }
});
