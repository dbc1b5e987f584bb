// The game's sound through Web Audio: the mixer (48 kHz stereo float) is pulled on
// the main thread and fed to an AudioWorklet a little ahead of need, or pulled by
// a ScriptProcessorNode where worklets are missing (pages not served securely).
// Browsers start sound only after a touch: unlock() is called on every press.
"use strict";

window.FuwarikaAudio = {
  create(module) {
    const rate = 48000;
    const chunk = 512;   // frames per message to the worklet
    const ahead = 3072;  // frames kept queued: about 64 ms
    const audio = {
      context: null,
      node: null,  // the output, for a test's analyser
      sent: 0,
      played: 0,

      start() {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) {
          console.log("fuwarika: this browser has no Web Audio; the game plays silent");
          return;
        }
        try {
          this.context = new Context({ sampleRate: rate, latencyHint: "interactive" });
        } catch (e) {
          console.log("fuwarika: Web Audio refused 48 kHz (" + e + "); the game plays silent");
          return;
        }
        if (this.context.audioWorklet && window.AudioWorkletNode) {
          this.context.audioWorklet.addModule("audio-worklet.js").then(
            () => this.useWorklet(),
            (e) => {
              console.warn("fuwarika: no audio worklet (" + e + "); using a script processor");
              this.useScriptProcessor();
            });
        } else {
          this.useScriptProcessor();
        }
        setInterval(() => this.pump(), 20);
        const loop = () => {
          this.pump();
          requestAnimationFrame(loop);
        };
        requestAnimationFrame(loop);
      },

      useWorklet() {
        this.node = new AudioWorkletNode(this.context, "fuwarika-output", { numberOfInputs: 0, outputChannelCount: [2] });
        this.node.port.onmessage = (e) => { this.played = e.data; };
        this.node.connect(this.context.destination);
        this.pump();
      },

      useScriptProcessor() {
        const node = this.context.createScriptProcessor(2048, 0, 2);
        node.onaudioprocess = (e) => {
          const out = e.outputBuffer;
          const left = out.getChannelData(0), right = out.getChannelData(1);
          const p = module()._fuwarika_audio(out.length) >> 2;
          for (let i = 0; i < out.length; ++i) {
            left[i] = HEAPF32[p + 2 * i];
            right[i] = HEAPF32[p + 2 * i + 1];
          }
        };
        node.connect(this.context.destination);
        this.node = node;
      },

      // Tops the worklet's queue up from the mixer.
      pump() {
        if (!this.node || !this.node.port || this.context.state !== "running") return;
        while (this.sent - this.played < ahead) {
          const p = module()._fuwarika_audio(chunk) >> 2;
          const samples = HEAPF32.slice(p, p + 2 * chunk);
          this.node.port.postMessage(samples, [samples.buffer]);
          this.sent += chunk;
        }
      },

      unlock() {
        if (this.context && this.context.state === "suspended" && !document.hidden) this.context.resume();
      },

      // Stopped while the page is hidden; the game has paused its sound meanwhile.
      setRunning(running) {
        if (!this.context) return;
        if (running) this.context.resume();
        else this.context.suspend();
      },
    };
    return audio;
  },
};
