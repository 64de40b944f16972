// joinform's stored folder across tabs: whatever tab A and tab B of the same
// browser do in turn, the stored APPLY.TXT (what a fresh tab finds) and
// what each tab's download hands over is the newest application.
'use strict';

const assert = require('node:assert/strict');
const {describe, test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

const openTab = (context) => t.openProgram(run.browser, run.server.url, 'joinform', '', {context});

describe('joinform across tabs', () => {
  const first = t.runHeadless('joinform', t.application('Tovrek')).files['APPLY.TXT'];
  // B's application, typed after A's was stored: the one before becomes the backup.
  const second = t.runHeadless('joinform', t.application('Kestrel'), {'APPLY.TXT': first});
  const appliedA = {'APPLY.TXT': first};
  const appliedBoth = {'APPLY.TXT': second.files['APPLY.TXT'], 'APPLY.BAK': first};

  // Each step: [tab, what it does]; `expected` the folder every tab ends with.
  for (const {name, steps, expected} of [
    {name: 'B closes after A applied', steps: [['A', 'apply'], ['B', 'close'], ['A', 'reload']], expected: appliedA},
    {name: 'B reloads after A applied', steps: [['A', 'apply'], ['B', 'reload'], ['A', 'reload']], expected: appliedA},
    {name: 'A closes after it applied; B hands it over', steps: [['A', 'apply'], ['A', 'close']], expected: appliedA},
    {name: 'B applies after A applied', steps: [['A', 'apply'], ['B', 'apply Kestrel'], ['A', 'reload']],
      expected: appliedBoth},
  ]) {
    test(name, async () => {
      const context = await run.browser.createBrowserContext();
      const tabs = {A: await openTab(context), B: await openTab(context)};
      for (const [tab, step] of steps) {
        const page = tabs[tab];
        await page.bringToFront();  // a person acts in the tab in front
        if (step.startsWith('apply')) {
          await t.play(page, t.application(step.split(' ')[1]));
          await page.evaluate(() => vanto.stored());
        } else if (step === 'close') {
          await page.close();
          delete tabs[tab];
        } else if (step === 'reload') {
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
        for (const [file, bytes] of Object.entries(expected)) {
          const held = await t.pageFile(page, file);
          assert.ok(held && held.equals(bytes), `${tab}'s ${file}:\n${held && held.toString('latin1')}`);
        }
        const handed = await t.download(page, '#download');
        assert.equal(handed.name, 'APPLY.TXT');
        assert.ok(handed.bytes.equals(expected['APPLY.TXT']), `${tab}'s download`);
        assert.deepEqual(page.errors, [], tab);
      }
      await context.close();
    });
  }
});
