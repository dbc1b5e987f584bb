// A whole first session on a phone-sized page (390 x 844 CSS pixels at 3x, touch
// events): Start, the first-play help, a play with taps and slides, the result,
// back to the menu. The browser's game must end where the runner does with the
// same script and seed: the same saved profile and the same menu on screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import { idle, openPage, quick, startSite, started, status, stored } from "./browser.mjs";
import { playScript, unboundOnTheWeb } from "./play.mjs";
import { runScript } from "./runner.mjs";

export function sessionScript() {
  const s = ["until MainMenuScene", "tap 170 372", "until HelpScene", "tap 320 480", "until GameScene", "wait 190"];
  for (let i = 0; i < 150; ++i) {
    s.push("tap 330 300", "wait 3");
    if (i % 25 === 24) s.push("down 0 320 300", "move 0 360 300", "move 0 400 300", "move 0 330 300", "move 0 280 300", "up 0 280 300", "wait 10");
  }
  s.push("until HelpScene", "tap 320 480", "until ResultScene", "wait 130", "tap 320 480", "wait 40", "tap 544 96",
         "until MainMenuScene", "wait 120");
  return s.join("\n") + "\n";
}

test("a session with touches on a phone ends with the runner's money and menu", { skip: quick && "quick" }, async () => {
  const script = sessionScript();
  const runner = runScript(script + "screenshot end.png\n", 11, unboundOnTheWeb);
  const saved = runner.events.filter((e) => e.type === "store").at(-1);
  assert.ok(saved, "the runner's session saved the profile");

  const site = await startSite();
  try {
    // The 1x pictures, as the runner draws (a phone's screen would take up the 2x ones).
    const page = await openPage(site.browser, site.url + "?seed=11&clock=manual&pictures=1",
                                { width: 390, height: 844, scale: 3, touch: true });
    await started(page);
    await playScript(page, script);
    const web = await status(page);
    assert.equal(web.scene, "MainMenuScene");
    assert.ok(web.store.MONEY > 1000, `the play earned money (${web.store.MONEY})`);
    for (const key of ["MONEY", "LEVEL", "EXP", "MAX_REWARD", "TOTAL_MONEY"]) {
      assert.equal(web.store[key], saved.values[key], `${key} as the runner saved it`);
    }
    const differs = await page.evaluate(async (png) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], { type: "image/png" }),
                                             { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const scratch = new OffscreenCanvas(640, 960).getContext("2d");
      scratch.drawImage(bitmap, 0, 0);
      const want = scratch.getImageData(0, 0, 640, 960).data;
      const have = window.fuwarika.pixels();
      let off = 0;
      for (let i = 0; i < want.length; ++i) if ((i & 3) !== 3 && want[i] !== have[i]) ++off;
      return off;
    }, runner.file("end.png").toString("base64"));
    assert.equal(differs, 0, "the menu with the money shows as the runner draws it");

    // The leaderboards are the local services': the result's scores are kept with
    // the saves, and the ranking button shows them over the frozen game.
    await idle(page);
    const records = Buffer.from((await stored(page, "records.txt")) || []).toString("utf8");
    assert.ok(records.includes(`score com.tarnvex.fuwarika.Price ${web.store.MAX_REWARD} `), records);
    await playScript(page, "tap 470 204\nwait 30\n");
    const shown = await status(page);
    assert.equal(shown.serviceScreen, true);
    await playScript(page, "wait 30\n");
    assert.equal((await status(page)).frame, shown.frame, "the game stands still under the screen");
    await playScript(page, "tap 320 128\nwait 5\n");
    assert.equal((await status(page)).serviceScreen, false);
  } finally {
    await site.stop();
  }
});
