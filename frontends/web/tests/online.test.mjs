// The browser game against the game's own server (fuwarika-server serving the
// site and the API at one origin): the page registers, journals its play and
// uploads it; its ranking screen shows everyone's board with its own row marked,
// among players of the headless runner's; and a transfer code in the address is
// taken before the game starts, the page then playing the carried profile (the
// code gone from the address) while the device it came from is read-only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch, openPage, quick, siteDir, started, status } from "./browser.mjs";
import { playAndSave, playScript } from "./play.mjs";

const serverBinary = process.env.FUWARIKA_SERVER;
const headless = process.env.FUWARIKA_HEADLESS;
const resources = process.env.FUWARIKA_RESOURCES;
const skip = quick ? "quick" : !serverBinary ? "no fuwarika-server in this build" : false;

async function startGameServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-online-"));
  const child = spawn(serverBinary, ["--site", siteDir(), "--db", `sqlite:${dir}/fuwarika.db`, "--resources", resources,
                                     "--port", "0", "--replay-workers", "1", "--quiet"],
                      { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /listening at (http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (m) resolve(m[1]);
    });
    child.once("exit", (code) => reject(new Error(`fuwarika-server ended (${code}):\n${out}`)));
  });
  return { url, dir, stop: () => new Promise((r) => (child.exitCode !== null ? r() : (child.once("exit", r), child.kill()))) };
}

// A player of the runner's, online: its data folder.
function runnerPlays(server, script, dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-rival-"))) {
  const file = path.join(dataDir, "..", path.basename(dataDir) + ".txt");
  fs.writeFileSync(file, script);
  const r = spawnSync(headless, ["--server", server.url, "--data-dir", dataDir, "--script", file, "--no-draw"],
                      { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return { dataDir, log: r.stderr, secret: fs.readFileSync(path.join(dataDir, "online.secret"), "utf8").trim() };
}

async function api(server, secret, method, route, body) {
  const r = await fetch(server.url + route, {
    method, headers: { Authorization: "Bearer " + secret, "Content-Type": "application/json" },
    body: body && JSON.stringify(body),
  });
  return { status: r.status, body: await r.json() };
}

// Frames on a manual-clock page until `check(status)` holds (the network answers in real time).
async function stepUntilStatus(page, check, what, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await page.evaluate(() => (window.fuwarika.step(1), window.fuwarika.status()));
    if (check(s)) return s;
    if (Date.now() > end) throw new Error(`no ${what}: ${JSON.stringify(s.online)}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

test("the page ranks against the server and takes a transfer code from its address", { skip }, async () => {
  const server = await startGameServer();
  let browser = await launch();
  try {
    const rivals = [runnerPlays(server, playAndSave({ first: true, taps: 60 })),
                    runnerPlays(server, playAndSave({ first: true, taps: 60 }))];
    for (const r of rivals) assert.match(r.log, /0 piece\(s\) waiting/);

    let page = await openPage(browser, server.url + "/?clock=manual");
    await started(page);
    // Registered within the logo's first second, as a page on a network does; with
    // the manual clock the frames wait for the answer.
    await stepUntilStatus(page, (s) => s.online && s.online.player, "registration");
    await playScript(page, playAndSave({ first: true, taps: 20 }));
    let s = await stepUntilStatus(page, (s) => s.online && s.online.seq === 1 && s.online.waiting === 0,
                                  "upload of the page's first piece");
    const name = s.online.player;
    assert.ok(name, "registered");

    await playScript(page, "tap 470 204\nwait 1\n");  // ランキング
    s = await stepUntilStatus(page, (s) => s.online.boards["price-week"]?.state === "shown", "everyone's board");
    const board = s.online.boards["price-week"];
    assert.equal(board.players, 3);
    assert.deepEqual([...new Set(board.rows.filter((r) => r.mine).map((r) => r.name))], [name]);  // in the top and among its neighbours
    assert.ok(s.serviceScreen);
    if (process.env.FUWARIKA_SHOTS) {
      fs.mkdirSync(process.env.FUWARIKA_SHOTS, { recursive: true });
      await page.screenshot({ path: path.join(process.env.FUWARIKA_SHOTS, "web-everyone.png") });
    }
    await page.close();
    await browser.close();

    // A code of the first rival's, opened in a browser of its own, as its QR code would.
    const code = (await api(server, rivals[0].secret, "POST", "/api/v1/transfer", {})).body.code;
    browser = await launch();
    page = await openPage(browser, server.url + "/?clock=manual&transfer=" + code);
    await started(page);
    s = await stepUntilStatus(page, (s) => s.frame > 0, "the game's start");
    const carried = (await api(server, rivals[0].secret, "GET", "/api/v1/me")).body;
    assert.equal(s.online.player, carried.name);
    for (const [key, value] of Object.entries(carried.profile)) assert.equal(s.store[key], value, key);
    assert.equal(new URL(page.url()).searchParams.get("transfer"), null, "the code left the address");
    assert.equal(carried.readOnly, true, "the old device's secret writes no more");
    const old = runnerPlays(server, "until MainMenuScene\nwait 10\n", rivals[0].dataDir);
    assert.match(old.log, /read-only/);
  } finally {
    await browser.close();
    await server.stop();
  }
});
