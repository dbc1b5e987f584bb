// One game per profile: a second tab of the game says the game is open in
// another and can take it over (the first then stops and says so); a tab whose
// files are older than the last ones written never writes them. The newest result
// is what stays.
import { test } from "node:test";
import assert from "node:assert/strict";
import { idle, openPage, quick, startSite, started, status, stored } from "./browser.mjs";
import { playAndSave, playScript } from "./play.mjs";

const message = (page) =>
  page.$eval("#message", (m) => (getComputedStyle(m).display === "none" ? "" : m.textContent));
const savedMoney = async (page) => {
  const bytes = await stored(page, "profile.store");
  const m = /int MONEY (\d+)/.exec(Buffer.from(bytes || []).toString("utf8"));
  return m ? Number(m[1]) : null;
};
async function open(site, url) {
  const page = await openPage(site.browser, url);
  await page.waitForFunction(() => (window.fuwarika && window.fuwarika.started()) ||
                                   getComputedStyle(document.getElementById("message")).display !== "none",
                             { timeout: 60000 });
  return page;
}
async function takeOver(page) {
  await page.bringToFront();
  await page.click("#message button");
  await started(page);
}

test("a second tab waits for the first; taking over stops the first, and every result stays",
     { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    const a = await open(site, url);
    await playScript(a, playAndSave({ first: true, taps: 30 }));
    await idle(a);
    const first = (await status(a)).store;

    // B opened fresh while A plays: it runs no game and writes nothing.
    const b = await open(site, url);
    assert.match(await message(b), /別のタブで開いています/);
    assert.equal(await b.evaluate(() => !!window.fuwarika && window.fuwarika.started()), false);
    await a.bringToFront();
    await playScript(a, playAndSave({ first: false, taps: 30 }));
    await idle(a);
    const second = (await status(a)).store;
    assert.ok(second.MONEY > first.MONEY, JSON.stringify([first, second]));
    assert.equal(await savedMoney(a), second.MONEY);

    // B takes over: A stops and says so; B starts from A's last save and plays on.
    await takeOver(b);
    await a.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none");
    assert.match(await message(a), /別のタブで開いたため/);
    await b.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(b)).store, second, "B reads what A saved last");
    await playScript(b, playAndSave({ first: false, taps: 30 }));
    await idle(b);
    const third = (await status(b)).store;
    assert.ok(third.MONEY > second.MONEY);

    // A takes it back (a reload that takes over) and starts from B's result.
    await takeOver(a);
    await a.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(a)).store, third, "the newest result is kept");
    assert.match(await message(b), /別のタブで開いたため/);
  } finally {
    await site.stop();
  }
});

test("a tab holding files older than the last written stops instead of writing them",
     { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    const page = await open(site, url);
    await playScript(page, playAndSave({ first: true, taps: 10 }));
    await idle(page);
    // Another writer (a page of the game in a browser without locks) saves a
    // profile of its own after this page's last write, as every writer does:
    // the next generation in place of the one it read.
    const theirs = "fuwarika-store 2\nint MONEY 123456\nend 1 0\n";
    await page.evaluate((text) => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => {
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        const store = tx.objectStore("FILE_DATA");
        store.getAllKeys().onsuccess = (e) => {
          const [, n] = e.target.result.find((k) => Array.isArray(k) && k[0] === "generation");
          store.delete(["generation", n]);
          store.add({ slot: 0 }, ["generation", n + 1]);
          store.put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) }, "/data/profile.store");
        };
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), theirs);
    await playScript(page, playAndSave({ first: false, taps: 10 }));
    await page.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none");
    assert.match(await message(page), /別のタブで新しいデータが保存された/);
    assert.equal(Buffer.from(await stored(page, "profile.store")).toString("utf8"), theirs, "their save is kept");
  } finally {
    await site.stop();
  }
});
