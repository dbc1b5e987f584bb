// The page's side of the pictures decoded off its thread (decoder-worker.js):
// the game asks for a file ahead (PageDecoder.cpp), its bytes go to the worker,
// and the pixels are copied into the game's memory when they come back, between
// frames. Where there is no worker (or it fails to start) the game reads its
// pictures itself, as it always could.
"use strict";

self.FuwarikaDecoder = {
  // `module` gives the game's module once it runs.
  create(module) {
    let worker = null;
    const waiting = new Set();
    const times = [];  // milliseconds each arrival took on the page's thread
    const gone = () => {
      if (!worker) return;
      worker = null;
      console.warn("fuwarika: the pictures' worker stopped; the game decodes them itself");
      const m = module();
      for (const id of waiting) m._fuwarika_decode_failed(id);
      waiting.clear();
      m._fuwarika_decoder_gone();
    };
    try {
      if (typeof Worker === "function" && typeof DecompressionStream === "function") {
        worker = new Worker("decoder-worker.js");
        worker.onerror = (e) => {
          e.preventDefault();
          gone();
        };
        worker.onmessage = ({ data: { id, width, height, opaque, pixels } }) => {
          const t0 = performance.now();
          const m = module();
          waiting.delete(id);
          if (!pixels) {
            m._fuwarika_decode_failed(id);
          } else {
            const at = m._fuwarika_decoded(id, width, height, opaque ? 1 : 0);
            if (at) HEAPU8.set(new Uint8Array(pixels), at);  // HEAPU8 after the call: memory may grow
          }
          times.push(performance.now() - t0);
        };
      }
    } catch (e) {
      console.warn("fuwarika: no worker for the pictures (" + e + "); the game decodes them itself");
      worker = null;
    }
    return {
      // 1 when the file went to the worker.
      begin(id, path) {
        if (!worker) return 0;
        let bytes;
        try {
          bytes = module().FS.readFile(path);
        } catch {
          return 0;  // missing: the game reports it
        }
        worker.postMessage({ id, bytes }, [bytes.buffer]);
        waiting.add(id);
        return 1;
      },
      // For tests and the benchmark: the files still at the worker, and what each arrival took here.
      pending: () => waiting.size,
      times: () => times.slice(),
    };
  },
};
