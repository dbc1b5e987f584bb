// What the network carries: a first visit fetches each file of the site once,
// compressed where it compresses, and then starts offline; a new build reaches a
// returning player as only the files that changed, taken at the menu with a
// notice. Counted by a proxy in front of the server, so it holds for either one.
import { test } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { openPage, quick, siteDir, startSite, waitForLine } from "./browser.mjs";

const compressible = /\.(html|css|js|wasm|data|webmanifest)$/;

test("a first visit fetches each file once, compressed, and the next starts offline", async () => {
  const site = await startSite({ counting: true });
  try {
    const page = await openPage(site.browser, site.url);
    await waitForLine(page, /scene MainMenuScene/);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    const bodies = site.answers.filter((a) => a.status === 200);
    const seen = new Map();
    for (const a of bodies) seen.set(a.path, (seen.get(a.path) || 0) + 1);
    const twice = [...seen].filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], "fetched more than once: " + JSON.stringify(site.answers));
    for (const name of ["/", "/fuwarika.js", "/fuwarika.wasm", "/fuwarika.data", "/sw.js"]) {
      const a = bodies.find((b) => b.path === name);
      assert.ok(a, `${name} fetched`);
      assert.ok(a.encoding === "br" || a.encoding === "gzip", `${name} sent compressed: ${JSON.stringify(a)}`);
    }
    for (const a of bodies) {
      if (!compressible.test(a.path)) continue;
      assert.ok(a.encoding, `${a.path} sent compressed`);
    }
    const total = bodies.reduce((n, a) => n + a.bytes, 0);
    console.log(`first visit: ${bodies.length} files, ${total} bytes`);
    assert.ok(!page.lines.some((l) => /Content.Security.Policy|Refused/i.test(l)), page.lines.join("\n"));

    await site.closeServer();
    await page.setOfflineMode(true);
    page.lines.length = 0;
    await page.reload();
    await waitForLine(page, /scene MainMenuScene/);
  } finally {
    await site.stop();
  }
});

// A copy of the built site with one file changed as a new build would change it:
// its bytes, its side files and its digest in the worker.
function siteCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-site-"));
  fs.cpSync(siteDir(), dir, { recursive: true });
  return {
    dir,
    change(name, text) {
      const file = path.join(dir, name);
      const sha = (b) => crypto.createHash("sha256").update(b).digest("hex");
      const before = sha(fs.readFileSync(file));
      fs.appendFileSync(file, text);
      for (const side of [".gz", ".br"]) fs.rmSync(file + side, { force: true });
      const worker = path.join(dir, "sw.js");
      fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(before, sha(fs.readFileSync(file))));
      for (const side of [".gz", ".br"]) fs.rmSync(worker + side, { force: true });
    },
  };
}

test("an update fetches only what changed and is taken at the menu", { skip: quick && "quick" }, async () => {
  const copy = siteCopy();
  const site = await startSite({ site: copy.dir, counting: true });
  try {
    const page = await openPage(site.browser, site.url);
    await waitForLine(page, /scene MainMenuScene/);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });

    copy.change("audio-worklet.js", "\n// the next build\n");
    site.answers.length = 0;
    page.lines.length = 0;
    await page.reload();
    // The old build runs until the menu; there the page reloads into the new one.
    await waitForLine(page, /scene MainMenuScene/);
    await page.waitForFunction(() => window.fuwarika && window.fuwarika.started() &&
                                     window.fuwarika.status().notice === "新しいバージョンになりました",
                               // Chromium's first update check after a page's start sometimes
                               // waits about a minute before it asks for sw.js.
                               { timeout: 120000, polling: 50 });
    const worklet = await page.evaluate(() => fetch("audio-worklet.js").then((r) => r.text()));
    assert.match(worklet, /the next build/, "the new build's file is the one served");
    // The site's files (the online service's calls, where the server has it, are not files).
    const fetched = site.answers.filter((a) => a.status === 200 && !a.path.startsWith("/api/")).map((a) => a.path).sort();
    assert.deepEqual(fetched, ["/audio-worklet.js", "/sw.js"], JSON.stringify(site.answers));
  } finally {
    await site.stop();
    fs.rmSync(copy.dir, { recursive: true, force: true });
  }
});

test("another site cannot frame the game", async () => {
  const site = await startSite();
  const http = await import("node:http");
  const other = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html" }).end(`<iframe src="${site.url}" width="640" height="960"></iframe>`);
  });
  await new Promise((r) => other.listen(0, "127.0.0.1", r));
  try {
    const page = await site.browser.newPage();
    const refused = [];
    page.on("console", (m) => refused.push(m.text()));
    await page.goto(`http://127.0.0.1:${other.address().port}/`);
    await new Promise((r) => setTimeout(r, 1500));
    const frame = page.frames().find((f) => f !== page.mainFrame());
    assert.ok(frame, "the frame is there");
    const ran = await frame.evaluate(() => !!window.fuwarika).catch(() => false);
    assert.equal(ran, false, "the game did not run inside another site's page");
    assert.ok(refused.some((l) => /frame-ancestors|X-Frame-Options/.test(l)), refused.join("\n"));
  } finally {
    other.closeAllConnections?.();
    await new Promise((r) => other.close(r));
    await site.stop();
  }
});
