// An idle menu leaves the browser alone: the page's renderer spends under 3%
// of a core over 10 s while the program stands waiting for input.
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');
const t = require('./support');

const run = t.siteAndBrowser();

// CPU seconds of the browser's renderer processes so far.
async function rendererSeconds(session) {
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

for (const program of ['ansiview', 'joinform']) {
  // The renderer's CPU time comes from Chromium's own protocol.
  test(`${program}'s idle menu costs under 3% of a core`, {skip: t.firefox && 'Chromium only'}, async () => {
    const page = await t.openProgram(run.browser, run.server.url, program);
    const session = await run.browser.target().createCDPSession();
    const cpuBefore = await rendererSeconds(session);
    const start = Date.now();
    await new Promise((r) => setTimeout(r, 10000));
    const share = (await rendererSeconds(session) - cpuBefore) / ((Date.now() - start) / 1000);
    console.log(`${program}: idle menu ${(100 * share).toFixed(2)}% of a core`);
    assert.ok(share < 0.03, `${(100 * share).toFixed(2)}% of a core`);
    assert.ok(await page.evaluate(() => vanto.waiting()), 'still standing at its menu');
    await session.detach();
    await page.close();
  });
}
