// The page around the machine: canvas, sound, input, files and dialogs.
//
// Normal mode starts the built-in demo at once.  Until the user's first
// click or key the page's clock plays the machine's sound buffers silently
// at real time; from then on an AudioWorklet plays them, and their coming
// back paces the machine as the sound device does on the desktop.
//
// Test mode (?frames=N[&file=NAME][&input=NAME]) runs exactly N frames in
// emulated time, as `vantor-headless --frames N` does, draws frame N and
// publishes hashes of the frame and both sound streams in
// window.vantorResult, then sets the title to "vantor: N frames".
'use strict';

const FRAME_WIDTH = 672;
const FRAME_HEIGHT = 270;
const STREAM_RATES = [44100, 8000];  // speaker, speech
const PRINTER_FILE = '/printer/vantor-printer.txt';
// A stall of the page's clock (a hidden tab) is not caught up beyond this.
const CLOCK_STEP_LIMIT = 0.25;

const canvas = document.getElementById('picture');
const context2d = canvas.getContext('2d');
const picture = context2d.createImageData(FRAME_WIDTH, FRAME_HEIGHT * 2);
let pictureChanged = false;

// Draws a 672 x 270 BGR frame into the picture, every line twice.
function drawFrame(heap, pixels) {
  const out = picture.data;
  const rowBytes = FRAME_WIDTH * 4;
  for (let y = 0; y < FRAME_HEIGHT; ++y) {
    let from = pixels + y * FRAME_WIDTH * 3;
    let to = y * 2 * rowBytes;
    for (let x = 0; x < FRAME_WIDTH; ++x, from += 3, to += 4) {
      out[to] = heap[from + 2];
      out[to + 1] = heap[from + 1];
      out[to + 2] = heap[from];
      out[to + 3] = 255;
    }
    out.copyWithin(to, to - rowBytes, to);
  }
  pictureChanged = true;
}

function showPicture() {
  if (pictureChanged) context2d.putImageData(picture, 0, 0);
  pictureChanged = false;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The frame as RGB rows, the byte order of a screenshot's pixels.
function frameRgb(heap, pixels) {
  const rgb = new Uint8Array(FRAME_WIDTH * FRAME_HEIGHT * 3);
  for (let i = 0; i < rgb.length; i += 3) {
    rgb[i] = heap[pixels + i + 2];
    rgb[i + 1] = heap[pixels + i + 1];
    rgb[i + 2] = heap[pixels + i];
  }
  return rgb;
}

// A file from the site folder, into the page's file system.
async function fetchIntoFiles(machine, name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`cannot fetch '${name}': ${response.status}`);
  const path = '/files/' + name.replace(/.*\//, '');
  machine.FS.writeFile(path, new Uint8Array(await response.arrayBuffer()));
  return path;
}

function readPrinter(machine) {
  try {
    return machine.FS.readFile(PRINTER_FILE);
  } catch (error) {
    return new Uint8Array(0);  // nothing printed yet
  }
}

async function runTest(machine, params) {
  const frames = Number.parseInt(params.get('frames'), 10);
  try {
    if (!(frames > 0)) throw new Error(`frames must be a positive number, not '${params.get('frames')}'`);
    const file = params.has('file') ? await fetchIntoFiles(machine, params.get('file')) : '';
    const input = params.has('input') ? await fetchIntoFiles(machine, params.get('input')) : '';
    const started = performance.now();
    const ok = machine.ccall('vantor_test_run', 'number', ['number', 'string', 'string'],
                             [frames, file, input]);
    const wall = (performance.now() - started) / 1000;
    if (!ok) throw new Error(machine.UTF8ToString(machine._vantor_test_error()));
    const heap = machine.HEAPU8;
    const frame = machine._vantor_test_frame();
    drawFrame(heap, frame);
    showPicture();
    const speaker = heap.slice(machine._vantor_test_speaker(),
                               machine._vantor_test_speaker() + machine._vantor_test_speaker_size());
    const speech = heap.slice(machine._vantor_test_speech(),
                              machine._vantor_test_speech() + machine._vantor_test_speech_size());
    const printer = readPrinter(machine);
    const emulated = machine._vantor_test_samples() / STREAM_RATES[0];
    window.vantorResult = {
      frames,
      frameSha256: await sha256(frameRgb(heap, frame)),
      speakerSha256: await sha256(speaker),
      speechSha256: await sha256(speech),
      speakerSamples: speaker.length,
      speechSamples: speech.length,
      printer: Array.from(printer),
      emulatedSeconds: emulated,
      wallSeconds: wall,
      speed: wall > 0 ? emulated / wall : 0,
    };
    document.title = `vantor: ${frames} frames`;
  } catch (error) {
    window.vantorResult = { error: String(error.message || error) };
    document.title = 'vantor: test failed';
  }
}

// ---------------------------------------------------------------------------
// Sound: one player per stream.  Before sound starts the page's clock plays
// each queue silently at the stream's rate; once started the worklet does.

class Players {
  constructor() {
    this.machine = null;
    this.queues = STREAM_RATES.map(() => ({ buffers: [], position: 0 }));
    this.node = null;          // the AudioWorkletNode once sound runs
    // Bumped by each reset: the worklet's notices for buffers queued before
    // a reset are stale, since the reset has handed those buffers back.
    this.generations = STREAM_RATES.map(() => 0);
    this.lastClock = performance.now();
    // Samples of each stream played and handed back, by the clock or the worklet.
    this.samplesPlayed = STREAM_RATES.map(() => 0);
  }

  write(stream, samples) {
    if (this.node) {
      this.node.port.postMessage({ stream, samples }, [samples.buffer]);
    } else {
      this.queues[stream].buffers.push(samples);
    }
  }

  reset(stream) {
    this.generations[stream] += 1;
    if (this.node) {
      this.node.port.postMessage({ stream, reset: true, generation: this.generations[stream] });
    }
    this.queues[stream] = { buffers: [], position: 0 };
  }

  // The page's clock: plays what real time since the last call allows.
  advanceClock() {
    const now = performance.now();
    const seconds = Math.min((now - this.lastClock) / 1000, CLOCK_STEP_LIMIT);
    this.lastClock = now;
    if (this.node) return;
    STREAM_RATES.forEach((rate, stream) => {
      const queue = this.queues[stream];
      queue.position += seconds * rate;
      while (queue.buffers.length > 0 && queue.position >= queue.buffers[0].length) {
        queue.position -= queue.buffers[0].length;
        this.samplesPlayed[stream] += queue.buffers[0].length;
        queue.buffers.shift();
        this.machine._vantor_audio_played(stream);
      }
      if (queue.buffers.length === 0) queue.position = 0;  // an empty queue plays nothing
    });
  }

  // Hands the queues, from where the clock had got to, to the worklet.
  // Without Web Audio the clock goes on pacing the machine, silent.
  async start() {
    if (this.starting) return;
    this.starting = true;
    const status = document.getElementById('sound');
    let audio;
    let node;
    try {
      audio = new AudioContext();
      audio.resume();
      await audio.audioWorklet.addModule('audio-worklet.js');
      node = new AudioWorkletNode(audio, 'vantor-audio', { outputChannelCount: [1] });
      node.connect(audio.destination);
    } catch (error) {
      status.textContent = `No sound: ${error.message || error}`;
      return;
    }
    node.port.onmessage = (event) => {
      const { done, length, generation } = event.data;
      if (generation !== this.generations[done]) return;
      this.samplesPlayed[done] += length;
      this.machine._vantor_audio_played(done);
      // A buffer back is refilled at once, as the desktop's loop is woken for
      // it: a hidden tab's slowed timers do not starve the sound.
      if (done === 0) this.machine._vantor_tick();
    };
    this.generations.forEach((generation, stream) => {
      node.port.postMessage({ stream, reset: true, generation });
    });
    this.queues.forEach((queue, stream) => {
      queue.buffers.forEach((samples, i) => {
        const rest = i === 0 ? samples.slice(Math.floor(queue.position)) : samples;
        node.port.postMessage({ stream, samples: rest });
      });
      queue.buffers = [];
      queue.position = 0;
    });
    this.node = node;
    this.audio = audio;
    status.textContent = `Sound on (${audio.sampleRate} Hz)`;
  }
}

// ---------------------------------------------------------------------------
// Message dialogs: modal; the machine runs no further buffer while one is open.

const messages = [];

function showNextMessage() {
  const dialog = document.getElementById('message');
  if (dialog.open || messages.length === 0) return;
  const { text, caption, closed } = messages[0];
  document.getElementById('message-caption').textContent = caption;
  document.getElementById('message-text').textContent = text;
  dialog.onclose = () => {
    messages.shift();
    if (closed) closed();
    showNextMessage();
  };
  dialog.showModal();
}

function queueMessage(text, caption, closed) {
  messages.push({ text, caption, closed });
  showNextMessage();
}

// ---------------------------------------------------------------------------
// ROM images, kept in IndexedDB for the next visit.

function openRomStore() {
  return new Promise((resolve) => {
    const request = indexedDB.open('vantor', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('roms');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);  // no storage: ROMs last for this visit only
  });
}

function romStoreCall(db, mode, call) {
  return new Promise((resolve) => {
    if (!db) return resolve(null);
    const request = call(db.transaction('roms', mode).objectStore('roms'));
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  });
}

async function storedRoms(db) {
  const names = (await romStoreCall(db, 'readonly', (store) => store.getAllKeys())) || [];
  const roms = [];
  for (const name of names) {
    roms.push({ name, bytes: await romStoreCall(db, 'readonly', (store) => store.get(name)) });
  }
  return roms;
}

// ---------------------------------------------------------------------------

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function toggleFullscreen() {
  const screen = document.getElementById('screen');
  if (document.fullscreenElement) document.exitFullscreen();
  else screen.requestFullscreen().catch(() => {});
}

async function runPage(machine, players) {
  const FS = machine.FS;
  const db = await openRomStore();
  for (const rom of await storedRoms(db)) FS.writeFile('/roms/' + rom.name, rom.bytes);
  if (!machine._vantor_start()) {
    // A stored ROM image the machine refuses: set aside, the built-in firmware runs.
    queueMessage(machine.UTF8ToString(machine._vantor_error()), 'ROM image refused');
    for (const name of FS.readdir('/roms')) if (name !== '.' && name !== '..') FS.unlink('/roms/' + name);
    await romStoreCall(db, 'readwrite', (store) => store.clear());
    machine._vantor_start();
  }
  window.vantorPage = { machine, players, printer: () => readPrinter(machine) };

  // The tick: the clock's share of sound, then every buffer handed back refilled.
  setInterval(() => {
    players.advanceClock();
    machine._vantor_tick();
  }, 2);
  const frameLoop = () => {
    showPicture();
    requestAnimationFrame(frameLoop);
  };
  requestAnimationFrame(frameLoop);

  // The picture: the largest 672:540 rectangle the page has room for.  Its
  // size scales the mouse, as the window's does on the desktop.
  const screen = document.getElementById('screen');
  const sizePicture = () => {
    const scale = Math.min(screen.clientWidth / 672, screen.clientHeight / 540);
    const width = Math.max(1, Math.floor(672 * scale));
    const height = Math.max(1, Math.floor(540 * scale));
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    machine._vantor_picture_size(width, height);
  };
  new ResizeObserver(sizePicture).observe(screen);
  sizePicture();

  const startSound = () => players.start();
  window.addEventListener('pointerdown', startSound, { once: true, capture: true });
  window.addEventListener('keydown', startSound, { once: true, capture: true });

  const pauseButton = document.getElementById('pause');
  const showPause = () => { pauseButton.textContent = machine._vantor_paused() ? 'Resume' : 'Pause'; };
  const togglePause = () => { machine._vantor_toggle_pause(); showPause(); };
  pauseButton.onclick = togglePause;
  document.getElementById('restart').onclick = () => machine._vantor_restart();
  document.getElementById('fullscreen').onclick = toggleFullscreen;

  window.addEventListener('keydown', (event) => {
    if (document.getElementById('message').open) return;
    // With Alt held a key belongs to the page, never to the machine.
    if (event.altKey) {
      if (event.code === 'Enter' || event.code === 'NumpadEnter') {
        toggleFullscreen();
        event.preventDefault();
      }
      return;
    }
    const key = virtualKeyFor(event);
    if (key === 0) return;
    event.preventDefault();
    if (key === VK_PAUSE) togglePause();
    else if (key === VK_ESCAPE) machine._vantor_restart();
    else if (!event.repeat) machine._vantor_key(key, 1);
  });
  window.addEventListener('keyup', (event) => {
    // A key let go with Alt held stays down until let go again without Alt.
    if (event.altKey) return;
    const key = virtualKeyFor(event);
    if (key !== 0 && key !== VK_PAUSE && key !== VK_ESCAPE) {
      machine._vantor_key(key, 0);
      event.preventDefault();
    }
  });

  canvas.addEventListener('mousemove', (event) => {
    const x = Math.max(0, Math.round(event.offsetX));
    const y = Math.max(0, Math.round(event.offsetY));
    machine._vantor_mouse(x, y);
    // The arrow on the top row, the cross over the rest of the picture.
    canvas.style.cursor = y !== 0 ? 'crosshair' : 'default';
  });
  const button = (event, down) => {
    if (event.button === 0) machine._vantor_button(1, down);
    if (event.button === 2) machine._vantor_button(2, down);
  };
  canvas.addEventListener('mousedown', (event) => button(event, 1));
  canvas.addEventListener('mouseup', (event) => button(event, 0));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // Cartridge and machine-state images: the same size rules and messages as
  // a file named on the desktop's command line.  The page's file system
  // works in /files, so a message names the file as the user does.
  const openFile = async (file) => {
    let name = file.name.replace(/[\/\0]/g, '_');
    if (name === '' || name === '.' || name === '..') name = 'file';
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile('/files/' + name, bytes);
    } catch (error) {
      queueMessage(`cannot read '${name}': ${error.message || error}`, 'File refused');
      return;
    }
    const ok = machine.ccall('vantor_load_file', 'number', ['string'], [name]);
    FS.unlink('/files/' + name);
    if (!ok) queueMessage(machine.UTF8ToString(machine._vantor_error()), 'File refused');
  };
  document.getElementById('open').onchange = (event) => {
    if (event.target.files.length > 0) openFile(event.target.files[0]);
    event.target.value = '';
  };
  screen.addEventListener('dragover', (event) => {
    event.preventDefault();
    screen.classList.add('dragging');
  });
  screen.addEventListener('dragleave', () => screen.classList.remove('dragging'));
  screen.addEventListener('drop', (event) => {
    event.preventDefault();
    screen.classList.remove('dragging');
    const files = event.dataTransfer.files;
    if (files.length > 0) openFile(files[0]);
  });

  document.getElementById('save-state').onclick = () => {
    const pointer = machine._vantor_save_state();
    download(machine.HEAPU8.slice(pointer, pointer + machine._vantor_state_size()),
             'vantor-state.snapshot', 'application/octet-stream');
  };
  document.getElementById('printer').onclick = () =>
    download(readPrinter(machine), 'vantor-printer.txt', 'text/plain');

  // The file names the machine reads ROM images under, as in --rom-dir.
  const romNames = [];
  for (let i = 0; machine._vantor_rom_name(i); ++i) {
    romNames.push(machine.UTF8ToString(machine._vantor_rom_name(i)));
  }
  document.getElementById('roms').onchange = async (event) => {
    for (const file of event.target.files) {
      if (!romNames.includes(file.name)) {
        queueMessage(`'${file.name}' is not a ROM image name: expected one of ${romNames.join(', ')}`,
                     'ROM image refused');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile('/roms/' + file.name, bytes);
      if (machine._vantor_load_roms()) {
        await romStoreCall(db, 'readwrite', (store) => store.put(bytes, file.name));
      } else {
        FS.unlink('/roms/' + file.name);
        queueMessage(machine.UTF8ToString(machine._vantor_error()), 'ROM image refused');
      }
    }
    event.target.value = '';
  };
}

async function main() {
  const params = new URLSearchParams(location.search);
  const players = new Players();
  let machine = null;
  machine = await createVantor({
    vantorAudioWrite: (stream, samples) => players.write(stream, samples),
    vantorAudioReset: (stream) => players.reset(stream),
    vantorShowMessage: (text, caption) =>
      queueMessage(text, caption, () => machine._vantor_message_closed()),
    vantorPresentFrame: (pixels) => drawFrame(machine.HEAPU8, pixels),
  });
  players.machine = machine;
  for (const dir of ['/printer', '/roms', '/files']) machine.FS.mkdir(dir);
  machine.FS.chdir('/files');
  if (params.has('frames')) await runTest(machine, params);
  else await runPage(machine, players);
}

main();
