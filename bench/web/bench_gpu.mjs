// The GPU back end against the CPU renderer in one run, natively and in the page.
//  1. Natively (build/bin/bench_gl): the frame thread's CPU time a play frame.
//  2. The page's main-thread milliseconds a play frame on the same heaviest play
//     (a level-9999 profile, 20 seconds with a tap every 6 frames and a slide every
//     40), on a phone's page (390x844 CSS at 3x), each frame run and shown on the
//     manual clock and timed in the page around fuwarika.step(1): the game's
//     frame and its showing (the GL calls into WebGL, or the CPU's copy into the
//     2D canvas). Left out: what the GPU process does with the WebGL calls
//     (SwiftShader here, a phone's GPU there: each frame starts once it has caught
//     up, untimed) and the compositor. Also the heaviest frame's draw calls and
//     the textures sent during the play.
//  3. The battery's figure: the main thread's CPU milliseconds a second of play at
//     60 frames a second, on the real clock (Performance.getMetrics' TaskDuration
//     over ten seconds of a play with a tap every 100 ms).
//  4. Pacing on a slow phone: the same, the CPU slowed 6x (Emulation.
//     setCPUThrottlingRate), the display frames' intervals seen by
//     requestAnimationFrame (frames a second, those over 20 ms) and the main
//     thread's work in each (the game's requestAnimationFrame callback, timed).
//     At 3x the intervals wait on the software GPU in Chromium's GPU process,
//     which has three million pixels a frame to fill on a machine's shared cores
//     (a phone's GPU does it in hardware), so they are also taken at 1x, where
//     it has a ninth of them: the main thread's work is the same at any size.
// Each page is a first visit in a browser of its own. Last line: "gpu/cpu: R"
// (2.'s ratio; the goal is 0.25 or less).
//   build/bin/bench_gpu, or node bench/web/bench_gpu.mjs [BUILD_DIR]
//   FUWARIKA_BENCH_RUNS (default 2: each figure the best of its runs, as the machine
//   is shared), FUWARIKA_BENCH_SECONDS (default 10, for 3. and 4.)
import { spawnSync } from "node:child_process";
import path from "node:path";
import { build, tests } from "./site.mjs";

const { openPage, startSite, started, stepUntil } = await import(path.join(tests, "browser.mjs"));

const runs = Math.max(1, Number(process.env.FUWARIKA_BENCH_RUNS) || 2);
const seconds = Math.max(2, Number(process.env.FUWARIKA_BENCH_SECONDS) || 10);
const phone = { width: 390, height: 844, scale: 3, touch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// 1. Natively.
const native = spawnSync(path.join(build, "bin/bench_gl"), { encoding: "utf8" });
if (native.status !== 0) {
  console.error("bench_gpu: bench_gl failed:\n" + native.stdout + native.stderr);
  process.exit(1);
}
for (const line of native.stdout.trim().split("\n")) console.log("native " + line);

// A level-9999 profile with every first-time help seen, kept in the page's saves,
// then the page opened again on it.
const profile = "fuwarika-store 1\nint LEVEL 9999\nbool HELP_0 true\nbool HELP_1 true\nbool HELP_2 true\nbool HELP_3 true\nend 5\n";
// The main thread's work in each display frame: every requestAnimationFrame
// callback timed (the game's frame and its showing are one), before the game starts.
function timeDisplayFrames() {
  window.frameWork = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    callback(t);
    window.frameWork.push(performance.now() - start);
  });
}

async function openAt9999(site, renderer, manualClock, viewport = phone) {
  const visit = await site.browser.createBrowserContext();
  const url = site.url + `?seed=11&renderer=${renderer}`;
  const first = await openPage(visit, url + "&clock=manual", phone);
  const t0 = Date.now();
  await started(first).catch(async (e) => {
    console.log(first.lines.join("\n"), await first.evaluate(() => document.body.innerText));
    throw e;
  });
  if (process.env.FUWARIKA_BENCH_VERBOSE) console.log(`started in ${Date.now() - t0} ms`);
  await first.evaluate((text) => {
    FS.writeFile("/data/profile.store", text);
    Module.fuwarikaPage.syncSaves();
  }, profile);
  await first.waitForFunction(() => !window.fuwarika.saving(), { timeout: 30000, polling: 50 });
  await first.close();  // and with it its hold on the saves
  const page = await visit.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.scale,
                           hasTouch: true, isMobile: true });
  await page.evaluateOnNewDocument(timeDisplayFrames);
  await page.bringToFront();
  await page.goto(manualClock ? url + "&clock=manual" : url);
  await started(page);
  const renderer_ = await page.evaluate(() => window.fuwarika.renderer());
  if (renderer_ !== renderer) throw new Error(`asked for ${renderer}, the page draws with ${renderer_}`);
  return { page, visit };
}

// Design points (y up) to the canvas's pixels, through the game's own design area
// (installed in the page; the site's policy allows no eval).
const installToCanvas = (page) => page.evaluate(() => {
  window.toCanvas = (x, y) => {
    const a = JSON.parse(UTF8ToString(Module._fuwarika_design_area()));
    return [a.x + (x * a.width) / 640, a.y + ((960 - y) * a.height) / 960];
  };
});

// 2. The play on the manual clock, every play frame timed.
async function manualPlay(site, renderer) {
  const { page, visit } = await openAt9999(site, renderer, true);
  try {
    await stepUntil(page, "MainMenuScene");
    await installToCanvas(page);
    return await page.evaluate(() => {
      const f = window.fuwarika, at = window.toCanvas;
      let ms = 0, frames = 0, mostDrawCalls = 0, uploads = 0, framesWithUploads = 0;
      // The GPU process (SwiftShader) lags behind frames run back to back; each
      // frame is timed after it has caught up, so that no frame's time holds a
      // wait for the last one's drawing.
      const gl = f.renderer() === "gl" ? document.getElementById("game").getContext("webgl") : null;
      const pixel = new Uint8Array(4);
      const frame = () => {
        const inPlay = f.status().scene === "GameScene";
        if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);  // waits for the GPU process
        const t0 = performance.now();
        f.step(1);
        const t = performance.now() - t0;
        if (!inPlay) return;
        ms += t;
        ++frames;
        const g = f.gpuStats();
        if (g) {
          mostDrawCalls = Math.max(mostDrawCalls, g.drawCalls);
          // The play proper, after its ready sign's 200 frames (the scene's
          // pictures go to the GPU ahead, while it shows).
          if (frames > 200) {
            uploads += g.uploads;
            if (g.uploads) ++framesWithUploads;
          }
        }
      };
      const touch = (phase, x, y) => f.touch(phase, 0, ...at(x, y));
      const tap = (x, y) => { touch(0, x, y); frame(); touch(2, x, y); };
      const until = (name) => { while (!(f.status().scene === name && f.status().entered)) frame(); };
      tap(170, 372);
      until("GameScene");
      for (let i = 0; i < 200; ++i) frame();
      for (let t = 0; t < 1240; t += 40) {
        for (let k = 0; k < 4; ++k) { tap(330, 300); for (let i = 0; i < 5; ++i) frame(); }
        touch(0, 320, 300);
        for (const x of [360, 400, 330, 280]) touch(1, x, 300);
        touch(2, 280, 300);
        for (let i = 0; i < 12; ++i) frame();
      }
      while (f.status().scene === "GameScene") frame();
      return { frames, ms: ms / frames, mostDrawCalls, uploads, framesWithUploads };
    });
  } finally {
    await visit.close();
  }
}

// 3. and 4. The play on the real clock: the page's own frames, taps every 100 ms.
async function realPlay(site, renderer, slowdown, viewport = phone) {
  const { page, visit } = await openAt9999(site, renderer, false, viewport);
  try {
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    await page.waitForFunction(() => window.fuwarika.status().scene === "MainMenuScene" && window.fuwarika.status().entered,
                               { timeout: 60000, polling: 50 });
    await installToCanvas(page);
    await page.evaluate(() => {
      const f = window.fuwarika, at = window.toCanvas;
      f.touch(0, 0, ...at(170, 372));
      setTimeout(() => f.touch(2, 0, ...at(170, 372)), 50);
    });
    await page.waitForFunction(() => window.fuwarika.status().scene === "GameScene" && window.fuwarika.status().entered,
                               { timeout: 60000, polling: 50 });
    await sleep(3500);  // the ready sign
    if (slowdown > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await page.evaluate(() => {
      const f = window.fuwarika, at = window.toCanvas;
      window.tapping = setInterval(() => {
        f.touch(0, 0, ...at(330, 300));
        setTimeout(() => f.touch(2, 0, ...at(330, 300)), 30);
      }, 100);
      window.intervals = [];
      window.frameWork.length = 0;
      let last = 0;
      const tick = (t) => {
        if (last) window.intervals.push(t - last);
        last = t;
        window.pacing = requestAnimationFrame(tick);
      };
      window.pacing = requestAnimationFrame(tick);
    });
    const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const t0 = Date.now(), b0 = await busy();
    await sleep(seconds * 1000);
    const b1 = await busy(), t1 = Date.now();
    const { intervals, work } = await page.evaluate(() => {
      clearInterval(window.tapping);
      cancelAnimationFrame(window.pacing);
      // Each display frame has the game's callback and the pacing one's (a few µs).
      return { intervals: window.intervals, work: window.frameWork.slice() };
    });
    work.sort((a, b) => a - b);
    const scene = await page.evaluate(() => window.fuwarika.status().scene);
    if (scene !== "GameScene") console.log(`(${renderer}: the play ended early, in ${scene})`);
    const span = intervals.reduce((a, b) => a + b, 0);
    return { cpuMsPerSecond: ((b1 - b0) * 1000) / ((t1 - t0) / 1000), fps: (intervals.length * 1000) / span,
             over20: intervals.filter((d) => d > 20).length, frames: intervals.length,
             worst: Math.max(...intervals), workP99: work[Math.floor(work.length * 0.99)] || 0,
             workWorst: work.at(-1) || 0 };
  } finally {
    await visit.close();
  }
}

const best = (list, key) => list.reduce((a, b) => (b[key] < a[key] ? b : a));
// SwiftShader, as the tests draw, or Mesa's llvmpipe through ANGLE (faster: a
// software GPU the pacing figures wait on less). FUWARIKA_BENCH_GPU=swiftshader|llvmpipe.
const gpuName = process.env.FUWARIKA_BENCH_GPU || "llvmpipe";
const browserArgs = gpuName === "llvmpipe" ? ["--use-gl=angle", "--use-angle=gl-egl", "--enable-gpu", "--ignore-gpu-blocklist"] : [];
const site = await startSite({ browserArgs });
const results = { gl: { manual: [], battery: [], slow: [], slowAt1: [] }, cpu: { manual: [], battery: [], slow: [], slowAt1: [] } };
try {
  for (let r = 0; r < runs; ++r) {
    for (const renderer of ["gl", "cpu"]) {
      results[renderer].manual.push(await manualPlay(site, renderer));
      if (process.env.FUWARIKA_BENCH_VERBOSE) console.log(renderer, JSON.stringify(results[renderer].manual.at(-1)));
      results[renderer].battery.push(await realPlay(site, renderer, 1));
      results[renderer].slow.push(await realPlay(site, renderer, 6));
      results[renderer].slowAt1.push(await realPlay(site, renderer, 6, { width: 390, height: 844, scale: 1 }));
    }
  }
} finally {
  await site.stop();
}
const page = {};
for (const renderer of ["gl", "cpu"]) {
  const manual = best(results[renderer].manual, "ms");
  const battery = best(results[renderer].battery, "cpuMsPerSecond");
  const slow = best(results[renderer].slow, "over20");
  page[renderer] = manual;
  console.log(`page ${renderer}: ${manual.frames} play frames, ${manual.ms.toFixed(3)} ms of the main thread a frame ` +
              `(390x844 @3, manual clock)`);
  if (renderer === "gl") {
    console.log(`page gl: at most ${manual.mostDrawCalls} draw calls a play frame; ${manual.uploads} textures sent in ` +
                `${manual.framesWithUploads} of the ${manual.frames - 200} frames after the ready sign`);
  }
  console.log(`page ${renderer} at 60 fps: ${battery.cpuMsPerSecond.toFixed(0)} ms of the main thread's CPU a second of play ` +
              `(${battery.fps.toFixed(1)} fps, ${battery.over20} of ${battery.frames} frames over 20 ms)`);
  const slowAt1 = best(results[renderer].slowAt1, "over20");
  for (const [what, r] of [["390x844 @3", slow], ["390x844 @1", slowAt1]]) {
    console.log(`page ${renderer} at 6x slowdown, ${what}: ${r.fps.toFixed(1)} fps, ${r.over20} of ${r.frames} frames ` +
                `over 20 ms (worst ${r.worst.toFixed(1)} ms); the main thread's work a display frame p99 ` +
                `${r.workP99.toFixed(1)} ms, worst ${r.workWorst.toFixed(1)} ms`);
  }
}
console.log(`gpu/cpu: ${(page.gl.ms / page.cpu.ms).toFixed(3)}`);
