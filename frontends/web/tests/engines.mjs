// The players' other two browser engines, each behind the same few calls:
// Firefox (Debian's firefox-esr, headless, driven by puppeteer-core over WebDriver
// BiDi) and WebKit, Safari's engine (Debian's WebKitGTK MiniBrowser, driven by
// WebKitWebDriver over WebDriver, in an X server of its own: Xvfb). Firefox's
// sound runs into a PulseAudio null sink of its own (without a sound device its
// AudioContext stays suspended).
//   const b = await engine.launch(); await b.goto(url); await b.evaluate(fn, ...args);
//   await b.press(x, y) / b.release(x, y) (CSS pixels; WebKit's driver sends touch
//   actions as mouse pointers, so both press a mouse); await b.reload(); await b.close();
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const which = (name) => spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).stdout.trim() || null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, "127.0.0.1", () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

// A process of ours, ended with the engine.
function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], ...options });
  let err = "";
  child.stderr?.on("data", (d) => (err += d));
  return {
    child,
    stderr: () => err,
    stop: () => new Promise((r) => {
      if (child.exitCode !== null || child.signalCode) return r();
      child.once("exit", r);
      child.kill();
    }),
  };
}

async function nullSink(dir) {
  if (!which("pulseaudio")) return null;
  const socket = path.join(dir, "pulse.socket");
  const pulse = start("pulseaudio", ["--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm",
                                     "--load=module-null-sink", `--load=module-native-protocol-unix socket=${socket}`],
                      { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir } });
  for (let i = 0; i < 50 && !fs.existsSync(socket); ++i) await sleep(100);
  return fs.existsSync(socket) ? { server: `unix:${socket}`, stop: pulse.stop } : (await pulse.stop(), null);
}

const firefox = {
  name: "Firefox",
  missing: () => (which("firefox-esr") ? null : "firefox-esr is not installed"),
  async launch() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-firefox-"));
    const pulse = await nullSink(dir);
    const env = { ...process.env };
    if (pulse) env.PULSE_SERVER = pulse.server;
    const browser = await puppeteer.launch({
      browser: "firefox", executablePath: which("firefox-esr"), headless: true, userDataDir: path.join(dir, "profile"),
      env, protocolTimeout: 120000,
      // Sound may start without a press here; nothing of Firefox's own reaches out.
      extraPrefsFirefox: { "media.autoplay.default": 0, "network.captive-portal-service.enabled": false },
    });
    const page = await browser.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(`${m.type()}: ${m.text()}`));
    page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
    await page.setViewport({ width: 640, height: 960 });
    return {
      lines,
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      evaluate: (fn, ...args) => page.evaluate(fn, ...args),
      press: async (x, y) => {
        await page.mouse.move(x, y);
        await page.mouse.down();
      },
      release: (x, y) => page.mouse.up({ x, y }),
      async close() {
        await browser.close();
        if (pulse) await pulse.stop();
        fs.rmSync(dir, { recursive: true, force: true });
      },
    };
  },
};

const webkitBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const webkit = {
  name: "WebKit",
  missing: () => (!which("WebKitWebDriver") ? "webkit2gtk-driver is not installed"
                  : !fs.existsSync(webkitBrowser) ? `no ${webkitBrowser}` : !which("Xvfb") ? "Xvfb is not installed" : null),
  async launch() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-webkit-"));
    // An X server of its own: Xvfb says its display on a pipe once it is up.
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "800x1100x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    const display = await new Promise((resolve, reject) => {
      let out = "";
      xvfb.stdio[3].on("data", (d) => {
        out += d;
        if (out.includes("\n")) resolve(":" + out.trim());
      });
      xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
    });
    const port = await freePort();
    const driver = start("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                         { env: { ...process.env, DISPLAY: display, HOME: dir, XDG_RUNTIME_DIR: dir } });
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, where, body) => {
      const r = await fetch(base + where, { method, headers: { "Content-Type": "application/json" },
                                            body: body && JSON.stringify(body) });
      const j = await r.json();
      if (!r.ok) throw new Error(`WebDriver ${method} ${where}: ${JSON.stringify(j.value)}`);
      return j.value;
    };
    let session = null;
    for (let i = 0; i < 50 && !session; ++i) {
      try {
        session = await call("POST", "/session", { capabilities: { alwaysMatch: { "webkitgtk:browserOptions": {
          binary: webkitBrowser, args: ["--automation"] } } } });
      } catch (e) {
        if (i === 49) throw new Error(`${e.message}\n${driver.stderr()}`);
        await sleep(100);
      }
    }
    const id = session.sessionId;
    await call("POST", `/session/${id}/window/rect`, { width: 640, height: 1040 }).catch(() => {});
    // The page's own pixels: what WebDriver's viewport coordinates are.
    const pointer = (actions) => call("POST", `/session/${id}/actions`, { actions: [{ type: "pointer", id: "finger",
      parameters: { pointerType: "mouse" }, actions }] });
    return {
      lines: [],  // WebDriver shows no console; the page's own state is read instead
      goto: (url) => call("POST", `/session/${id}/url`, { url }),
      reload: () => call("POST", `/session/${id}/refresh`, {}),
      evaluate: (fn, ...args) => call("POST", `/session/${id}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1)))
                   .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e) }));`,
        args }).then((r) => {
        if (r && r.error) throw new Error(r.error);
        return r ? r.ok : null;
      }),
      press: (x, y) => pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), duration: 0 },
                                { type: "pointerDown", button: 0 }]),
      release: (x, y) => pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), duration: 0 },
                                  { type: "pointerUp", button: 0 }]),
      async close() {
        await call("DELETE", `/session/${id}`).catch(() => {});
        await driver.stop();
        await new Promise((r) => {
          if (xvfb.exitCode !== null) return r();
          xvfb.once("exit", r);
          xvfb.kill();
        });
        fs.rmSync(dir, { recursive: true, force: true });
      },
    };
  },
};

export const engines = [firefox, webkit];
