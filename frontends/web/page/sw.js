// The offline cache. Every file of the site is kept under its own digest, so an
// update fetches only the files that changed, and a page is only ever served the
// files of one build. The page registers this worker once the game has started:
// by then the browser's HTTP cache holds every file the page fetched, and the
// first fill takes them from there rather than downloading them a second time.
// A new build waits until the page asks for it (at the menu) or until no page of
// the old one is open.
importScripts("simd.js");

const FILES = {
@FILES@};
const CACHE = "fuwarika-files";
// Fetched only by a page whose screen wants them, and kept once it has: a first
// visit to a 1x screen never downloads the 2x pictures.
const ON_USE = new Set(["fuwarika-2x.data", "fuwarika-2x.json"]);

const scope = new URL(self.registration.scope);
const keyOf = (name) => new URL(name + "?sha256=" + FILES[name], scope).href;

// The file of the site a request is for (the scope itself is index.html), or null.
function fileOf(request) {
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  return Object.hasOwn(FILES, name) ? name : null;
}

async function sha256(bytes) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The file as this build made it: from the HTTP cache when it holds this version,
// else from the server. What is kept is the server's answer itself (its address,
// its headers: some browsers refuse a worklet from an answer made up here).
async function fetchFile(name) {
  for (const mode of ["force-cache", "no-cache"]) {
    // The page itself was fetched as the scope's address, which is what the HTTP cache knows it by.
    const url = name === "index.html" ? scope : new URL(name, scope);
    const response = await fetch(new Request(url, { cache: mode }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    if ((await sha256(await response.clone().arrayBuffer())) === FILES[name]) return response;
    // Not this build's: its body is let go (left unread, it holds the worker busy
    // and the next update check waits for it).
    await response.body?.cancel().catch(() => {});
  }
  throw new Error(`${name}: the server has another build`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Of the game's two builds, the one this browser loads (the page's choice).
    const unused = self.FuwarikaSimd.supported() ? "fuwarika-baseline.wasm" : "fuwarika.wasm";
    await Promise.all(Object.keys(FILES).filter((name) => name !== unused && !ON_USE.has(name)).map(async (name) => {
      if (!(await cache.match(keyOf(name)))) await cache.put(keyOf(name), await fetchFile(name));
    }));
    if (!self.registration.active) await self.skipWaiting();  // nothing older to wait for
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    // The caches of builds before digests per file, and this cache's other builds' files.
    for (const name of await caches.keys()) if (name.startsWith("fuwarika-") && name !== CACHE) await caches.delete(name);
    const cache = await caches.open(CACHE);
    const keep = new Set(Object.keys(FILES).map(keyOf));
    for (const request of await cache.keys()) if (!keep.has(request.url)) await cache.delete(request);
    await self.clients.claim();
  })());
});

// The page asks a waiting build to take over when the game is at the menu.
self.addEventListener("message", (event) => {
  if (event.data === "fuwarika-update") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const name = fileOf(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(keyOf(name));
    if (hit) return hit;
    if (!ON_USE.has(name)) return fetch(event.request);
    try {
      const response = await fetchFile(name);
      await cache.put(keyOf(name), response.clone());
      return response;
    } catch (e) {
      return fetch(event.request);  // another build on the server: the page's own answer
    }
  })());
});
