// The browser game drawn by the GPU (WebGL 1 through Chromium's SwiftShader)
// against the CPU renderer's picture of the same frame, screen by screen; a lost
// context that comes back within a second and one that does not; no WebGL at all;
// and the page on a phone and a tablet at their own pixels, the bands filled.
// FUWARIKA_SHOTS=DIR keeps the phone and tablet pictures there.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { openPage, quick, startSite, started, status, stepUntil, waitForLine } from "./browser.mjs";
import { playScript } from "./play.mjs";

// The tolerance of the native GPU tests (tests/gpu/PictureDiff.h): the GPU's
// filter weights and blend sums round a little differently from ours, a level
// or two; a turned quad's edge within the GPU's sub-pixel grid of a pixel centre
// may flip a lone pixel. Colour only, as the screen shows it (the GPU's alpha is
// set opaque).
const kClose = 2, kCloseShare = 0.999, kFar = 8, kFarPixels = 30;

async function gpuAgainstCpu(page) {
  return page.evaluate((close, farAt) => {
    const gpu = window.fuwarika.gpuPixels();
    const cpu = window.fuwarika.pixels();
    if (!gpu) return { error: "no GPU picture" };
    if (gpu.width !== 640 || gpu.height !== 960) return { error: `a ${gpu.width}x${gpu.height} canvas` };
    let largest = 0, over = 0, far = 0;
    for (let i = 0; i < cpu.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) worst = Math.max(worst, Math.abs(gpu.pixels[i + k] - cpu[i + k]));
      if (worst > close) ++over;
      if (worst > farAt) ++far;
      largest = Math.max(largest, worst);
    }
    return { largest, over, far, share: 1 - over / (cpu.length / 4), stats: window.fuwarika.gpuStats() };
  }, kClose, kFar);
}

function assertClose(d, what) {
  assert.ok(!d.error, `${what}: ${d.error}`);
  assert.ok(d.share >= kCloseShare && d.far <= kFarPixels,
            `${what}: largest ${d.largest}, ${d.over} pixels more than ${kClose} apart, ${d.far} more than ${kFar}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test("each screen drawn by WebGL is the CPU's picture of it", async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url + "?seed=5&clock=manual", { touch: true });
    await started(page);
    assert.equal((await status(page)).renderer, "gl");
    const screens = [
      ["menu with status windows", "until MainMenuScene\nwait 45"],
      ["help page", "tap 170 372\nuntil HelpScene\nwait 30"],
      ["play with letters", "tap 320 480\nuntil GameScene\nwait 190\n" + "tap 330 300\nwait 3\n".repeat(40) +
                            "down 0 320 300\nmove 0 400 300\nwait 2\nmove 0 260 300\nwait 2\nup 0 260 300"],
      ["result with its badge and confetti", "until HelpScene\ntap 320 480\nuntil ResultScene\nwait 250"],
      ["a notice over it", null],
      ["roulette spinning", "tap 320 480\nwait 40\ntap 544 96\nuntil MainMenuScene\nwait 60\ntap 170 204\n" +
                            "until HelpScene\ntap 320 480\nuntil MatingScene\nwait 30\ntap 320 454.4\nwait 100"],
      ["roulette result", "tap 320 105.6\nwait 200"],
    ];
    for (const [what, script] of screens) {
      if (script) await playScript(page, script);
      else await page.evaluate(() => { window.fuwarika.notice("データを保存できませんでした"); window.fuwarika.step(40); });
      const d = await gpuAgainstCpu(page);
      console.log(`${what}: largest ${d.largest}, ${d.over} pixels over ${kClose}, ${d.far} over ${kFar}, ` +
                  `${d.stats && d.stats.drawCalls} draw calls`);
      assertClose(d, what);
    }
    const last = await status(page);
    assert.equal(last.scene, "MatingScene");
  } finally {
    await site.stop();
  }
});

test("a lost context back within a second sends its textures again and the play goes on; " +
     "one that stays lost hands the game to the CPU", { skip: quick && "quick" }, async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url + "?seed=5&clock=manual", { touch: true });
    await started(page);
    await stepUntil(page, "MainMenuScene");
    const lose = () => page.evaluate(() => {
      window.lost = document.getElementById("game").getContext("webgl").getExtension("WEBGL_lose_context");
      window.lost.loseContext();
    });
    await lose();
    await page.waitForFunction(() => window.fuwarika.gpuStats().lost, { timeout: 10000, polling: 50 });
    await page.evaluate(() => window.fuwarika.step(10));  // frames go on, unseen
    await page.evaluate(() => window.lost.restoreContext());
    await page.waitForFunction(() => window.fuwarika.gpuStats().restores === 1, { timeout: 10000, polling: 50 });
    await page.evaluate(() => window.fuwarika.step(1));
    const back = await page.evaluate(() => window.fuwarika.gpuStats());
    assert.equal(back.lost, false);
    assert.ok(back.uploads > 0, "the menu's textures went to the new context");
    assert.equal((await status(page)).renderer, "gl");
    assertClose(await gpuAgainstCpu(page), "the menu after the context came back");
    await playScript(page, "tap 170 372\nuntil HelpScene");

    await lose();
    await page.waitForFunction(() => window.fuwarika.gpuStats().lost, { timeout: 10000, polling: 50 });
    await sleep(1200);
    await page.evaluate(() => window.fuwarika.step(1));
    await waitForLine(page, /the WebGL context did not come back; drawing on the CPU/);
    assert.equal((await status(page)).renderer, "cpu");
    // A fresh canvas, 640x960 letterboxed, showing the CPU's picture; touches follow it.
    await playScript(page, "tap 320 480\nuntil GameScene\nwait 30");
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById("game");
      const have = canvas.getContext("2d").getImageData(0, 0, 640, 960).data;
      const want = window.fuwarika.pixels();
      let worst = 0;
      for (let i = 0; i < want.length; ++i) if ((i & 3) !== 3) worst = Math.max(worst, Math.abs(want[i] - have[i]));
      return { worst, size: [canvas.width, canvas.height] };
    });
    assert.deepEqual(shown.size, [640, 960]);
    assert.ok(shown.worst <= 1, `the canvas differs from the CPU's picture by ${shown.worst}`);
  } finally {
    await site.stop();
  }
});

test("without WebGL, or asked to, the CPU draws the game", { skip: quick && "quick" }, async () => {
  for (const [what, args, query] of [["WebGL refused", ["--disable-webgl"], ""], ["?renderer=cpu", [], "&renderer=cpu"]]) {
    const site = await startSite({ browserArgs: args });
    try {
      const page = await openPage(site.browser, site.url + "?seed=5&clock=manual" + query);
      await started(page);
      await stepUntil(page, "MainMenuScene");
      assert.equal((await status(page)).renderer, "cpu", what);
      if (args.length) await waitForLine(page, /drawing on the CPU: the browser gives no WebGL context/);
      const canvas = await page.evaluate(() => [document.getElementById("game").width, document.getElementById("game").height]);
      assert.deepEqual(canvas, [640, 960], what);
    } finally {
      await site.stop();
    }
  }
});

// How far the page's boxes moved while it loaded (the browser's layout-shift score).
function countLayoutShifts() {
  window.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.layoutShift += e.value;
  }).observe({ type: "layout-shift", buffered: true });
}

test("on a phone and a tablet the canvas is the screen's own pixels from the first paint, the bands filled, " +
     "and touches find the design area", { skip: quick && "quick" }, async () => {
  const shots = process.env.FUWARIKA_SHOTS;
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const site = await startSite();
  try {
    for (const [name, width, height, scale] of [["phone", 390, 844, 3], ["tablet", 768, 1024, 2]]) {
      for (const renderer of ["gl", "cpu"]) {
        // A browser context of its own: a first visit, with no saves of the last page.
        const visit = await site.browser.createBrowserContext();
        const page = await openPage(visit, site.url + `?seed=5&clock=manual&renderer=${renderer}`,
                                    { width, height, scale, touch: true, init: countLayoutShifts });
        await started(page);
        await playScript(page, "until MainMenuScene\nwait 45");
        // The page lays out for the GPU before the game says which: nothing moves
        // (the CPU's letterbox is placed once the script runs).
        if (renderer === "gl") assert.equal(await page.evaluate(() => window.layoutShift), 0, `${name}: the canvas moved`);
        if (shots) await page.screenshot({ path: path.join(shots, `${name}-${width}x${height}@${scale}-menu-${renderer}.png`) });
        if (renderer === "gl") {
          const look = await page.evaluate(() => {
            const canvas = document.getElementById("game");
            const g = window.fuwarika.gpuPixels();
            // The first and last rows and columns of the canvas: the bands' far ends.
            let lit = 0, edge = 0;
            const at = (x, y) => (y * g.width + x) * 4;
            for (let x = 0; x < g.width; x += 7) for (const y of [0, g.height - 1]) { ++edge; if (g.pixels[at(x, y)] + g.pixels[at(x, y) + 1] > 40) ++lit; }
            for (let y = 0; y < g.height; y += 7) for (const x of [0, g.width - 1]) { ++edge; if (g.pixels[at(x, y)] + g.pixels[at(x, y) + 1] > 40) ++lit; }
            return { size: [canvas.width, canvas.height], lit: lit / edge, area: window.fuwarika.designArea() };
          });
          assert.deepEqual(look.size, [width * scale, height * scale], `${name}: the canvas is the CSS box times ${scale}`);
          assert.ok(look.lit > 0.95, `${name}: the bands are filled (${look.lit} of the edge lit)`);
          assert.ok(Math.abs(look.area.width / look.area.height - 640 / 960) < 0.01, `${name}: the design area whole`);
        }
        await playScript(page, "tap 170 372\nuntil HelpScene\ntap 320 480\nuntil GameScene\nwait 200\n" +
                               "tap 330 300\nwait 5\n".repeat(12));
        if (shots) await page.screenshot({ path: path.join(shots, `${name}-${width}x${height}@${scale}-play-${renderer}.png`) });
        assert.ok((await status(page)).scene === "GameScene", `${name} ${renderer}: the taps reached the game`);
        await visit.close();
      }
    }
  } finally {
    await site.stop();
  }
});
