// SPDX-License-Identifier: MIT
// The audio device's side: plays the 16-bit samples the page posts, in
// order, and tells the page how many it has taken so the page can keep the
// queue short (the less is queued, the sooner a new note is heard).
'use strict';

class PeriwoxsFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;      // into chunks[0]
    this.queued = 0;
    this.taken = 0;       // samples played, from the first one posted
    this.underruns = 0;   // quanta that ran out of samples while sound was coming
    this.flushed = true;  // nothing has come since the start or a flush: running short is no gap
    this.sinceReport = 0;
    this.limit = 48000 * 4;  // a scripted run posts faster than real time: the oldest go
    this.port.onmessage = (event) => {
      if (event.data === 'flush') {
        // What is queued goes unplayed, counted as taken.
        this.taken += this.queued - this.offset;
        this.chunks = [];
        this.queued = 0;
        this.offset = 0;
        this.flushed = true;
        this.port.postMessage({ taken: this.taken, underruns: this.underruns });
        return;
      }
      const chunk = event.data;
      this.flushed = false;
      this.chunks.push(chunk);
      this.queued += chunk.length;
      while (this.queued - this.offset > this.limit && this.chunks.length > 1) {
        const dropped = this.chunks.shift();
        this.queued -= dropped.length;
        this.taken += dropped.length - this.offset;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const count = Math.min(out.length - i, chunk.length - this.offset);
      for (let k = 0; k < count; ++k) out[i + k] = chunk[this.offset + k] / 32768;
      i += count;
      this.offset += count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.queued -= chunk.length;
        this.offset = 0;
      }
    }
    if (i < out.length) {
      if (!this.flushed) this.underruns += 1;
      out.fill(0, i);
    }
    this.taken += i;
    this.sinceReport += out.length;
    if (this.sinceReport >= 256) {
      this.sinceReport = 0;
      this.port.postMessage({ taken: this.taken, underruns: this.underruns });
    }
    return true;
  }
}

registerProcessor('periwoxs-feed', PeriwoxsFeed);
