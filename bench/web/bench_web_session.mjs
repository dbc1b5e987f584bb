// Every frame of a whole first session of the web game in Debian's Chromium with
// its CPU slowed 4x (the DevTools throttle, as a mid-range phone): logo, menu,
// the first play's help, a play with taps and slides, time over, the result's
// help and the result, the menu, a second play left alone to its result, the
// menu and the roulette's help and entry. Each frame is timed in the page from
// its start to the picture handed to the canvas (the game's step and the page's
// showing it, and the file read ahead after it); the browser's compositing is left
// out, and so is the GPU process's drawing where the page draws with WebGL. The
// frames run on the manual clock, one in each of the display's frames
// (requestAnimationFrame), as a player's do: what the page does between frames
// (the pictures its worker decodes meanwhile, copied in as they arrive) happens
// in the time between, and is printed apart, its worst copy. Prints per scene the
// frames, the median and the worst frame with its number; a 60 Hz frame has
// 16.7 ms, and a frame over 33 ms is a skipped frame a player sees. The first
// frame, the game's start behind the loading bar, is told apart.
// Last line: "web session: worst W ms at 4x".
//   build/bin/bench_web_session, or node bench/web/bench_web_session.mjs [BUILD_DIR]
//   FUWARIKA_BENCH_SLOWDOWN (default 4), FUWARIKA_BENCH_RENDERER (cpu or gl; by
//   default the page's own choice), FUWARIKA_BENCH_RUNS (default 3: each
//   scene's figures are those of the run with the lowest worst frame, so that a
//   machine shared with others adds as little as it can)
import path from "node:path";
import { tests } from "./site.mjs";

const { openPage, startSite, started } = await import(path.join(tests, "browser.mjs"));

const slowdown = Number(process.env.FUWARIKA_BENCH_SLOWDOWN) || 4;
// FUWARIKA_BENCH_RENDERER=cpu|gl: the page's renderer (by default its own choice, WebGL where there is one).
const renderer = process.env.FUWARIKA_BENCH_RENDERER || "";

// The session, as commands on design points (y up); the page's canvas is 640x960.
function session() {
  const s = [["until", "MainMenuScene"], ["tap", 170, 372], ["until", "HelpScene"], ["wait", 20], ["tap", 320, 480],
             ["until", "GameScene"], ["wait", 190]];
  for (let i = 0; i < 150; ++i) {
    s.push(["tap", 330, 300], ["wait", 3]);
    if (i % 25 === 24) s.push(["down", 320, 300], ["move", 360, 300], ["move", 400, 300], ["move", 330, 300], ["move", 280, 300], ["up", 280, 300], ["wait", 10]);
  }
  s.push(["until", "HelpScene"], ["wait", 20], ["tap", 320, 480], ["until", "ResultScene"], ["wait", 130], ["tap", 320, 480],
         ["wait", 40], ["tap", 544, 96], ["until", "MainMenuScene"], ["wait", 120], ["tap", 170, 372], ["until", "GameScene"],
         ["until", "ResultScene"], ["wait", 130], ["tap", 320, 480], ["wait", 40], ["tap", 544, 96], ["until", "MainMenuScene"],
         ["wait", 120], ["tap", 170, 204], ["until", "HelpScene"], ["wait", 20], ["tap", 320, 480], ["until", "MatingScene"],
         ["wait", 120]);
  return s;
}

async function run() {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url + `?seed=11&clock=manual${renderer ? "&renderer=" + renderer : ""}`);
    await started(page);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    // The session runs in the page on its own (it takes over a minute at 60 Hz);
    // this side waits for its end.
    await page.evaluate((commands) => {
      const f = window.fuwarika;
      const out = [];
      const display = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const frame = async () => {
        await display();
        const t0 = performance.now();
        f.step(1);
        const ms = performance.now() - t0;
        const s = f.status();
        out.push([s.frame, s.scene, ms]);
        return s;
      };
      window.benchSession = (async () => {
        for (const [op, x, y] of commands) {
          if (op === "tap") { f.touch(0, 0, x, 960 - y); await frame(); f.touch(2, 0, x, 960 - y); }
          else if (op === "down") f.touch(0, 0, x, 960 - y);
          else if (op === "move") f.touch(1, 0, x, 960 - y);
          else if (op === "up") f.touch(2, 0, x, 960 - y);
          else if (op === "wait") for (let i = 0; i < x; ++i) await frame();
          else if (op === "until") {
            for (let i = 0; i < 5000; ++i) {
              const s = await frame();
              if (s.scene === x && s.entered) break;
            }
          }
        }
        window.benchDone = true;
        return out;
      })();
    }, session());
    await page.waitForFunction(() => window.benchDone, { timeout: 600000, polling: 1000 });
    const frames = await page.evaluate(() => window.benchSession);
    const copies = await page.evaluate(() => window.fuwarika.decodeTimes?.() ?? []);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    frames.copies = copies;
    return frames;
  } finally {
    await site.stop();
  }
}

const runs = Math.max(1, Number(process.env.FUWARIKA_BENCH_RUNS) || 3);
const results = [];
for (let r = 0; r < runs; ++r) {
  const frames = await run();
  const worst = frames.slice(1).reduce((a, b) => (b[2] > a[2] ? b : a));
  console.log(`run ${r + 1}: ${frames.length} frames, start ${frames[0][2].toFixed(1)} ms, then worst ` +
              `${worst[2].toFixed(1)} ms (frame ${worst[0]}, ${worst[1]}); between frames, ${frames.copies.length} ` +
              `pictures from the worker copied in, worst ${Math.max(0, ...frames.copies).toFixed(1)} ms`);
  results.push(frames);
}
// The first frame is the start: the game built and its first files read while the
// loading bar still shows, before any picture. It is told apart from the session's.
const first = Math.min(...results.map((frames) => frames[0][2]));
console.log(`start: the first frame (before the first picture) ${first.toFixed(1)} ms`);
for (const frames of results) frames.shift();
const rows = new Map();
for (const frames of results) {
  const byScene = new Map();
  for (const [n, scene, ms] of frames) {
    if (!byScene.has(scene)) byScene.set(scene, []);
    byScene.get(scene).push([n, ms]);
  }
  for (const [scene, list] of byScene) {
    const sorted = list.map(([, ms]) => ms).sort((a, b) => a - b);
    const worst = list.reduce((a, b) => (b[1] > a[1] ? b : a));
    const row = { frames: list.length, p50: sorted[Math.floor(sorted.length / 2)], worst: worst[1], at: worst[0],
                  over: sorted.filter((ms) => ms > 33).length };
    if (!rows.has(scene) || row.worst < rows.get(scene).worst) rows.set(scene, row);
  }
}
console.log(`scene (at ${slowdown}x)        frames   median    worst  (frame)  over 33 ms`);
for (const [scene, r] of rows) {
  console.log(`${scene.padEnd(24)} ${String(r.frames).padStart(6)} ${r.p50.toFixed(2).padStart(8)} ${r.worst.toFixed(2).padStart(8)}  (${r.at})  ${r.over}`);
}
const best = results.reduce((a, b) => (Math.max(...b.map((f) => f[2])) < Math.max(...a.map((f) => f[2])) ? b : a));
const over = best.filter(([, , ms]) => ms > 33).map(([n, scene, ms]) => `${n} (${scene}) ${ms.toFixed(1)} ms`);
console.log(`frames over 33 ms in the best run: ${over.length ? over.join(", ") : "none"}`);
const worst = Math.max(...[...rows.values()].map((r) => r.worst));
console.log(`renderer: ${renderer || "the page's own choice"}`);
console.log(`web session: worst ${worst.toFixed(1)} ms at ${slowdown}x`);
