// The page's sound output: the speaker (44,100 Hz) and speech (8,000 Hz)
// streams, each a queue of the machine's buffers, resampled to the
// context's rate (linear interpolation) and mixed.  As each buffer has played the node tells the
// page, which hands it back to the machine: that is what paces the machine.
'use strict';

const STREAM_RATES = [44100, 8000];
const SAMPLE_REST = 128;

class VantorAudio extends AudioWorkletProcessor {
  constructor() {
    super();
    // Per stream: queued buffers and the read position in the front one.
    // A reset empties the queue and names the generation of what follows.
    this.streams = STREAM_RATES.map((rate) => ({
      rate, queue: [], position: 0, last: SAMPLE_REST, generation: 0,
    }));
    this.port.onmessage = (event) => {
      const message = event.data;
      const stream = this.streams[message.stream];
      if (message.reset) {
        stream.queue = [];
        stream.position = 0;
        stream.generation = message.generation;
      } else {
        stream.queue.push(message.samples);
      }
    };
  }

  // The next output value of one stream, stepping `step` of its samples.
  next(stream, step) {
    while (stream.queue.length > 0 && stream.position >= stream.queue[0].length) {
      const length = stream.queue[0].length;
      stream.position -= length;
      stream.queue.shift();
      this.port.postMessage({ done: this.streams.indexOf(stream), length,
                              generation: stream.generation });
    }
    if (stream.queue.length === 0) return (stream.last - SAMPLE_REST) / 128;
    // Linear interpolation between this sample and the next, which may open
    // the next buffer.
    const buffer = stream.queue[0];
    const index = Math.floor(stream.position);
    const sample = buffer[index];
    const following = index + 1 < buffer.length ? buffer[index + 1]
      : stream.queue.length > 1 ? stream.queue[1][0] : sample;
    const value = sample + (following - sample) * (stream.position - index);
    stream.position += step;
    stream.last = sample;
    return (value - SAMPLE_REST) / 128;
  }

  process(inputs, outputs) {
    const output = outputs[0][0];
    const steps = this.streams.map((stream) => stream.rate / sampleRate);
    for (let i = 0; i < output.length; ++i) {
      output[i] = 0.5 * (this.next(this.streams[0], steps[0]) + this.next(this.streams[1], steps[1]));
    }
    return true;
  }
}

registerProcessor('vantor-audio', VantorAudio);
