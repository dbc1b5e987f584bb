// The players' other two engines, Firefox and WebKit (engines.mjs): the start, a
// play to its result with presses through the browser's own input, the saves
// across a reload, and the start with the server gone (the offline cache).
// Each is skipped where its browser is not installed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { quick, siteDir, startServer } from "./browser.mjs";
import { engines } from "./engines.mjs";
import { playAndSave } from "./play.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(b, fn, what, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await b.evaluate(fn).catch(() => false)) return;
    await sleep(50);
  }
  throw new Error(`${what} within ${timeout} ms; the page said:\n${b.lines.join("\n")}`);
}
const started = (b) => until(b, () => !!(window.fuwarika && window.fuwarika.started()), "the game started");
const status = (b) => b.evaluate(() => window.fuwarika.status());

// A runner script (wait, until, tap) on the manual clock, each tap a press and a
// release of the browser's pointer at the canvas's letterboxed place.
async function play(b, script) {
  const box = await b.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const at = (x, y) => [box.left + (x * box.width) / 640, box.top + ((960 - y) * box.height) / 960];
  for (const line of script.split("\n").map((l) => l.trim()).filter(Boolean)) {
    const [op, a, c] = line.split(/\s+/);
    if (op === "wait") await b.evaluate((n) => window.fuwarika.time(n), Number(a));
    else if (op === "until") {
      const frame = await b.evaluate((name) => {
        for (let i = 0; i < 3000; ++i) {
          const s = window.fuwarika.status();
          if (s.scene === name && s.entered) return s.frame;
          window.fuwarika.time(1);
        }
        return -1;
      }, a);
      assert.ok(frame >= 0, `no ${a}`);
    } else if (op === "tap") {
      await b.press(...at(Number(a), Number(c)));
      await b.evaluate(() => window.fuwarika.time(1));
      await b.release(...at(Number(a), Number(c)));
    } else throw new Error("no such command here: " + line);
  }
  await b.evaluate(() => window.fuwarika.step(0));
}

for (const engine of engines) {
  test(`${engine.name}: the start, a play to its result, the saves across a reload, the offline start`,
       { skip: (quick && "quick") || engine.missing() || false, timeout: 240000 }, async () => {
    const server = await startServer(siteDir());
    let serving = true;
    const b = await engine.launch();
    try {
      await b.goto(server.url + "?seed=5&clock=manual");
      await started(b);
      await play(b, playAndSave({ first: true, taps: 30 }));
      const saved = (await status(b)).store;
      assert.equal(await b.evaluate(() => window.fuwarika.audio.context && window.fuwarika.audio.context.state), "running",
                   "the sound runs");
      assert.ok(saved.MONEY > 1000 && saved.HELP_0 === true, JSON.stringify(saved));
      await until(b, () => !window.fuwarika.saving(), "the saves written");

      await b.reload();
      await started(b);
      await b.evaluate(() => window.fuwarika.step(1));
      assert.deepEqual((await status(b)).store, saved, "the reloaded page reads the saved profile");

      // The page took the offline cache once the game ran; with the server gone
      // the game starts from it.
      await until(b, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null, "the offline cache");
      await server.close();
      serving = false;
      await b.reload();
      await started(b);
      await play(b, "until MainMenuScene\n");
      assert.deepEqual((await status(b)).store, saved);
      const errors = b.lines.filter((l) => /^(error|pageerror)/.test(l));
      assert.deepEqual(errors, [], b.lines.join("\n"));
    } finally {
      await b.close();
      if (serving) await server.close();
    }
  });
}
