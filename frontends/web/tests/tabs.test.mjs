// One game per profile: a second tab of the game says the game is open in
// another and can take it over (the first then stops and says so); a tab whose
// files are older than the last ones written never writes them. The newest result
// is what stays. The same holds in a browser without Web Locks.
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
async function open(site, url, init = null) {
  const page = await openPage(site.browser, url, { init });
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
const stoppedBy = async (page, pattern) => {
  await page.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none");
  assert.match(await message(page), pattern);
};
// A browser without Web Locks; its pages' channels are kept, so that a test can
// make one deaf to the others.
function noLocks() {
  delete Navigator.prototype.locks;
  const Channel = window.BroadcastChannel;
  window.channels = [];
  window.BroadcastChannel = class extends Channel {
    constructor(name) {
      super(name);
      window.channels.push(this);
    }
  };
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

test("without Web Locks a second tab waits, takes over, and every result stays", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    const a = await open(site, url, noLocks);
    assert.equal(await a.evaluate(() => "locks" in navigator), false);
    await playScript(a, playAndSave({ first: true, taps: 20 }));
    await idle(a);
    const first = (await status(a)).store;

    const b = await open(site, url, noLocks);
    assert.match(await message(b), /別のタブで開いています/);
    assert.equal(await b.evaluate(() => !!window.fuwarika && window.fuwarika.started()), false);

    // B takes over from A's last save; A stops and says so.
    await takeOver(b);
    await stoppedBy(a, /別のタブで開いたため/);
    await b.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(b)).store, first, "B reads what A saved last");
    await playScript(b, playAndSave({ first: false, taps: 20 }));
    await idle(b);
    const second = (await status(b)).store;
    assert.ok(second.MONEY > first.MONEY);
    assert.equal(await savedMoney(b), second.MONEY);

    // A takes it back, B stops; a plain reload of A then runs (B, stopped, does
    // not answer) with B's result.
    await takeOver(a);
    await stoppedBy(b, /別のタブで開いたため/);
    await a.reload();
    await started(a);
    await a.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(a)).store, second, "the newest result survives a reload");
  } finally {
    await site.stop();
  }
});

test("without Web Locks two tabs opened at once run the game in one", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    // Loaded at the same moment, neither can hear the other run yet.
    const pages = await Promise.all([0, 1].map(async () => {
      const page = await site.browser.newPage();
      await page.evaluateOnNewDocument(noLocks);
      return page;
    }));
    await Promise.all(pages.map((p) => p.goto(url)));
    const shown = (p) => p.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none",
                                           { timeout: 15000, polling: 100 }).then(() => p);  // a hidden page draws no frames
    const waits = await Promise.race(pages.map(shown));
    assert.match(await message(waits), /別のタブで開いています/);
    const runs = pages.find((p) => p !== waits);
    await runs.bringToFront();
    await started(runs);
    assert.equal(await waits.evaluate(() => !!window.fuwarika && window.fuwarika.started()), false);
  } finally {
    await site.stop();
  }
});

test("without Web Locks a tab that missed the other's start never writes over its saves",
     { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    const a = await open(site, url, noLocks);
    await playScript(a, playAndSave({ first: true, taps: 10 }));
    await idle(a);
    // A hears nothing more (a channel lost), so B, asking, hears no answer and runs too.
    await a.evaluate(() => window.channels.forEach((c) => c.close()));
    const b = await open(site, url, noLocks);
    await started(b);
    await playScript(b, playAndSave({ first: false, taps: 10 }));
    await idle(b);
    const theirs = await stored(b, "profile.store");

    // A's files are older than B's save: its next save stops it and writes nothing.
    await a.bringToFront();
    await playScript(a, playAndSave({ first: false, taps: 10 }));
    await stoppedBy(a, /別のタブで新しいデータが保存された/);
    assert.deepEqual(await stored(a, "profile.store"), theirs, "B's save is kept");
  } finally {
    await site.stop();
  }
});
