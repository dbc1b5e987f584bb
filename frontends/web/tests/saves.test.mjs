// The profile lives in IndexedDB: it comes back after a reload; a page closed in
// the middle of writing a save comes back with the save before; a damaged
// profile is set aside, reported, kept, and the game starts with the defaults.
import { test } from "node:test";
import assert from "node:assert/strict";
import { idle, openPage, quick, startSite, started, status, stored, waitForLine } from "./browser.mjs";
import { playAndSave, playScript } from "./play.mjs";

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
    assert.ok(report, "the damage is reported:\n");
    assert.equal((await status(page)).store.MONEY ?? 1000, 1000);
    await idle(page);
    assert.deepEqual(await stored(page, "profile.store.corrupt-0"), damaged, "the damaged bytes are kept");
  } finally {
    await site.stop();
  }
});

test("the tab closed the moment the result's back button is released keeps that result",
     { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    let page = await openPage(site.browser, url);
    await started(page);
    await playScript(page, playAndSave({ first: true, taps: 40, back: true }));
    // The frame after the release saves; the tab goes at once, nothing awaited.
    const saved = await page.evaluate(() => {
      window.fuwarika.time(1);
      return window.fuwarika.status().store;
    });
    await page.close({ runBeforeUnload: false });
    assert.ok(saved.MONEY > 1000, JSON.stringify(saved));
    page = await openPage(site.browser, url);
    await started(page);
    await page.evaluate(() => window.fuwarika.step(1));
    assert.deepEqual((await status(page)).store, saved);
  } finally {
    await site.stop();
  }
});

// Storage the page cannot use: the game plays to a result and back, and the player
// is told once.
const blocked = [
  { name: "no IndexedDB", notice: "このブラウザではデータが保存されません", atStart: true,
    setup: () => Object.defineProperty(window, "indexedDB", { get: () => undefined }) },
  { name: "IndexedDB refused (site data blocked)", notice: "このブラウザではデータが保存されません", atStart: true,
    setup: () => { IDBFactory.prototype.open = () => { throw new DOMException("refused", "SecurityError"); }; } },
  { name: "every write refused", notice: "データを保存できませんでした", atStart: false,
    setup: () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException("full", "QuotaExceededError"); };
    } },
];
for (const c of blocked) {
  test(`storage: ${c.name}: the game plays and says so once`, { skip: quick && "quick" }, async () => {
    const site = await startSite();
    try {
      const page = await site.browser.newPage();
      page.lines = [];
      page.on("console", (m) => page.lines.push(m.text()));
      await page.evaluateOnNewDocument(c.setup);
      await page.goto(site.url + "?seed=5&clock=manual");
      await started(page);
      const notices = [];
      const watch = async (n) => {
        for (let i = 0; i < n; ++i) {
          await page.evaluate(() => window.fuwarika.time(10));
          const s = await status(page);
          if (s.notice && notices.at(-1) !== s.notice) notices.push(s.notice);
        }
      };
      await watch(30);
      // Served with the online service, the page saves at once (the new player's
      // secret), so a refused write is told at the start there too.
      const savesAtStart = c.atStart || (await status(page)).online !== null;
      assert.deepEqual(notices, savesAtStart ? [c.notice] : [], "told at the start, or at the first save");
      // A first play saves twice (the options, then the result): told once.
      await playScript(page, playAndSave({ first: true, taps: 20 }));
      await watch(30);
      const s = await status(page);
      assert.equal(s.scene, "MainMenuScene");
      assert.ok(s.store.MONEY > 1000, "the plays were credited");
      assert.deepEqual(await page.evaluate(() => window.fuwarika.notices()), [c.notice], "told once");
    } finally {
      await site.stop();
    }
  });
}

test("saves that cannot be read are never written over", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const url = site.url + "?seed=5&clock=manual";
    let page = await openPage(site.browser, url);
    await started(page);
    await playScript(page, playAndSave({ first: true, taps: 20 }));
    await idle(page);
    const kept = await stored(page, "profile.store");
    await page.close();

    // The next visit cannot read them (a browser refusing the cursor); it plays on.
    page = await site.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      IDBObjectStore.prototype.openCursor = () => { throw new DOMException("unreadable", "UnknownError"); };
    });
    await page.goto(url);
    await started(page);
    await playScript(page, playAndSave({ first: true, taps: 20 }));
    assert.ok((await status(page)).store.MONEY > 1000, "the play was credited");
    assert.deepEqual(await page.evaluate(() => window.fuwarika.notices()), ["このブラウザではデータが保存されません"]);
    assert.deepEqual(await stored(page, "profile.store"), kept, "the saves as they were");
  } finally {
    await site.stop();
  }
});
