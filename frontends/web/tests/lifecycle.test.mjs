// The page on the real clock: a hidden page is the background (the play stands
// still), and the sound runs and is not silent during the play's music. (The
// offline start is download.test.mjs's.)
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, quick, startSite, status } from "./browser.mjs";

async function tap(page, x, y) {
  // Design points to CSS pixels at 640 x 960 on a 1x screen: one to one.
  await page.touchscreen.tap(x, 960 - y);
}

async function untilScene(page, name) {
  await page.waitForFunction((name) => {
    if (!window.fuwarika || !window.fuwarika.started()) return false;
    const s = window.fuwarika.status();
    return s.scene === name && s.entered;
  }, { timeout: 60000, polling: 50 }, name);
}

async function startPlay(page) {
  await untilScene(page, "MainMenuScene");
  await tap(page, 170, 372);
  await untilScene(page, "HelpScene");
  await tap(page, 320, 480);
  await untilScene(page, "GameScene");
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test("hidden then visible: the play stands still meanwhile", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url, { touch: true });
    await startPlay(page);
    await sleep(500);
    const before = (await status(page)).frame;
    const other = await site.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 10000 });
    await sleep(2000);
    const hidden = (await status(page)).frame;
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden, { timeout: 10000 });
    await sleep(1000);
    const after = (await status(page)).frame;
    assert.ok(hidden - before < 15, `frames ran while hidden: ${before} -> ${hidden}`);
    assert.ok(after - hidden > 30, `the play goes on once visible: ${hidden} -> ${after}`);
    assert.equal((await status(page)).scene, "GameScene");
  } finally {
    await site.stop();
  }
});

test("the sound runs and the play's music is not silent", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url, { touch: true });
    await startPlay(page);
    const level = await page.evaluate(async () => {
      const audio = window.fuwarika.audio;
      const analyser = audio.context.createAnalyser();
      analyser.fftSize = 2048;
      audio.node.connect(analyser);
      const samples = new Float32Array(analyser.fftSize);
      let loudest = 0;
      for (let i = 0; i < 20; ++i) {
        await new Promise((r) => setTimeout(r, 50));
        analyser.getFloatTimeDomainData(samples);
        let sum = 0;
        for (const s of samples) sum += s * s;
        loudest = Math.max(loudest, Math.sqrt(sum / samples.length));
      }
      return { state: audio.context.state, rate: audio.context.sampleRate, loudest };
    });
    assert.equal(level.state, "running");
    assert.equal(level.rate, 48000);
    assert.ok(level.loudest > 0.01, `the output's level ${level.loudest}`);
  } finally {
    await site.stop();
  }
});
