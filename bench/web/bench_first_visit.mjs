// A first visit to the web game: the time from opening the page to the main
// menu on a phone's screen (390 x 844 CSS pixels at 3, the page drawn by WebGL
// at those pixels), in Debian's Chromium with a fresh profile (nothing cached, no service
// worker yet), on the open loopback and on a throttled network (PROFILES below:
// the DevTools protocol's Network.emulateNetworkConditions for the page, and the
// same rate and delay in a proxy in front of the server, which the service
// worker's own fetches, beyond the page's throttling, go through too), with the
// 2x pictures the screen wants and without them (?pictures=1). Also the bytes each
// visit fetched and, with the 2x pictures, when they had arrived and when the
// game took them up (the next scene after their arrival).
// What it leaves out: a real phone's radio and CPU (the loopback with a shaped
// rate and delay, on this machine's cores), and the time to compile the
// WebAssembly, which a real visit pays the same with either set.
// Each case runs FUWARIKA_BENCH_RUNS times (default 5), the median counts.
// Last line: "first visit, 2x/1x (throttled): R", the ratio of the median times
// to the menu on the throttled network.
//   build/bin/bench_first_visit, or node bench/web/bench_first_visit.mjs [BUILD_DIR]
import path from "node:path";
import { build, tests } from "./site.mjs";

const { startSite } = await import(path.join(tests, "browser.mjs"));
const { playScript } = await import(path.join(tests, "play.mjs"));

// A mid-range phone on a good mobile network: 20 Mbit/s down, 5 up, 40 ms there and back.
const PROFILES = {
  loopback: null,
  throttled: { offline: false, latency: 40, downloadThroughput: (20e6 / 8), uploadThroughput: (5e6 / 8) },
};

// A proxy in front of `target` holding each answer back by the round trip and
// sending all bodies at once through one link of the given rate.
async function throttle(target, { latency, downloadThroughput }) {
  const http = await import("node:http");
  let free = 0;  // when the link is next free, ms
  const sleep = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));
  const server = http.createServer((req, res) => {
    const out = http.request(new URL(req.url, target), { method: req.method, headers: req.headers }, async (back) => {
      try {
        await sleep(latency);
        res.writeHead(back.statusCode, back.headers);
        for await (const chunk of back) {
          free = Math.max(free, Date.now()) + (1000 * chunk.length) / downloadThroughput;
          await sleep(free - Date.now());
          if (!res.write(chunk))
            await new Promise((r) => {
              const go = () => (res.off("drain", go), res.off("close", go), r());
              res.on("drain", go);
              res.on("close", go);
            });
        }
        res.end();
      } catch {
        res.destroy();
      }
    });
    out.on("error", () => res.destroy());
    req.pipe(out);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: async () => {
      server.closeAllConnections?.();
      await new Promise((r) => server.close(r));
    },
  };
}

async function visit(query, network, siteDir) {
  const site = await startSite({ counting: true, ...(siteDir ? { site: siteDir } : {}) });
  const link = network ? await throttle(site.url, network) : null;
  try {
    const page = await site.browser.newPage();
    page.lines = [];
    const t0 = Date.now();
    const stamp = (m) => page.lines.push({ text: m.text(), at: Date.now() - t0 });
    page.on("console", stamp);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    if (network) {
      const cdp = await page.target().createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", network);
    }
    await page.goto((link ? link.url : site.url) + query);
    const at = async (pattern, timeout = 120000) => {
      const end = Date.now() + timeout;
      while (Date.now() < end) {
        const hit = page.lines.find((l) => pattern.test(l.text));
        if (hit) return hit.at;
        await new Promise((r) => setTimeout(r, 20));
      }
      return null;
    };
    const menu = await at(/scene MainMenuScene/);
    if (menu === null) throw new Error("no menu:\n" + page.lines.map((l) => l.text).join("\n"));
    let arrived = null, takenUp = null;
    if (!query.includes("pictures=1")) {
      arrived = await at(/2x pictures arrived/);
      // The next scene change after their arrival: a tap on Start (the help comes first).
      await playScript(page, "tap 170 372");
      takenUp = await at(/pictures from the 2x set/, 30000);
    }
    await new Promise((r) => setTimeout(r, 300));
    const bodies = site.answers.filter((a) => a.status === 200);
    const bytes = (re) => bodies.filter((a) => re.test(a.path)).reduce((n, a) => n + a.bytes, 0);
    return { menu, arrived, takenUp, total: bytes(/./), data1x: bytes(/^\/fuwarika\.data$/), data2x: bytes(/-2x/) };
  } finally {
    await site.stop();
    if (link) await link.close();
  }
}

// The cases in turn within each run, so that what others run on this machine
// falls on both sets alike.
const runs = Math.max(1, Number(process.env.FUWARIKA_BENCH_RUNS) || 5);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const cases = [];
for (const [name, network] of Object.entries(PROFILES))
  for (const [set, query] of [["1x", "?pictures=1"], ["2x", ""]])
    if (!process.env.FUWARIKA_BENCH_SETS || process.env.FUWARIKA_BENCH_SETS.includes(set))
      cases.push({ name, network, set, query, visits: [] });
// FUWARIKA_BENCH_BEFORE=SITE_DIR: another build's site (one before a change) in
// turn with these, as a 1x page.
if (process.env.FUWARIKA_BENCH_BEFORE)
  for (const [name, network] of Object.entries(PROFILES))
    cases.push({ name, network, set: "1x (before)", query: "?pictures=1", site: process.env.FUWARIKA_BENCH_BEFORE, visits: [] });
for (let r = 0; r < runs; ++r)
  for (const c of cases) c.visits.push(await visit(c.query, c.network, c.site));
const results = {};
for (const c of cases) {
  const v = c.visits[0];
  const line = [`${c.name}, ${c.set} page: to the menu ${median(c.visits.map((x) => x.menu))} ms (median of ${runs})`,
                `fetched ${v.total} bytes (1x data ${v.data1x}, 2x data ${v.data2x})`];
  if (c.set === "2x")
    line.push(`2x arrived at ${median(c.visits.map((x) => x.arrived ?? NaN))} ms, taken up at the next scene, ` +
              `${median(c.visits.map((x) => x.takenUp ?? NaN))} ms`);
  console.log(line.join("; "));
  results[`${c.name} ${c.set}`] = median(c.visits.map((x) => x.menu));
}
if (results["throttled 2x"])
  console.log(`first visit, 2x/1x (throttled): ${(results["throttled 2x"] / results["throttled 1x"]).toFixed(2)}`);
