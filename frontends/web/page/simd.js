// Whether this browser runs WebAssembly SIMD: a one-function module returning a
// v128 constant validates only where it does. Shared by the page, which loads
// the build with SIMD or the one without, and the offline cache, which keeps
// only the one this browser loads.
"use strict";

self.FuwarikaSimd = {
  supported() {
    try {
      return WebAssembly.validate(new Uint8Array([
        0, 97, 115, 109, 1, 0, 0, 0,  // the header
        1, 5, 1, 96, 0, 1, 123,       // one type: () -> v128
        3, 2, 1, 0,                   // one function of it
        10, 22, 1, 20, 0, 253, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,  // v128.const 0
      ]));
    } catch {
      return false;
    }
  },
};
