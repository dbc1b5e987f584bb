// Plays the interleaved stereo blocks the page sends, in order; silence when the
// queue runs dry. Reports how many frames it has played so the page keeps the
// queue a little ahead.
class FuwarikaOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;  // frames of blocks[0] already played
    this.played = 0;
    this.quanta = 0;
    this.port.onmessage = (e) => this.blocks.push(e.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1];
    let i = 0;
    while (i < left.length && this.blocks.length) {
      const block = this.blocks[0];
      const frames = block.length / 2;
      const n = Math.min(left.length - i, frames - this.offset);
      for (let k = 0; k < n; ++k) {
        left[i + k] = block[2 * (this.offset + k)];
        right[i + k] = block[2 * (this.offset + k) + 1];
      }
      i += n;
      this.offset += n;
      this.played += n;
      if (this.offset === frames) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    if (++this.quanta % 4 === 0) this.port.postMessage(this.played);
    return true;
  }
}

registerProcessor("fuwarika-output", FuwarikaOutput);
