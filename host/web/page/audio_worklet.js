// SPDX-License-Identifier: MIT
// The audio device's side: plays the 16-bit samples the page posts, in
// order, and tells the page how many it has played. Loaded twice: as the
// audio worklet's module, and as a plain script of the page, whose script
// processor (where there is no audio worklet) plays from the same queue.
'use strict';

// The samples waiting to be played. It starts playing once `lead` samples
// are queued, and again after it ran dry, so that a page thread held up for
// less than that leaves no gap. More than `most` queued (a run that posts
// faster than real time): the oldest go.
class PeriwoxsQueue {
  constructor() {
    this.chunks = [];
    this.offset = 0;      // into chunks[0]
    this.queued = 0;      // samples not yet played
    this.taken = 0;       // samples played or dropped, from the first one posted
    this.underruns = 0;   // quanta that ran out of samples in the middle of a sound
    this.trimmed = 0;     // samples dropped unplayed because more than `most` were queued
    this.lead = 0;
    this.most = 48000 * 4;
    this.filling = true;  // waiting for `lead` samples before it plays
  }

  configure(settings) {
    if (typeof settings.lead === 'number') this.lead = settings.lead;
    if (typeof settings.most === 'number') this.most = settings.most;
  }

  push(chunk) {
    this.chunks.push(chunk);
    this.queued += chunk.length;
    while (this.queued > this.most && this.chunks.length > 1) {
      const dropped = this.chunks.shift();
      const count = dropped.length - this.offset;
      this.queued -= count;
      this.taken += count;
      this.trimmed += count;
      this.offset = 0;
    }
  }

  // What is queued goes unplayed, counted as taken.
  flush() {
    this.taken += this.queued;
    this.chunks = [];
    this.queued = 0;
    this.offset = 0;
    this.filling = true;
  }

  // Fills `out` (floats) with the next samples, silence where there are none.
  fill(out) {
    if (this.filling && this.queued < Math.max(this.lead, 1)) {
      out.fill(0);
      return;
    }
    this.filling = false;
    let i = 0;
    let audible = false;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const count = Math.min(out.length - i, chunk.length - this.offset);
      for (let k = 0; k < count; ++k) {
        const sample = chunk[this.offset + k];
        if (sample !== 0) audible = true;
        out[i + k] = sample / 32768;
      }
      i += count;
      this.offset += count;
      this.queued -= count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      // Running dry in silence is no gap anyone hears.
      if (audible) this.underruns += 1;
      this.filling = true;
      out.fill(0, i);
    }
    this.taken += i;
  }
}

if (typeof registerProcessor === 'function') {
  class PeriwoxsFeed extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new PeriwoxsQueue();
      this.sinceReport = 0;
      this.port.onmessage = (event) => {
        const data = event.data;
        if (data === 'flush') {
          this.queue.flush();
          this.report();
        } else if (data instanceof Int16Array) {
          this.queue.push(data);
        } else {
          this.queue.configure(data);
        }
      };
    }

    report() {
      this.port.postMessage({ taken: this.queue.taken, underruns: this.queue.underruns, trimmed: this.queue.trimmed });
    }

    process(inputs, outputs) {
      const out = outputs[0][0];
      this.queue.fill(out);
      this.sinceReport += out.length;
      if (this.sinceReport >= 256) {
        this.sinceReport = 0;
        this.report();
      }
      return true;
    }
  }

  registerProcessor('periwoxs-feed', PeriwoxsFeed);
}
