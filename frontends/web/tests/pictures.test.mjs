// The page downloads only the pictures its screen uses: a 1x screen never asks
// for the 2x package and the offline cache does not keep it; a phone's screen (390
// x 844 CSS pixels at 3, drawn by WebGL at its own pixels) starts on the 1x
// pictures, takes the 2x ones up from the scene after they arrive (fetched once a
// first visit has reached the menu), and keeps them for the next visit, offline too.
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, quick, startSite, started, status, stepUntil, waitForLine } from "./browser.mjs";
import { playScript } from "./play.mjs";

const twoX = /^\/fuwarika-2x\./;
const cachedNames = (page) =>
  page.evaluate(async () => (await (await caches.open("fuwarika-files")).keys()).map((r) => new URL(r.url).pathname));

test("a 1x screen never fetches the 2x pictures", async () => {
  const site = await startSite({ counting: true });
  try {
    const page = await openPage(site.browser, site.url);
    await waitForLine(page, /scene MainMenuScene/);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    assert.equal((await status(page)).pictures, 1);
    assert.deepEqual(site.answers.filter((a) => twoX.test(a.path)), []);
    assert.ok(!(await cachedNames(page)).some((p) => twoX.test(p)), "the worker keeps no 2x pictures");
  } finally {
    await site.stop();
  }
});

test("a phone's screen takes the 2x pictures up between scenes and keeps them", { skip: quick && "quick" }, async () => {
  const site = await startSite({ counting: true });
  try {
    const page = await openPage(site.browser, site.url + "?seed=3&clock=manual",
                                { width: 390, height: 844, scale: 3, touch: true });
    await started(page);
    assert.equal((await status(page)).renderer, "gl");
    // A first visit reaches the menu on the 1x pictures, as fast as a 1x screen.
    await stepUntil(page, "MainMenuScene");
    assert.equal((await status(page)).pictures, 1, "the game starts on the 1x pictures");
    assert.ok(!page.lines.some((l) => /2x pictures arrived/.test(l)), "fetched once the menu is up");
    await waitForLine(page, /2x pictures arrived/);
    await page.evaluate(() => window.fuwarika.step(1));
    assert.equal((await status(page)).pictures, 1, "not within the menu's scene");
    await playScript(page, "tap 170 372\nuntil HelpScene");  // Start, then its first-time help
    assert.equal((await status(page)).pictures, 2);
    assert.ok(!page.lines.some((l) => /\[error\]/.test(l)), page.lines.join("\n"));

    // The next visit has them from the worker: fetched once in all, there even offline.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    page.lines.length = 0;
    await page.reload();
    await waitForLine(page, /2x pictures arrived/);
    assert.ok((await cachedNames(page)).some((p) => p === "/fuwarika-2x.data"), "the worker keeps what was used");
    const fetched = site.answers.filter((a) => a.status === 200 && a.path === "/fuwarika-2x.data");
    assert.equal(fetched.length, 1, JSON.stringify(site.answers));

    await site.closeServer();
    await page.setOfflineMode(true);
    page.lines.length = 0;
    await page.reload();
    await waitForLine(page, /2x pictures arrived/);
  } finally {
    await site.stop();
  }
});
