// Lighthouse's audit of the web game (its default mobile run: a mid-range phone,
// simulated slow 4G and 4x CPU), in Debian's Chromium, headless, against the
// built site on a server of its own on 127.0.0.1 (serve.mjs, or FUWARIKA_WEB_SERVER
// as the browser tests take it). Lighthouse is pinned by bench/web/lighthouse's
// lock file (npm ci there on first use; no browser is downloaded). Prints each
// category's score, the audits that failed and the main timings; the last line
// is "lighthouse: performance P, accessibility A, best practices B, SEO S".
// Against serve.mjs the page's ask for the online service (/api/v1/health) is a
// 404, which Lighthouse counts as a console error; FUWARIKA_WEB_SERVER set to
// fuwarika-server (frontends/web/README.md) audits the site as web.sh serves it.
//   node bench/web/lighthouse.mjs [BUILD_DIR] (default build/; the site is BUILD_DIR/web/site)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const build = path.resolve(process.argv[2] || path.join(root, "build"));
const site = process.env.FUWARIKA_SITE || path.join(build, "web/site");
const tool = path.join(here, "lighthouse");
const lock = path.join(tool, "package-lock.json");
if (!fs.existsSync(path.join(tool, "node_modules/.fuwarika-installed")) ||
    fs.readFileSync(path.join(tool, "node_modules/.fuwarika-installed"), "utf8") !== fs.readFileSync(lock, "utf8")) {
  const ci = spawnSync("npm", ["ci", "--no-audit", "--no-fund"], { cwd: tool, stdio: "inherit",
                                                                  env: { ...process.env, PUPPETEER_SKIP_DOWNLOAD: "1" } });
  if (ci.status !== 0) process.exit(1);
  fs.copyFileSync(lock, path.join(tool, "node_modules/.fuwarika-installed"));
}
const { default: lighthouse } = await import(path.join(tool, "node_modules/lighthouse/core/index.js"));
const chromeLauncher = await import(path.join(tool, "node_modules/chrome-launcher/dist/index.js"));
const { chromiumPath, startServer } = await import(path.join(root, "frontends/web/tests/browser.mjs"));

const server = await startServer(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-lighthouse-"));
const flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const chrome = await chromeLauncher.launch({ chromePath: chromiumPath(), chromeFlags: flags, userDataDir: profile,
                                             logLevel: "silent" });
try {
  const run = await lighthouse(server.url, { port: chrome.port, output: "json", logLevel: "error",
                                             onlyCategories: ["performance", "accessibility", "best-practices", "seo"] });
  const lhr = run.lhr;
  const score = (id) => Math.round(lhr.categories[id].score * 100);
  for (const [id, c] of Object.entries(lhr.categories)) {
    console.log(`${c.title}: ${score(id)}`);
    for (const ref of c.auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 0.9) console.log(`  failed: ${a.title}${a.displayValue ? " (" + a.displayValue + ")" : ""}`);
    }
  }
  for (const id of ["first-contentful-paint", "largest-contentful-paint", "interactive", "total-blocking-time", "total-byte-weight"]) {
    if (lhr.audits[id]) console.log(`${lhr.audits[id].title}: ${lhr.audits[id].displayValue}`);
  }
  if (process.env.FUWARIKA_LIGHTHOUSE_DETAILS) {
    for (const id of ["long-tasks", "mainthread-work-breakdown", "bootup-time", "errors-in-console", "layout-shifts", "layout-shift-elements"]) {
      console.log(id + ": " + JSON.stringify((lhr.audits[id]?.details?.items || []).slice(0, 8)));
    }
  }
  console.log(`lighthouse: performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
              `best practices ${score("best-practices")}, SEO ${score("seo")}`);
} finally {
  await chrome.kill();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
