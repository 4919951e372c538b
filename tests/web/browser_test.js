// The page in headless chromium, against vantor-headless.
//
// Usage: node browser_test.js SOURCE_DIR VANTOR_HEADLESS TMS7ASM
// SOURCE_DIR/build-web/site must hold the built page.  Every check prints
// one line; the first failure ends the run with status 1.
'use strict';

const { execFileSync, spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./browser.js');

const [sourceDir, headless, assembler] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-web-test-'));
const SNAPSHOT_SIZE = 241584;

function check(condition, what, detail = '') {
  if (!condition) throw new Error(`FAILED: ${what}${detail ? '\n' + detail : ''}`);
  console.log(`ok: ${what}`);
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The samples of an 8-bit WAV file: its data chunk.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(at + 4);
    if (bytes.toString('ascii', at, at + 4) === 'data') return bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

// The RGB pixels of a PNG file, through ImageMagick.
function pngRgb(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
}

// What vantor-headless gives for the same run.
function headlessRun(name, frames, input, file) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  const args = ['--frames', String(frames), '--screenshot', path.join(dir, 'frame.png'),
                '--speaker-wav', path.join(dir, 'speaker.wav'),
                '--speech-wav', path.join(dir, 'speech.wav'), '--printer-dir', dir];
  if (input) args.push('--input', input);
  if (file) args.push('--snapshot', file);
  execFileSync(headless, args);
  const printerFile = path.join(dir, 'vantor-printer.txt');
  return {
    frameSha256: sha256(pngRgb(path.join(dir, 'frame.png'))),
    speakerSha256: sha256(wavSamples(path.join(dir, 'speaker.wav'))),
    speechSha256: sha256(wavSamples(path.join(dir, 'speech.wav'))),
    speechSamples: wavSamples(path.join(dir, 'speech.wav')).length,
    printer: fs.existsSync(printerFile) ? Array.from(fs.readFileSync(printerFile)) : [],
    frame: pngRgb(path.join(dir, 'frame.png')),
  };
}

// The site, with the test's own input files beside it.
function makeSite() {
  const site = path.join(work, 'site');
  fs.cpSync(path.join(sourceDir, 'build-web', 'site'), site, { recursive: true });
  fs.copyFileSync(path.join(__dirname, 'types_and_speaks.txt'), path.join(site, 'types_and_speaks.txt'));
  return site;
}

function serve(site) {
  const server = spawn(path.join(sourceDir, 'scripts', 'serve-web'), ['0', site],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /http:\/\/\S+/.exec(data.toString());
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`serve-web ended with status ${code}`)));
  });
  return { server, url };
}

async function testMode(page, url, frames, input, file) {
  await page.goto(`${url}index.html?frames=${frames}${input ? '&input=' + input : ''}` +
                  `${file ? '&file=' + file : ''}`);
  const title = await page.waitFor(`document.title.startsWith('vantor: ') && document.title`,
                                    120000, 'the test run');
  const result = await page.evaluate('window.vantorResult');
  if (result.error) throw new Error(`test mode failed: ${result.error}`);
  check(title === `vantor: ${frames} frames`, `test mode sets the title after ${frames} frames`);
  return result;
}

// The distinct colours of a rectangle of RGB rows, with how often each occurs.
function colours(rgb, width, x0, y0, x1, y1) {
  const found = new Map();
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * width + x) * 3;
      const key = `${rgb[i]},${rgb[i + 1]},${rgb[i + 2]}`;
      found.set(key, (found.get(key) || 0) + 1);
    }
  }
  return found;
}

// Drops a file on the picture, as a file manager would.
function dropFile(page, name, bytes) {
  return page.evaluate(`(() => {
    const bytes = Uint8Array.from(atob('${Buffer.from(bytes).toString('base64')}'), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], ${JSON.stringify(name)}));
    const screen = document.getElementById('screen');
    screen.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    screen.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return true;
  })()`);
}

// Chooses files in a file input, as the user does in the file dialog.
async function chooseFiles(page, inputId, files) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#' + inputId });
  await page.send('DOM.setFileInputFiles', { nodeId, files });
}

// Clicks a page button and returns the bytes of the file it downloads.
async function downloadFrom(page, buttonId, name, downloads) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.evaluate(`document.getElementById('${buttonId}').click(), true`);
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`no ${name} downloaded by #${buttonId}`);
    await sleep(50);
  }
  await sleep(200);  // the download is written, then renamed into place
  return fs.readFileSync(file);
}

async function main() {
  const site = makeSite();
  const { server, url: urlPromise } = serve(site);
  const browser = Browser.launch();
  try {
    const url = await urlPromise;
    let page = await browser.newPage();

    // Test mode gives vantor-headless's bytes.
    // The example cartridge, assembled into the site folder.
    execFileSync(assembler, [path.join(sourceDir, 'firmware', 'examples', 'hello.asm'), '-I',
                             path.join(sourceDir, 'firmware', 'rom'), '-o', path.join(site, 'hello.bin'),
                             '--origin', '0x0200', '--size', '0x7E00', '--fill', '0']);
    const cases = [
      { name: 'demo', input: null, file: null },
      { name: 'typing', input: 'types_and_speaks.txt', file: null },
      { name: 'cartridge', input: 'types_and_speaks.txt', file: 'hello.bin' },
    ];
    const speechSamples = {};
    for (const { name, input, file } of cases) {
      const expected = headlessRun(name, 200, input && path.join(site, input), file && path.join(site, file));
      speechSamples[name] = expected.speechSamples;
      const result = await testMode(page, url, 200, input, file);
      for (const key of ['frameSha256', 'speakerSha256', 'speechSha256']) {
        check(result[key] === expected[key], `${name}: frame 200's ${key} is vantor-headless's`,
              `page ${result[key]}, vantor-headless ${expected[key]}`);
      }
      check(JSON.stringify(result.printer) === JSON.stringify(expected.printer),
            `${name}: the printer bytes are vantor-headless's (${expected.printer.length} bytes)`);
    }

    // The emulated speed in test mode.
    const timed = await testMode(page, url, 4000, null);
    console.log(`web test mode: emulated ${timed.emulatedSeconds.toFixed(3)} s in ` +
                `${timed.wallSeconds.toFixed(3)} s, ratio ${timed.speed.toFixed(1)} x real time`);

    // Normal mode: the demo starts at once.
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    page = await browser.newPage();
    await page.goto(`${url}index.html`);
    await page.waitFor('!!window.vantorPage', 30000, 'the page to start');
    await sleep(3000);
    const shot = path.join(work, 'page.png');
    const box = await page.evaluate(`(() => { const r = document.getElementById('picture').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    const { data } = await page.send('Page.captureScreenshot', {
      format: 'png', clip: { ...box, scale: 672 / box.width },
    });
    fs.writeFileSync(shot, Buffer.from(data, 'base64'));
    const pageRgb = execFileSync('convert', [shot, '-resize', '672x540!', '-filter', 'point',
                                             '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
    // The title's colours, from vantor-headless's frame (lines 18-42, drawn twice on the page).
    const title = colours(headlessRun('title', 150, null).frame, 672, 200, 18, 472, 42);
    const shown = colours(pageRgb, 672, 200, 36, 472, 84);
    const missing = [...title.keys()].filter((c) => !shown.has(c));
    check(title.size >= 4 && missing.length === 0,
          `after 3 s the picture shows the title's ${title.size} colours`,
          `missing ${missing.join(' ')}; shown ${[...shown.keys()].join(' ')}`);

    // Keys by position: what a Windows AZERTY keyboard sends from each place,
    // and the letter on the keycap for a letter key.
    const keyRows = [
      ['KeyQ', 'a', 0x41],           // AZERTY A where QWERTY has Q
      ['KeyA', 'q', 0x51],
      ['Semicolon', 'm', 0x4D],      // AZERTY M beside L
      ['KeyM', ',', 0xBC],           // VK_OEM_COMMA where QWERTY has M
      ['Semicolon', ';', 0xBC],      // QWERTY: the same key, beside L
      ['KeyM', 'm', 0x4D],           // QWERTY M is the letter M
      ['KeyF', '\u0430', 0x46],      // a Cyrillic letter stands for its Latin position
      ['Digit1', '&', 0x31],
      ['Numpad7', '7', 0x37],
      ['Period', ':', 0xBF],         // VK_OEM_2
      ['IntlBackslash', '<', 0xE2],  // VK_OEM_102
      ['Backquote', '\u00b2', 0xDE],  // VK_OEM_7
      ['ShiftRight', 'Shift', 0x10],
      ['F5', 'F5', 0],               // the machine has no such key
    ];
    const mapped = await page.evaluate(`${JSON.stringify(keyRows)}.map(([code, key]) => virtualKeyFor({ code, key }))`);
    const wrong = keyRows.filter((row, i) => mapped[i] !== row[2]);
    check(wrong.length === 0, 'keys map by position to the machine\'s virtual-key codes',
          wrong.map((row) => `${row[0]}/${row[1]}: ${mapped[keyRows.indexOf(row)]}, expected ${row[2]}`).join('\n'));

    // The picture keeps its aspect when the page is resized.
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: 1300, height: 620, deviceScaleFactor: 1, mobile: false });
    await sleep(300);
    const sized = await page.evaluate(`(() => { const r = document.getElementById('picture').getBoundingClientRect();
      return { width: r.width, height: r.height }; })()`);
    check(sized.height > 400 && Math.abs(sized.width - sized.height * 672 / 540) <= 2,
          `resized, the picture keeps 672:540 (${sized.width} x ${sized.height})`);
    await page.send('Emulation.clearDeviceMetricsOverride');
    await sleep(300);

    // Speaker samples handed back to the machine a second, by the page's clock.
    const playedNow = `({ samples: window.vantorPage.players.samplesPlayed[0], at: performance.now() })`;
    const speakerRate = async () => {
      const before = await page.evaluate(playedNow);
      await sleep(4000);
      const after = await page.evaluate(playedNow);
      return (after.samples - before.samples) / ((after.at - before.at) / 1000);
    };
    // Before any click the page's clock paces the machine at real time, silent.
    check(!(await page.evaluate('!!window.vantorPage.players.node')), 'no sound before a click or key');
    const clockRate = await speakerRate();
    check(Math.abs(clockRate - 44100) <= 44100 * 0.02,
          `the page's clock plays the speaker at ${clockRate.toFixed(0)} samples a second (44,100 within 2 %)`);

    // The first click starts the sound; the worklet's samples then flow at
    // 44,100 a second.  Across the change the machine neither stalls nor
    // jumps ahead: the second around it hands back a second of samples.
    const beforeClick = await page.evaluate(playedNow);
    await page.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitFor('!!window.vantorPage.players.node', 10000, 'the sound to start');
    await sleep(1500);
    const afterClick = await page.evaluate(playedNow);
    const acrossRate = (afterClick.samples - beforeClick.samples) / ((afterClick.at - beforeClick.at) / 1000);
    check(Math.abs(acrossRate - 44100) <= 44100 * 0.05,
          `across the start of sound the speaker runs on at ${acrossRate.toFixed(0)} samples a second ` +
          '(44,100 within 5 %)');
    const rate = await speakerRate();
    check(Math.abs(rate - 44100) <= 44100 * 0.02,
          `the worklet plays the speaker at ${rate.toFixed(0)} samples a second (44,100 within 2 %)`);

    // Alt+Enter takes the picture to full screen and back.
    await page.key('Enter', 'Enter', 13, 1);
    const full = await page.waitFor(`document.fullscreenElement && document.fullscreenElement.id`,
                                    5000, 'full screen');
    await page.key('Enter', 'Enter', 13, 1);
    await page.waitFor('!document.fullscreenElement', 5000, 'full screen to end');
    check(full === 'screen', 'Alt+Enter takes the picture to full screen and back');

    // A typed line reaches the downloadable printer output; its digit is spoken.
    const speechBefore = await page.evaluate('window.vantorPage.players.samplesPlayed[1]');
    const keys = [['KeyA', 'a', 65], ['KeyB', 'b', 66], ['Digit2', '2', 50], ['Enter', 'Enter', 13]];
    for (const [code, key, keyCode] of keys) {
      await page.key(code, key, keyCode);
      await sleep(150);
    }
    await page.waitFor(`window.vantorPage.printer().length >= 5`, 10000, 'the printed line');
    const printed = await downloadFrom(page, 'printer', 'vantor-printer.txt', downloads);
    check(printed.toString('latin1') === 'AB2\r\n', 'a typed line reaches the downloaded printer output',
          JSON.stringify(printed.toString('latin1')));
    await sleep(1500);
    const spoken = await page.evaluate('window.vantorPage.players.samplesPlayed[1]') - speechBefore;
    // As many samples as the digit adds to vantor-headless's speech.
    const digit = speechSamples.typing - speechSamples.demo;
    check(digit > 0 && spoken === digit, `the worklet plays the spoken digit (${spoken} speech samples)`,
          `vantor-headless's digit has ${digit}`);

    // A dropped machine-state image loads: paused, the state downloaded is the one dropped.
    const image = path.join(work, 'typed.snapshot');
    execFileSync(headless, ['--frames', '100', '--input', path.join(site, 'types_and_speaks.txt'),
                            '--printer-dir', work, '--save-snapshot', image]);
    const imageBytes = fs.readFileSync(image);
    await page.key('Pause', 'Pause', 19);
    await page.waitFor('window.vantorPage.machine._vantor_paused() === 1', 5000, 'the pause');
    await dropFile(page, 'typed.snapshot', imageBytes);
    await sleep(500);
    const loaded = await downloadFrom(page, 'save-state', 'vantor-state.snapshot', downloads);
    check(loaded.length === SNAPSHOT_SIZE && loaded.equals(imageBytes),
          'a dropped machine-state image loads (the state downloaded is the one dropped)');

    // A 100,000-byte file is refused with the message, the machine unchanged.
    await dropFile(page, 'big.bin', Buffer.alloc(100000, 0x55));
    const message = await page.waitFor(
      `document.getElementById('message').open && document.getElementById('message-text').textContent`,
      5000, 'the refusal');
    check(message === "snapshot file 'big.bin' is 100000 bytes: expected at most 32768 bytes " +
                      '(a cartridge image) or exactly 241584 bytes (a machine-state image)',
          'a 100,000-byte file is refused with the message', message);
    await page.evaluate(`document.querySelector('#message button').click(), true`);
    const unchanged = await downloadFrom(page, 'save-state', 'vantor-state.snapshot', downloads);
    check(unchanged.equals(imageBytes), 'the machine is unchanged by the refused file');
    // A state saved while the machine runs loads in vantor-headless.
    await page.key('Pause', 'Pause', 19);
    await sleep(300);
    const running = await downloadFrom(page, 'save-state', 'vantor-state.snapshot', downloads);
    const runningFile = path.join(work, 'running.snapshot');
    fs.writeFileSync(runningFile, running);
    execFileSync(headless, ['--snapshot', runningFile, '--frames', '5', '--printer-dir', work]);
    check(running.length === SNAPSHOT_SIZE && !running.equals(imageBytes),
          'a state saved while running is 241,584 bytes and loads in vantor-headless');
    // Esc restarts the program last loaded, keeping the pause.
    await page.key('Pause', 'Pause', 19);
    await page.waitFor('window.vantorPage.machine._vantor_paused() === 1', 5000, 'the pause');
    await page.key('Escape', 'Escape', 27);
    await sleep(300);
    const restarted = await downloadFrom(page, 'save-state', 'vantor-state.snapshot', downloads);
    check(restarted.equals(imageBytes) &&
          await page.evaluate('window.vantorPage.machine._vantor_paused()') === 1,
          'Esc restarts the machine-state image last loaded, still paused');
    await page.key('Pause', 'Pause', 19);

    // The machine's message box is a modal dialog, and the machine waits
    // while it is open: no speaker buffer comes back once the queued ones
    // have played, until OK.
    const cartridge = path.join(work, 'unknown_command.bin');
    execFileSync(assembler, [path.join(__dirname, 'unknown_command.asm'), '-I',
                             path.join(sourceDir, 'firmware', 'rom'), '-o', cartridge,
                             '--origin', '0x7F00', '--size', '256']);
    await page.waitFor('window.vantorPage.machine._vantor_paused() === 0', 5000, 'the machine to run');
    await dropFile(page, 'unknown_command.bin', fs.readFileSync(cartridge));
    const boxText = await page.waitFor(
      `document.getElementById('message').open && document.getElementById('message-caption').textContent +
       ': ' + document.getElementById('message-text').textContent`, 5000, 'the machine\'s message box');
    check(boxText === 'TMS704x: fonction 200 non prevue', 'the machine\'s message box shows in a modal dialog',
          boxText);
    await sleep(1000);  // the queued buffers play out
    const played = 'window.vantorPage.players.samplesPlayed[0]';
    const waiting = await page.evaluate(played);
    await sleep(1000);
    check(await page.evaluate(played) === waiting, 'the machine waits while the dialog is open');
    await page.evaluate(`document.querySelector('#message button').click(), true`);
    await sleep(1000);
    check(await page.evaluate(played) > waiting + 22050, 'the machine runs on once the dialog is closed');

    // ROM images: a wrong size is refused with --rom-dir's message; a good
    // one is kept in IndexedDB for the next visit.
    const roms = path.join(work, 'roms');
    fs.mkdirSync(roms);
    fs.writeFileSync(path.join(roms, 'model1.rom'), Buffer.alloc(1000));
    await chooseFiles(page, 'roms', [path.join(roms, 'model1.rom')]);
    const romMessage = await page.waitFor(
      `document.getElementById('message').open && document.getElementById('message-text').textContent`,
      5000, 'the ROM refusal');
    check(/model1\.rom/.test(romMessage) && /1000/.test(romMessage),
          'a ROM image of the wrong size is refused with a message naming it and its size', romMessage);
    await page.evaluate(`document.querySelector('#message button').click(), true`);
    fs.copyFileSync(path.join(sourceDir, 'build-web', 'native', 'firmware', 'model0.rom'),
                    path.join(roms, 'model0-internal.rom'));
    await chooseFiles(page, 'roms', [path.join(roms, 'model0-internal.rom')]);
    await sleep(500);
    await page.goto(`${url}index.html`);
    await page.waitFor('!!window.vantorPage', 30000, 'the page to start again');
    const kept = await page.evaluate(`new Promise((resolve) => {
      const request = indexedDB.open('vantor', 1);
      request.onsuccess = () => {
        const get = request.result.transaction('roms').objectStore('roms').getAllKeys();
        get.onsuccess = () => resolve(get.result);
      };
    })`);
    check(JSON.stringify(kept) === '["model0-internal.rom"]' &&
          await page.evaluate(`window.vantorPage.machine.FS.readdir('/roms').includes('model0-internal.rom')`),
          'a good ROM image is kept in IndexedDB and given to the machine on the next visit');
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
