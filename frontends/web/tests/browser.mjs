// Starting Debian's Chromium for the tests and the benchmark, and the page's
// own helpers: console lines, the game's status, frames on demand.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

// FUWARIKA_CHROMIUM, else chromium on PATH, else Debian's.
export function chromiumPath() {
  if (process.env.FUWARIKA_CHROMIUM) return process.env.FUWARIKA_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  return "/usr/bin/chromium";
}

// A fresh profile each time; the network beyond 127.0.0.1 is closed here, so
// nothing of Chromium's own may try to reach it. WebGL comes from SwiftShader
// (--disable-gpu; asked for by name, or Chromium warns that the software fallback
// is going away) unless `extra` names an ANGLE back end of its own (the GPU
// benchmark's llvmpipe); `extra` adds switches (--disable-webgl).
export async function launch(extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-chromium-"));
  const gpu = extra.some((a) => a.startsWith("--use-angle=")) ? [] : ["--disable-gpu", "--enable-unsafe-swiftshader"];
  const args = [
    "--headless", ...gpu, "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`, ...extra,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses to start as root otherwise
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page whose console lines are kept (and waited for). `init` runs in the page
// before its own scripts, at every load.
export async function openPage(browser, url, { width = 640, height = 960, scale = 1, touch = false, init = null } = {}) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  if (init) await page.evaluateOnNewDocument(init);
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch });
  await page.bringToFront();  // a page behind another is hidden, which is the game's background
  await page.goto(url);
  return page;
}

export async function waitForLine(page, pattern, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const hit = page.lines.find((l) => pattern.test(l));
    if (hit) return hit;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no console line ${pattern} in ${timeout} ms; lines:\n${page.lines.join("\n")}`);
}

export const started = (page) => page.waitForFunction(() => window.fuwarika && window.fuwarika.started(), { timeout: 60000 });
export const status = (page) => page.evaluate(() => window.fuwarika.status());

// The site's server: serve.mjs in this process, or, with FUWARIKA_WEB_SERVER set,
// that command with the site folder as its last argument, which prints the
// address it serves at ("http://127.0.0.1:PORT/") on a line of its output and
// serves until it is ended (so the tests run against either server). Resolves
// to { url, close() }.
export async function startServer(site) {
  const command = process.env.FUWARIKA_WEB_SERVER;
  if (!command) {
    const { serve } = await import("../serve.mjs");
    const server = await serve(site);
    return {
      url: `http://127.0.0.1:${server.address().port}/`,
      close: async () => {
        server.closeAllConnections?.();
        await new Promise((r) => server.close(r));
      },
    };
  }
  const { spawn } = await import("node:child_process");
  // exec: the server itself is the child, so ending the child ends the server (a
  // shell between would leave it serving, holding our pipe and the test open).
  const child = spawn("/bin/sh", ["-c", `exec ${command} "$0"`, site], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (m) resolve(m[0]);
    });
    child.once("exit", (code) => reject(new Error(`${command} ended (${code}) before serving:\n${out}`)));
  });
  return {
    url,
    close: () => new Promise((r) => {
      child.stdout.destroy();
      if (child.exitCode !== null || child.signalCode !== null) return r();
      child.once("exit", r);
      child.kill();
    }),
  };
}

// A proxy on 127.0.0.1 in front of `target` that notes every answer: its path,
// status, Content-Encoding and the bytes of its body as sent.
export async function countingProxy(target) {
  const http = await import("node:http");
  const answers = [];
  const server = http.createServer((req, res) => {
    const out = http.request(new URL(req.url, target), { method: req.method, headers: req.headers }, (back) => {
      const answer = { path: new URL(req.url, target).pathname, status: back.statusCode,
                       encoding: back.headers["content-encoding"] || null, bytes: 0 };
      answers.push(answer);
      res.writeHead(back.statusCode, back.headers);
      back.on("data", (chunk) => (answer.bytes += chunk.length));
      back.pipe(res);
    });
    out.on("error", () => res.destroy());
    req.pipe(out);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    answers,
    close: async () => {
      server.closeAllConnections?.();
      await new Promise((r) => server.close(r));
    },
  };
}

export const siteDir = () => process.env.FUWARIKA_SITE || new URL("../../../build/web/site", import.meta.url).pathname;

// The built site (or `site`) on a server of the test's own, and a browser; both
// closed by stop().
export async function startSite({ site = siteDir(), counting = false, browserArgs = [] } = {}) {
  const server = await startServer(site);
  let proxy = null;
  if (counting) proxy = await countingProxy(server.url);
  const browser = await launch(browserArgs);
  let open = true;
  const closeServer = async () => {
    if (!open) return;
    open = false;
    if (proxy) await proxy.close();
    await server.close();
  };
  return {
    url: proxy ? proxy.url : server.url,
    answers: proxy ? proxy.answers : null,
    browser,
    closeServer,
    async stop() {
      await browser.close();
      await closeServer();
    },
  };
}

export const quick = process.env.FUWARIKA_WEB_TESTS === "quick";

// Runs frames on a page with the manual clock until its scene `name` has finished
// entering; returns the frame.
export async function stepUntil(page, name, limit = 3000) {
  return page.evaluate((name, limit) => {
    for (let i = 0; i < limit; ++i) {
      const s = window.fuwarika.status();
      if (s.scene === name && s.entered) {
        window.fuwarika.step(0);  // shows the frame reached
        return s.frame;
      }
      window.fuwarika.time(1);
    }
    throw new Error("no " + name + " in " + limit + " frames; at " + JSON.stringify(window.fuwarika.status()));
  }, name, limit);
}

// The saves have reached IndexedDB (no sync under way).
export const idle = (page) => page.waitForFunction(() => !window.fuwarika.saving(), { timeout: 30000 });

// The bytes IndexedDB holds for a file of the saves folder (null when none).
export const stored = (page, name) =>
  page.evaluate((name) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/" + name);
      get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), name);
