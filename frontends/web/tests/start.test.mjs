// The page starts the game as every front end does: the logo, then the menu; and
// what the canvas shows is the runner's framebuffer of the same frame, pixel for
// pixel (within one level: the canvas's own rounding), at 640x960 on a 1x screen,
// with the CPU renderer (?renderer=cpu; the GPU's picture is gpu.test.mjs's).
import { test } from "node:test";
import assert from "node:assert/strict";
import { openPage, startSite, started, status, stepUntil } from "./browser.mjs";
import { runScript } from "./runner.mjs";

test("the logo, then the menu, drawn exactly as the runner draws it", async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url + "?seed=7&clock=manual&renderer=cpu");
    await started(page);
    await page.evaluate(() => window.fuwarika.step(1));
    assert.equal((await status(page)).scene, "LogoScene");
    const menu = await stepUntil(page, "MainMenuScene");
    const frame = menu + 40;  // the menu's buttons have settled
    await page.evaluate((n) => window.fuwarika.step(n), frame - menu);

    const shot = runScript(`wait ${frame}\nscreenshot menu.png\n`, 7).file("menu.png").toString("base64");
    const diff = await page.evaluate(async (png) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], { type: "image/png" }),
                                             { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const scratch = new OffscreenCanvas(640, 960).getContext("2d");
      scratch.drawImage(bitmap, 0, 0);
      const want = scratch.getImageData(0, 0, 640, 960).data;
      const canvas = document.getElementById("game");
      const have = canvas.getContext("2d").getImageData(0, 0, 640, 960).data;
      let worst = 0, off = 0;
      for (let i = 0; i < want.length; ++i) {
        const d = Math.abs(want[i] - have[i]);
        worst = Math.max(worst, d);
        if (d > 1) ++off;
      }
      return { worst, off, size: [canvas.width, canvas.height] };
    }, shot);
    assert.deepEqual(diff.size, [640, 960]);
    assert.ok(diff.worst <= 1, `canvas differs from the runner by up to ${diff.worst} levels in ${diff.off} values`);
  } finally {
    await site.stop();
  }
});

// A browser without what the game cannot do without is told what and what to do.
const lacking = [
  { what: "WebAssembly", setup: () => { delete window.WebAssembly; } },
  { what: "Pointer Events", setup: () => { delete window.PointerEvent; } },
  // An engine from before WebAssembly's own exceptions: a small module with a tag section (13) does not validate.
  { what: "WebAssembly exception handling", setup: () => {
    const { validate } = WebAssembly;
    WebAssembly.validate = (bytes) => (new Uint8Array(bytes).includes(13) && bytes.byteLength < 64 ? false : validate(bytes));
  } },
];
for (const c of lacking) {
  test(`without ${c.what} the page says so instead of starting`, async () => {
    const site = await startSite();
    try {
      const page = await site.browser.newPage();
      await page.evaluateOnNewDocument(c.setup);
      await page.goto(site.url);
      const message = await page.$eval("#message", (m) => (m.style.display === "block" ? m.textContent : ""));
      assert.ok(message.includes(c.what) && /新しいブラウザ/.test(message), message);
      assert.equal(await page.$eval("#loading", (l) => l.style.display), "none");
    } finally {
      await site.stop();
    }
  });
}

// An older browser without WebAssembly SIMD: the page sees it and loads the build
// without; compiling the SIMD build fails there, as it would. Same frames.
test("without SIMD the baseline build plays the start, frame for frame as the SIMD one", async () => {
  const site = await startSite();
  try {
    const menuPixels = async (page) => {
      await started(page);
      const menu = await stepUntil(page, "MainMenuScene");
      await page.evaluate(() => window.fuwarika.step(40));
      return { menu, pixels: await page.evaluate(() => Array.from(window.fuwarika.pixels())) };
    };
    const simd = await openPage(site.browser, site.url + "?seed=7&clock=manual");
    const withSimd = await menuPixels(simd);
    assert.equal(await simd.evaluate(() => window.fuwarika.wasm), "fuwarika.wasm");
    await simd.close();

    const page = await site.browser.newPage();
    page.lines = [];
    page.on("console", (m) => page.lines.push(m.text()));
    await page.evaluateOnNewDocument(() => {
      const refuse = () => Promise.reject(new WebAssembly.CompileError("no SIMD here"));
      const { validate, instantiateStreaming } = WebAssembly;
      WebAssembly.validate = (bytes) => (new Uint8Array(bytes).includes(123) && bytes.byteLength < 64 ? false : validate(bytes));
      WebAssembly.instantiateStreaming = (response, imports) =>
        Promise.resolve(response).then((r) => (r.url.endsWith("/fuwarika.wasm") ? refuse() : instantiateStreaming(r, imports)));
    });
    await page.goto(site.url + "?seed=7&clock=manual");
    const without = await menuPixels(page);
    assert.equal(await page.evaluate(() => window.fuwarika.wasm), "fuwarika-baseline.wasm");
    assert.equal(without.menu, withSimd.menu);
    assert.ok(without.pixels.length === withSimd.pixels.length &&
              without.pixels.every((v, i) => v === withSimd.pixels[i]), "the same menu, pixel for pixel");
    assert.ok(!page.lines.some((l) => /abort|error/i.test(l)), page.lines.join("\n"));
  } finally {
    await site.stop();
  }
});
