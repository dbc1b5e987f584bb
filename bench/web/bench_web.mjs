// The web game's speed against the native build's, in one run: the same play
// (bench_play's script and seed: a 20-second play with a tap every 6 frames and a
// slide every 40), drawn, timed frame by frame natively (build/bin/bench_play)
// and in Debian's Chromium (the game's frames only, not the page's showing of
// them). Last line: "web/native: R", the ratio of milliseconds a play frame, each
// side drawing on one thread; the native game as it runs (two threads drawing
// on two cores) is printed beside it.
// Each side plays FUWARIKA_BENCH_RUNS times (default 3), the two in turn, each a
// fresh game (a fresh browser profile on the web), and each side's fastest play
// counts: on a machine shared with others, what they take only ever adds time.
//   build/bin/bench_web, or node bench/web/bench_web.mjs [BUILD_DIR] (default build/);
// the web site is BUILD_DIR/web/site, built first when it is missing.
import { spawnSync } from "node:child_process";
import path from "node:path";
import { build, tests } from "./site.mjs";

const { openPage, startSite, started, stepUntil } = await import(path.join(tests, "browser.mjs"));

// Native: bench_play's own figure for the same play. The page draws each frame on
// its one thread; natively a second thread draws some rows where there are two
// cores, so the native side runs both ways: on one drawing thread (no worker, as
// the page has none), which is the like of the page, and as the game runs.
function nativePlay(oneThread) {
  const env = { ...process.env };
  if (oneThread) env.FUWARIKA_WORKERS = "0";
  const native = spawnSync(path.join(build, "bin/bench_play"), { encoding: "utf8", env });
  const drawn = /drawn: (\d+) play frames in ([\d.]+) s \(([\d.]+) ms a frame\)/.exec(native.stdout || "");
  if (native.status !== 0 || !drawn) {
    console.error("bench_web: bench_play failed:\n" + native.stdout + native.stderr);
    process.exit(1);
  }
  return { frames: Number(drawn[1]), ms: Number(drawn[3]) };
}

// The same script, in the page: design points to canvas pixels at 640x960 are one
// to one (y flipped); every frame is timed inside the page.
function script() {
  const s = [["tap", 170, 372], ["untilHelp"], ["tap", 320, 480], ["untilGame"], ["wait", 200]];
  for (let f = 0; f < 1240; f += 40) {
    for (let t = 0; t < 4; ++t) s.push(["tap", 330, 300], ["wait", 5]);
    s.push(["down", 320, 300], ["move", 360, 300], ["move", 400, 300], ["move", 330, 300], ["move", 280, 300], ["up", 280, 300], ["wait", 12]);
  }
  return s;
}

async function webPlay() {
  const site = await startSite();
  try {
    const t0 = Date.now();
    // The CPU renderer, as bench_play draws: with WebGL the page would only gather.
    const page = await openPage(site.browser, site.url + "?seed=11&clock=manual&renderer=cpu");
    await started(page);
    const startup = Date.now() - t0;
    await stepUntil(page, "MainMenuScene");
    const result = await page.evaluate((commands) => {
      const f = window.fuwarika;
      let ms = 0, frames = 0;
      const frame = () => {
        const s = f.status();
        const inPlay = s.scene === "GameScene" && s.entered;
        const t = f.time(1);
        if (inPlay) { ms += t; ++frames; }
      };
      const until = (name) => { while (!(f.status().scene === name && f.status().entered)) frame(); };
      for (const [op, x, y] of commands) {
        if (op === "tap") { f.touch(0, 0, x, 960 - y); frame(); f.touch(2, 0, x, 960 - y); }
        else if (op === "down") f.touch(0, 0, x, 960 - y);
        else if (op === "move") f.touch(1, 0, x, 960 - y);
        else if (op === "up") f.touch(2, 0, x, 960 - y);
        else if (op === "wait") for (let i = 0; i < x; ++i) frame();
        else if (op === "untilHelp") until("HelpScene");
        else if (op === "untilGame") until("GameScene");
      }
      while (f.status().scene === "GameScene") frame();
      return { ms, frames };
    }, script());
    return { frames: result.frames, ms: result.ms / result.frames, startup };
  } finally {
    await site.stop();
  }
}

const runs = Math.max(1, Number(process.env.FUWARIKA_BENCH_RUNS) || 3);
const ones = [], twos = [], webs = [];
for (let r = 0; r < runs; ++r) {
  ones.push(nativePlay(true));
  twos.push(nativePlay(false));
  webs.push(await webPlay());
  console.log(`run ${r + 1}: native ${ones[r].ms.toFixed(3)} ms on one thread, ${twos[r].ms.toFixed(3)} ms as it runs, ` +
              `web ${webs[r].ms.toFixed(3)} ms a frame`);
}
const fastest = (plays) => plays.reduce((a, b) => (b.ms < a.ms ? b : a));
const one = fastest(ones), two = fastest(twos), web = fastest(webs);
const startups = webs.map((w) => w.startup).sort((a, b) => a - b);
console.log(`page opened to the game running: ${startups[Math.floor(startups.length / 2)]} ms (median)`);
console.log(`native, one drawing thread: ${one.frames} play frames, ${one.ms.toFixed(3)} ms a frame`);
console.log(`native as it runs (a second thread draws rows on two cores): ${two.ms.toFixed(3)} ms a frame ` +
            `(web/native ${(web.ms / two.ms).toFixed(2)})`);
console.log(`web: ${web.frames} play frames, ${web.ms.toFixed(3)} ms a frame`);
console.log(`web/native: ${(web.ms / one.ms).toFixed(2)}`);
