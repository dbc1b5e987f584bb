// The pictures the page's worker decodes off the page's thread (page/decoder-worker.js)
// are the game's own decoder's to the byte, for every picture the game ships and
// for each row filter; what the worker does not take it answers without pixels;
// and the game plays the same with the worker, without it, and when it dies.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { openPage, startSite, started } from "./browser.mjs";

const resources = process.env.FUWARIKA_RESOURCES || path.resolve(import.meta.dirname, "../../../resources");

function pngsUnder(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith(".png")).sort().map((f) => path.join(dir, f));
}

// In the page: the file's bytes through a worker of the page's, and through the
// game's decoder (written into its file system first); what each made of them.
function compareInPage(page, bytes) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    window.FS.writeFile("/tmp/picture.png", bytes);
    const here = window.fuwarika.decodeHere("/tmp/picture.png");
    window.testWorker ||= new Worker("decoder-worker.js");
    const there = await new Promise((resolve) => {
      window.testWorker.onmessage = (e) => resolve(e.data);
      window.testWorker.postMessage({ id: 1, bytes }, [bytes.buffer]);
    });
    const same = !!here && !!there.pixels && here.width === there.width && here.height === there.height &&
                 new Uint8Array(there.pixels).every((v, i) => v === here.pixels[i]);
    let opaque = !!here;
    for (let i = 3; here && i < here.pixels.length && opaque; i += 4) opaque = here.pixels[i] === 255;
    return { here: !!here, there: !!there.pixels, same, opaque, workerOpaque: there.opaque };
  }, Buffer.from(bytes).toString("base64"));
}

// A PNG of chunks; the decoders read no CRC, but the files are whole ones.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function ihdr(width, height, { depth = 8, colour = 6, interlace = 0 } = {}) {
  const b = Buffer.alloc(13);
  b.writeUInt32BE(width, 0);
  b.writeUInt32BE(height, 4);
  b.set([depth, colour, 0, 0, interlace], 8);
  return chunk("IHDR", b);
}
const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
// 32 pixels wide, a row for each of `filters`, of seeded noise (which meets the
// Paeth filter's ties).
const WIDE = 32;
function picture(filters, { header = ihdr(WIDE, filters.length), extra = [], end = true, data } = {}) {
  let seed = 12345;
  const noise = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 16) & 255;
  const rows = filters.map((f) => {
    const row = Buffer.alloc(1 + WIDE * 4);
    row[0] = f;
    for (let i = 1; i < row.length; ++i) row[i] = noise();
    return row;
  });
  // In the rows left unfiltered, every fourth pixel comes out see-through.
  rows.forEach((row, y) => { if (filters[y] === 0) for (let x = 0; x < WIDE; x += 4) row[1 + x * 4 + 3] = 0; });
  const idat = data ?? zlib.deflateSync(Buffer.concat(rows));
  return Buffer.concat([SIGNATURE, header, ...extra, chunk("IDAT", idat), end ? chunk("IEND", Buffer.alloc(0)) : Buffer.alloc(0)]);
}

test("the worker's pixels are the game's decoder's, for every picture shipped and every row filter; the rest it leaves to the game", async () => {
  const site = await startSite();
  try {
    const page = await openPage(site.browser, site.url + "?seed=3&clock=manual&renderer=cpu");
    await started(page);
    const files = [...pngsUnder(resources), ...pngsUnder(resources + "-2x")];
    assert.ok(files.length > 100, `pictures found under ${resources}: ${files.length}`);
    const differ = [];
    let transparent = 0;
    for (const file of files) {
      const r = await compareInPage(page, fs.readFileSync(file));
      if (!r.same || r.opaque !== r.workerOpaque) differ.push(path.relative(resources, file) + " " + JSON.stringify(r));
      if (!r.opaque) ++transparent;
    }
    assert.deepEqual(differ, []);
    assert.ok(transparent > 50, "the pictures with see-through pixels are among them");

    // Each of the five filters, on the first row (nothing above) and below it.
    for (const filters of [[0, 0, 0], [1, 1, 1], [2, 2, 2], [3, 3, 3], Array(16).fill(4), [4, 3, 1, 0, 2], [2, 0, 4, 1, 3]]) {
      const r = await compareInPage(page, picture(filters));
      assert.ok(r.same, `filters ${filters}: ${JSON.stringify(r)}`);
    }

    // What the worker leaves to the game: no pixels, whatever the game's decoder makes of it.
    const whole = picture([0, 1, 4]);
    const cases = [
      ["RGB without alpha", picture([0, 0, 0], { header: ihdr(WIDE, 3, { colour: 2 }) })],
      ["16 bits a channel", picture([0, 0, 0], { header: ihdr(WIDE, 3, { depth: 16 }) })],
      ["interlaced", picture([0, 0, 0], { header: ihdr(WIDE, 3, { interlace: 1 }) })],
      ["a palette chunk", picture([0, 0, 0], { extra: [chunk("PLTE", Buffer.alloc(3))] })],
      ["tRNS beside alpha", picture([0, 0, 0], { extra: [chunk("tRNS", Buffer.alloc(2))] })],
      ["beyond the game's size limit", picture([0, 0, 0], { header: ihdr(9000, 1) })],
      ["a row filter that does not exist", picture([0, 5, 0])],
      ["too few rows", picture([0, 0], { header: ihdr(WIDE, 3) })],
      ["no IEND", picture([0, 0, 0], { end: false })],
      ["cut inside its data", whole.subarray(0, whole.length - 20)],
      ["data that does not inflate", picture([0, 0, 0], { data: Buffer.from([0x78, 0x9c, 0xff, 0xff, 0xff, 0x00]) })],
      ["not a PNG", Buffer.from("GIF89a, or anything else")],
    ];
    for (const [what, bytes] of cases) {
      const r = await compareInPage(page, bytes);
      assert.equal(r.there, false, `${what}: the worker should leave it to the game (${JSON.stringify(r)})`);
    }
  } finally {
    await site.stop();
  }
});

// The game to its menu, frames paced so that the worker's pictures can arrive
// (each scene's pictures have all arrived before it is built); its picture there.
async function toMenu(site, before) {
  const page = await site.browser.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width: 640, height: 960 });
  await page.goto(site.url + "?seed=5&clock=manual&renderer=cpu");
  await started(page).catch((e) => {
    throw new Error(`${e.message}; the page said:\n${page.lines.join("\n")}`);
  });
  const result = await page.evaluate(async () => {
    const f = window.fuwarika;
    for (let i = 0; i < 400; ++i) {
      f.step(1);
      for (let wait = 0; f.decodesPending() > 0 && wait < 1000; ++wait) await new Promise((r) => setTimeout(r, 5));
      const s = f.status();
      if (s.scene === "MainMenuScene" && s.entered) break;
    }
    f.step(30);
    const s = f.status();
    let hash = 2166136261;
    for (const v of f.pixels()) hash = Math.imul(hash ^ v, 16777619) >>> 0;
    return { frame: s.frame, scene: s.scene, fromWorker: s.picturesFromWorker, hash };
  });
  result.lines = page.lines;
  await page.close();
  return result;
}

test("the game plays the same with the worker, without one, and when it dies", async () => {
  const site = await startSite();
  try {
    const withWorker = await toMenu(site);
    assert.equal(withWorker.scene, "MainMenuScene");
    assert.ok(withWorker.fromWorker >= 12, `the menu's pictures came from the worker: ${withWorker.fromWorker}`);
    const others = [
      ["no Worker", () => { window.Worker = undefined; }],
      ["a worker that fails to start", () => {
        const Real = window.Worker;
        window.Worker = function () { return new Real("no-such-worker.js"); };
      }],
    ];
    for (const [what, before] of others) {
      const run = await toMenu(site, before);
      assert.equal(run.scene, "MainMenuScene", what);
      assert.equal(run.fromWorker, 0, what);
      assert.equal(run.frame, withWorker.frame, what);
      assert.equal(run.hash, withWorker.hash, `${what}: the menu's picture differs`);
      assert.ok(!run.lines.some((l) => /pageerror|error stopped/i.test(l)), `${what}:\n${run.lines.join("\n")}`);
    }
  } finally {
    await site.stop();
  }
});
