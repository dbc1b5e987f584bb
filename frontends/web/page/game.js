// The page around the game: loading, the canvas, pointers, visibility, sound,
// the saves (saves.js) and the offline cache. The game itself is fuwarika.wasm;
// nothing here knows a rule of it.
"use strict";

(function () {
  let canvas = document.getElementById("game");  // a fresh one if the GPU's is given up
  // The game's design area in points, which is the CPU's framebuffer in pixels
  // (engine/core/Config.h's kDesignWidth and kDesignHeight).
  const DESIGN = { width: 640, height: 960 };
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");

  // A message in place of the game, with a button when there is something to do.
  function fail(text, button = null, action = null) {
    loading.style.display = "none";
    const message = document.getElementById("message");
    message.textContent = text;
    if (button) {
      const b = document.createElement("button");
      b.textContent = button;
      b.addEventListener("click", action, { once: true });
      message.append(document.createElement("br"), b);
    }
    message.style.display = "block";
  }

  // Whether WebAssembly has its own exceptions, which both of the game's builds
  // throw and catch with: a module with a tag and a try that catches it validates
  // only where it does.
  function wasmExceptions() {
    try {
      return WebAssembly.validate(new Uint8Array([
        0, 97, 115, 109, 1, 0, 0, 0,  // the header
        1, 4, 1, 96, 0, 0,            // one type: () -> ()
        3, 2, 1, 0,                   // one function of it
        13, 3, 1, 0, 0,               // one tag of it
        10, 9, 1, 7, 0, 6, 64, 7, 0, 11, 11,  // try, catch the tag, end
      ]));
    } catch {
      return false;
    }
  }

  // What the game cannot do without, said plainly with what to do about it.
  const wasm = typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function";
  const missing = [
    [!wasm, "WebAssembly"],
    [wasm && !wasmExceptions(), "WebAssembly exception handling"],
    [!canvas.getContext || !window.ImageData, "canvas"],
    [!window.PointerEvent, "Pointer Events"],
  ].filter(([lacks]) => lacks).map(([, what]) => what);
  if (missing.length) {
    fail("このブラウザは " + missing.join("、") + " に対応していないため、ゲームを始められません。" +
         "新しいブラウザ（Chrome、Firefox、Safari の最新版など）でひらいてください。");
    console.error("fuwarika: this browser has no " + missing.join(", "));
    return;
  }
  // WebAssembly SIMD (a module using the v128 type validates only where it is
  // there): the game's build with it, else the one without, slower but the same.
  const simd = window.FuwarikaSimd.supported();

  // ?seed=N fixes the random seed; ?clock=manual leaves the frames to fuwarika.step (tests).
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has("seed")) args.push("--seed", query.get("seed"));
  if (query.get("clock") === "manual") args.push("--manual-clock");
  // ?renderer=cpu draws on the CPU; gl (the default) with WebGL where the browser has it.
  if (["gl", "cpu"].includes(query.get("renderer"))) args.push("--renderer", query.get("renderer"));
  // ?pictures=2 asks for the 2x pictures whatever the renderer draws at (tests, the benchmark).
  if (query.has("pictures")) args.push("--pictures", query.get("pictures"));
  // ?transfer=CODE (a transfer code's QR opens the game so): taken before the game
  // starts, and gone from the address at once, so a reload does not try it again.
  if (query.get("transfer")) {
    args.push("--transfer", query.get("transfer"));
    query.delete("transfer");
    history.replaceState(null, "", location.pathname + (query.toString() ? "?" + query : "") + location.hash);
  }

  let started = false;
  let hidden = document.hidden;

  // ---- the picture. With the GPU (the game says which, renderer()) the canvas
  // is the whole window at its device pixels and the game draws it all, the
  // design area shown whole in the middle. On the CPU the 640x960 framebuffer is
  // the canvas; the page scales the canvas to the largest box of its shape the
  // window holds (show-all), placed on whole device pixels, and the compositor
  // does the scaling. Until the game says, the page lays out for the renderer it
  // asked for, so the canvas does not jump when the game starts ----
  let mode = query.get("renderer") === "cpu" ? "cpu" : "gl";
  let screen = null;  // the CPU's 2D context, made when first needed
  let image = null;

  function present(pointer, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      resize();
    }
    screen ||= canvas.getContext("2d", { alpha: false });
    // A view straight onto the wasm memory; made again when the memory grows.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.pointer !== pointer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4), width, height);
      image.pointer = pointer;
    }
    screen.putImageData(image, 0, 0);
    shown();
  }
  function shown() {
    if (loading.style.display !== "none") loading.style.display = "none";
  }

  // The game's choice, at its start, and the CPU's again when a lost WebGL
  // context does not come back (that canvas can never hold a 2D context).
  function renderer(kind) {
    if (kind === "cpu" && mode === "gl") {
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = Module.canvas = fresh;
      listen(canvas);
      canvas.width = DESIGN.width;
      canvas.height = DESIGN.height;
    }
    mode = kind;
    resize();
  }

  function resize() {
    const ratio = window.devicePixelRatio || 1;
    if (mode === "gl") {
      // The CSS box (the window) times the device pixel ratio.
      canvas.style.left = canvas.style.top = "0px";
      canvas.style.width = "100vw";
      canvas.style.height = "100vh";
      const box = canvas.getBoundingClientRect();
      const w = Math.max(1, Math.round(box.width * ratio)), h = Math.max(1, Math.round(box.height * ratio));
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      if (started && !stopped) {
        Module._fuwarika_resize(w, h);
        fetchPictures();  // a denser screen may want the 2x pictures now
      }
      return;
    }
    const W = window.innerWidth * ratio, H = window.innerHeight * ratio;
    const scale = Math.min(W / canvas.width, H / canvas.height);
    const w = Math.round(canvas.width * scale), h = Math.round(canvas.height * scale);
    canvas.style.width = w / ratio + "px";
    canvas.style.height = h / ratio + "px";
    canvas.style.left = Math.round((W - w) / 2) / ratio + "px";
    canvas.style.top = Math.round((H - h) / 2) / ratio + "px";
  }
  canvas.width = DESIGN.width;
  canvas.height = DESIGN.height;
  window.addEventListener("resize", resize);
  // A new device pixel ratio (the page zoomed, the window moved to another screen).
  (function ratioChanges() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener("change", () => {
      resize();
      ratioChanges();
    }, { once: true });
  })();
  resize();

  // ---- pointers: each finger (or the mouse's left button) is one touch ----
  // The numbers are WebGame::Phase's (frontends/web/WebGame.h), which are the core's.
  const phases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
  function pointer(e) {
    if (!started || stopped) return;
    if (e.type === "pointerdown") {
      if (e.pointerType === "mouse" && e.button !== 0) return;
      audio.unlock();
      canvas.setPointerCapture(e.pointerId);
    }
    e.preventDefault();
    const box = canvas.getBoundingClientRect();
    const x = (e.clientX - box.left) * (canvas.width / box.width);
    const y = (e.clientY - box.top) * (canvas.height / box.height);
    Module._fuwarika_touch(phases[e.type], e.pointerId, x, y);
  }
  function listen(c) {
    for (const type of Object.keys(phases)) c.addEventListener(type, pointer, { passive: false });
    c.addEventListener("contextmenu", (e) => e.preventDefault());
  }
  listen(canvas);
  window.addEventListener("keydown", () => audio.unlock());

  // ---- the background: a hidden page (tab switched, phone locked) ----
  function visibility(nowHidden) {
    if (nowHidden === hidden && started) return;
    hidden = nowHidden;
    if (!started || stopped) return;
    Module._fuwarika_background(hidden ? 1 : 0);
    audio.setRunning(!hidden);
  }
  document.addEventListener("visibilitychange", () => visibility(document.hidden));
  window.addEventListener("pagehide", () => visibility(true));
  window.addEventListener("pageshow", () => visibility(document.hidden));

  // ---- saves: the writable folder kept in IndexedDB (saves.js), one tab at a time ----
  let stopped = false;
  // The game in this page ends here for good (another page has the saves now);
  // what it had saved is kept.
  function stop(text) {
    if (stopped) return;
    stopped = true;
    saves.stop();
    if (started) {
      Module._fuwarika_background(1);
      audio.setRunning(false);
    }
    canvas.style.display = "none";
    fail(text, "このタブであそぶ", () => {
      sessionStorage.setItem("fuwarika-take", "1");
      location.reload();
    });
  }
  let toldWriteFailed = false;
  const saves = window.FuwarikaSaves.create({
    folder: "/data",
    onUnavailable: () => afterStart(() => notice("このブラウザではデータが保存されません")),
    onWriteFailed: () => {
      if (toldWriteFailed) return;
      toldWriteFailed = true;
      afterStart(() => notice("データを保存できませんでした"));
    },
    onStale: () => stop("別のタブで新しいデータが保存されたため、このタブのゲームを止めました。"),
    onLost: () => stop("ふわりかを別のタブで開いたため、このタブのゲームを止めました。"),
  });
  const syncSaves = () => saves.save();
  const afterSaves = (fn) => saves.afterSaves(fn);
  // The online service lives at the page's own origin when it answers there (the
  // game's server); offline, the game still journals if this browser registered
  // before. ?offline leaves it out.
  function probeService() {
    if (query.has("offline")) return;
    addRunDependency("service");
    const gaveUp = new AbortController();
    const timer = setTimeout(() => gaveUp.abort(), 3000);
    fetch("/api/v1/health", { cache: "no-store", signal: gaveUp.signal })
      .then((r) => r.ok)
      .catch(() => false)
      .then((answered) => {
        clearTimeout(timer);
        args.push(answered ? "--online" : "--online-if-registered");
        removeRunDependency("service");
      });
  }
  function readSaves() {
    addRunDependency("saves");
    saves.read(FS).then(() => removeRunDependency("saves"));
  }
  const untilStart = [];
  function afterStart(fn) {
    if (started) fn();
    else untilStart.push(fn);
  }

  // ---- sound ----
  const audio = window.FuwarikaAudio.create(() => Module);
  // ---- the pictures a scene asks for ahead, decoded by a worker off this thread ----
  const decoder = window.FuwarikaDecoder.create(() => Module);

  // ---- the module ----
  window.Module = {
    canvas,
    locateFile: (path, prefix) => prefix + (path === "fuwarika.wasm" && !simd ? "fuwarika-baseline.wasm" : path),
    arguments: args,
    preRun: [readSaves, probeService],
    postRun: [
      () => {
        started = true;
        Module._fuwarika_resize(canvas.width, canvas.height);
        visibility(document.hidden);
        audio.start();
        offline();
        // A returning visit has them in the offline cache; a first one fetches them
        // once it has reached the menu, which it does as fast as a 1x visit.
        if (navigator.serviceWorker && navigator.serviceWorker.controller) {
          pictures.allowed = true;
          fetchPictures();
        }
        for (const fn of untilStart.splice(0)) fn();
        if (sessionStorage.getItem("fuwarika-updated")) {
          sessionStorage.removeItem("fuwarika-updated");
          notice("新しいバージョンになりました");
        }
      },
    ],
    print: (text) => {
      console.log(text);
      const scene = /^fuwarika: frame \d+ scene (\w+)$/.exec(text);
      if (scene) sceneEntered(scene[1]);
    },
    // The engine's log lines carry their level; the rest of stderr is a warning.
    printErr: (text) => {
      const level = /^\[(debug|info|error)\] /.exec(text);
      (level ? console[level[1]] : console.warn)(text);
    },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1])) / Number(m[2]) + "%";
    },
    onAbort: (what) => fail("エラーでゲームが止まりました。ページを読みなおしてください。(" + what + ")"),
    // What the module calls on the page (the EM_JS of WebGame.cpp, WebBridge.cpp,
    // ImageJpegStb.cpp and PageDecoder.cpp); window.fuwarika below is the other
    // way round, the tests' and the benchmark's hold on the game.
    fuwarikaPage: { present, shown, renderer, syncSaves, share, encodeJpeg, decodeBegin: decoder.begin },
  };

  // For tests and the benchmark: frames on demand, the game's state and picture.
  window.fuwarika = {
    started: () => started,
    step: (n) => Module._fuwarika_step(n),
    status: () => JSON.parse(UTF8ToString(Module._fuwarika_status())),
    pixels: () => HEAPU8.slice(Module._fuwarika_pixels(), Module._fuwarika_pixels() + DESIGN.width * DESIGN.height * 4),
    renderer: () => mode,
    // Where the game's design area lies on the page, in CSS pixels (for input in design points).
    designArea: () => {
      const a = JSON.parse(UTF8ToString(Module._fuwarika_design_area()));
      const box = canvas.getBoundingClientRect(), k = box.width / canvas.width;
      return { left: box.left + a.x * k, top: box.top + a.y * k, width: a.width * k, height: a.height * k };
    },
    // The GPU's picture of the frame now, { width, height, pixels } (null on the CPU).
    gpuPixels: () => {
      const at = Module._fuwarika_gpu_pixels();
      const width = canvas.width, height = canvas.height;  // the drawing buffer's
      return at ? { width, height, pixels: HEAPU8.slice(at, at + width * height * 4) } : null;
    },
    gpuStats: () => JSON.parse(UTF8ToString(Module._fuwarika_gpu_stats())),
    touch: (phase, id, x, y) => Module._fuwarika_touch(phase, id, x, y),
    time: (n) => Module._fuwarika_time_frames(n),
    decodeTimes: decoder.times,
    decodesPending: decoder.pending,
    // The game's own decoder's picture of a file, { width, height, pixels }, or null.
    decodeHere: (path) => {
      const at = ccall("fuwarika_decode_here", "number", ["string"], [path]);
      if (!at) return null;
      const width = HEAP32[at >> 2], height = HEAP32[(at >> 2) + 1];
      return { width, height, pixels: HEAPU8.slice(at + 8, at + 8 + width * height * 4) };
    },
    audio,
    saving: () => !saves.idle() || encoding.size > 0,
    saveTimes: () => saves.times.slice(),
    wasm: simd ? "fuwarika.wasm" : "fuwarika-baseline.wasm",
    notice,
    notices: () => notices.slice(),
  };

  // ---- the 2x pictures: a package of their own, fetched only for a screen that
  // wants them (the game says, from the pixels its renderer draws at), after the
  // game has started on the 1x ones; written into the file system whole and then
  // taken up by the game from its next scene on. Without them the game plays on
  // with the 1x pictures. ----
  const pictures = { allowed: false, arrived: false, fetching: false };
  function fetchPictures() {
    if (!pictures.allowed || pictures.arrived || pictures.fetching || Module._fuwarika_pictures_wanted() < 2) return;
    pictures.fetching = true;
    const body = (name, how) => fetch(name).then((r) => (r.ok ? r[how]() : Promise.reject(new Error(name + ": " + r.status))));
    Promise.all([body("fuwarika-2x.json", "json"), body("fuwarika-2x.data", "arrayBuffer")])
      .then(([index, data]) => {
        // Under another name until every file is in: the game takes a folder that is there as whole.
        const root = "/resources-2x", part = root + ".part";
        for (const f of index.files) {
          if (!f.filename.startsWith(root + "/") || f.end > data.byteLength) throw new Error("bad index: " + f.filename);
          const name = part + f.filename.slice(root.length);
          FS.mkdirTree(name.slice(0, name.lastIndexOf("/")));
          FS.writeFile(name, new Uint8Array(data, f.start, f.end - f.start));
        }
        FS.rename(part, root);
        pictures.arrived = true;
        Module._fuwarika_pictures_arrived();
        console.log("fuwarika: 2x pictures arrived");
      })
      .catch((e) => console.warn("fuwarika: no 2x pictures, playing with the 1x ones:", e))
      .finally(() => (pictures.fetching = false));
  }

  // ---- the offline cache and updates (sw.js) ----
  // Registered once the game runs, when the browser's HTTP cache holds every file
  // the page fetched: the worker's first fill takes them from there, so a first
  // visit downloads each file once. A new build is fetched in the background
  // (only the files that changed) and taken at the next arrival at the menu,
  // never during a play: the page reloads into it and says so.
  let waiting = null;
  let updating = false;
  let scene = "";
  function offline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then((registration) => {
      const check = () => {
        if (registration.waiting && navigator.serviceWorker.controller) {
          waiting = registration.waiting;
          sceneEntered(scene);
        }
      };
      const follow = (worker) => worker && worker.addEventListener("statechange", check);
      registration.addEventListener("updatefound", () => follow(registration.installing));
      follow(registration.installing);
      check();
      // A returning visit asks for a new build now: the browser's own check after a
      // navigation may come a minute or a visit later.
      if (navigator.serviceWorker.controller && !registration.installing && !registration.waiting) {
        registration.update().catch((e) => console.log("fuwarika: no update check now (" + e + ")"));
      }
    }).catch((e) => console.warn("fuwarika: no offline cache:", e));
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (updating) location.reload();
    });
  }
  function sceneEntered(name) {
    scene = name;
    if (name === "MainMenuScene") {
      pictures.allowed = true;
      fetchPictures();
    }
    if (name !== "MainMenuScene" || !waiting || updating) return;
    updating = true;
    afterSaves(() => {
      sessionStorage.setItem("fuwarika-updated", "1");
      waiting.postMessage("fuwarika-update");
    });
  }
  // ---- sharing a result: the text and the play's screenshot through the share
  // sheet where the browser shares files (a phone's), else the tweet's web intent.
  // Called inside the tap on the tweet button, which the share sheet needs. ----
  function share(text, image, intent) {
    let data = null;
    try {
      if (image && navigator.share && navigator.canShare && typeof File === "function") {
        const file = new File([FS.readFile(image)], "screenshot.jpg", { type: "image/jpeg" });
        data = navigator.canShare({ text, files: [file] }) ? { text, files: [file] } : null;
      }
    } catch (e) {
      console.log("fuwarika: the screenshot cannot be shared (" + e + "); the text goes alone");
    }
    if (data) {
      console.log("fuwarika: sharing the result with its screenshot");
      navigator.share(data).catch((e) => {
        if (e.name !== "AbortError") console.warn("fuwarika: sharing failed:", e);
      });
      return;
    }
    console.log("fuwarika: opening " + intent);
    window.open(intent, "_blank", "noopener,noreferrer");
  }

  // ---- the play's screenshot: the browser's JPEG encoder, out of the frame (the
  // frame that took the picture only copies it); 0 where there is none. ----
  const encoding = new Set();
  function encodeJpeg(path, pointer, width, height, quality) {
    if (typeof OffscreenCanvas !== "function" || !OffscreenCanvas.prototype.convertToBlob) return 0;
    // The pixels (opaque already) are copied now; the canvas takes them when the
    // page is next idle, between frames, and encodes them out of the page's thread.
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4).slice();
    const idle = window.requestIdleCallback ? (fn) => requestIdleCallback(fn, { timeout: 500 }) : (fn) => setTimeout(fn, 0);
    const job = new Promise((resolve) => idle(resolve))
      .then(() => {
        const canvas = new OffscreenCanvas(width, height);
        canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
        return canvas.convertToBlob({ type: "image/jpeg", quality: quality / 100 });
      })
      .then((blob) => blob.arrayBuffer())
      .then((bytes) => {
        // Whole or not at all: written aside, then put in place.
        FS.writeFile(path + ".part", new Uint8Array(bytes));
        FS.rename(path + ".part", path);
      })
      .catch((e) => console.error("fuwarika: the screenshot " + path + " could not be saved:", e))
      .finally(() => encoding.delete(job));
    encoding.add(job);
    return 1;
  }

  const notices = [];  // what the page told the player, for tests
  function notice(text) {
    notices.push(text);
    ccall("fuwarika_notice", null, ["string"], [text]);
  }

  function load() {
    const script = document.createElement("script");
    script.src = "fuwarika.js";
    script.onerror = () => fail("ゲームを読みこめませんでした。通信を確かめて、ページを読みなおしてください。");
    document.body.appendChild(script);
  }
  // The game starts in the one page that has the saves; another page offers to take them.
  const take = sessionStorage.getItem("fuwarika-take") === "1";
  sessionStorage.removeItem("fuwarika-take");
  saves.claim(take).then((mine) => {
    if (mine) {
      load();
      return;
    }
    fail("ふわりかは別のタブで開いています。", "このタブであそぶ", () => {
      document.getElementById("message").style.display = "none";
      loading.style.display = "block";
      saves.claim(true).then(load);
    });
  });
})();
