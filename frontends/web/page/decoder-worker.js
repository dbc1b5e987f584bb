// The game's pictures decoded off the page's thread (decoder.js sends them): a
// PNG's pixels exactly as the game's own decoder makes them, straight RGBA, a
// transparent pixel keeping its colour. The browser's image decoders cannot give
// those (they clear the colour of transparent pixels), so the file is read here:
// its data inflated by the browser's DecompressionStream, its rows unfiltered.
// Only what the game ships is taken: 8-bit RGBA, not interlaced, every chunk
// whole. Anything else, or anything odd, is answered without pixels and the
// game decodes the file itself, to the same pixels or the same error.
"use strict";

// The game's limits for a picture (engine/render/Image.h): beyond them it refuses the file.
const MAX_SIDE = 8192, MAX_PIXELS = 4096 * 4096;
const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

// { width, height, pixels, opaque } or null.
async function decode(bytes) {
  if (bytes.length < 8 || SIGNATURE.some((b, i) => bytes[i] !== b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let width = 0, height = 0, ended = false;
  const data = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = at + 8;
    if (length > bytes.length - body - 4) return null;  // runs past the end
    if (at === 8) {
      // The header first: 8-bit RGBA (colour type 6), deflate, no interlace.
      if (type !== "IHDR" || length !== 13) return null;
      width = view.getUint32(body);
      height = view.getUint32(body + 4);
      const [depth, colour, compression, filter, interlace] = bytes.subarray(body + 8, body + 13);
      if (depth !== 8 || colour !== 6 || compression || filter || interlace) return null;
      if (!width || !height || width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) return null;
    } else if (type === "IDAT") {
      data.push(bytes.subarray(body, body + length));
    } else if (type === "IEND") {
      ended = true;
      break;
    } else if (type === "IHDR" || type === "tRNS" || (type.charCodeAt(0) & 32) === 0) {
      return null;  // a second header, transparency beside alpha, a critical chunk not ours
    }
    at = body + length + 4;
  }
  if (!ended || !data.length) return null;
  const stream = new Blob(data).stream().pipeThrough(new DecompressionStream("deflate"));
  const raw = new Uint8Array(await new Response(stream).arrayBuffer());
  const stride = width * 4;
  if (raw.length < height * (stride + 1)) return null;
  const out = new Uint8Array(height * stride);
  // Each row: its filter byte, then the bytes filtered against the pixel on the
  // left (a), the one above (b) and the one above left (c), all 0 off the picture.
  for (let y = 0, src = 0; y < height; ++y, src += stride) {
    const filter = raw[src++], row = y * stride, up = row - stride;
    if (filter > 4) return null;
    for (let i = 0; i < stride; ++i) {
      const x = raw[src + i];
      const a = i >= 4 ? out[row + i - 4] : 0;
      const b = y > 0 ? out[up + i] : 0;
      let v = x;
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const c = i >= 4 && y > 0 ? out[up + i - 4] : 0;
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[row + i] = v;  // a Uint8Array keeps the low byte
    }
  }
  let opaque = true;
  for (let i = 3; i < out.length && opaque; i += 4) opaque = out[i] === 255;
  return { width, height, pixels: out.buffer, opaque };
}

self.onmessage = async ({ data: { id, bytes } }) => {
  let picture = null;
  try {
    picture = await decode(bytes);
  } catch {
    // a damaged stream: the game's decoder says what is wrong with it
  }
  self.postMessage({ id, ...picture }, picture ? [picture.pixels] : []);
};
