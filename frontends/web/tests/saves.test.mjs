// The profile lives in IndexedDB: it comes back after a reload; a page closed in
// the middle of writing a save comes back with the save before; a damaged
// profile is set aside, reported, kept, and the game starts with the defaults.
import { test } from "node:test";
import assert from "node:assert/strict";
import { idle, openPage, quick, startSite, started, status, stored, waitForLine } from "./browser.mjs";
import { playScript } from "./play.mjs";

// Start (the first time through its help), a play with some taps, the result
// (its help the first time), back to the menu: the result's save.
// The first time, the options window turns the music off on the way.
function playAndSave({ first, taps }) {
  const s = ["until MainMenuScene"];
  if (first) s.push("tap 256 472.8", "wait 30", "tap 512 600", "wait 10", "tap 320 315", "wait 30");
  s.push("tap 170 372");
  if (first) s.push("until HelpScene", "tap 320 480");
  s.push("until GameScene", "wait 190");
  for (let i = 0; i < taps; ++i) s.push("tap 330 300", "wait 3");
  if (first) s.push("until HelpScene", "tap 320 480");
  s.push("until ResultScene", "wait 130", "tap 320 480", "wait 40", "tap 544 96", "until MainMenuScene", "wait 10");
  return s.join("\n") + "\n";
}

test("saves survive a reload, and a page closed mid-save keeps the save before", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    let page = await openPage(site.browser, url);
    await started(page);
    await playScript(page, playAndSave({ first: true, taps: 40 }));
    const first = (await status(page)).store;
    assert.ok(first.MONEY > 1000 && first.HELP_0 === true && first.OPT_BGM === false, JSON.stringify(first));
    await idle(page);

    await page.reload();
    await started(page);
    await page.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(page)).store, first, "the reloaded page reads the saved profile");

    // The second save is cut off: the page freezes inside IndexedDB's write and its
    // process is ended from outside (as a closed tab or a dead phone), so the
    // transaction never commits.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        if (args[1] === "/data/profile.store") {
          console.log("fuwarika-test: writing " + args[1]);
          for (;;) {}  // eslint-disable-line no-constant-condition
        }
        return request;
      };
    });
    const script = playAndSave({ first: false, taps: 40 });
    playScript(page, script).catch(() => {});
    const cdp = await page.createCDPSession();
    await waitForLine(page, /fuwarika-test: writing \/data\/profile\.store/, 120000);
    const gone = new Promise((resolve) => page.once("error", resolve));
    cdp.send("Page.crash").catch(() => {});  // answered by no one: the page is gone
    await gone;
    await page.close({ runBeforeUnload: false }).catch(() => {});

    page = await openPage(site.browser, url);
    await started(page);
    await page.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(page)).store, first, "the save before the cut-off one");
    assert.ok(!page.lines.some((l) => /damaged|corrupt/i.test(l)), page.lines.join("\n"));
  } finally {
    await site.stop();
  }
});

test("a damaged profile in IndexedDB: the game starts, says so, keeps the bytes", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    let page = await openPage(site.browser, site.url);
    await waitForLine(page, /scene MainMenuScene/);
    await idle(page);
    const damaged = Array.from(new TextEncoder().encode("fuwarika-store 2\nLEVEL i 9\u0000\u0001 not a store\n"));
    await page.evaluate((bytes) => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => {
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) },
                                        "/data/profile.store");
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      };
    }), damaged);
    page.lines.length = 0;
    await page.reload();
    await waitForLine(page, /scene MainMenuScene/);
    const report = page.lines.find((l) => /profile\.store/.test(l) && /corrupt|damaged|kept aside|set aside/i.test(l));
    assert.ok(report, "the damage is reported:\n" + page.lines.join("\n"));
    assert.equal((await status(page)).store.MONEY ?? 1000, 1000);
    await idle(page);
    assert.deepEqual(await stored(page, "profile.store.corrupt-0"), damaged, "the damaged bytes are kept");
  } finally {
    await site.stop();
  }
});
