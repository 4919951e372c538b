// The page's test mode in headless chromium: the emulated speed of the
// built-in demo over N frames, RUNS times, printed as ratios to real time,
// with the load average they were measured under.
//
// Usage: node bench/web_speed.js [SITE_DIR [FRAMES [RUNS]]]
// SITE_DIR defaults to build-web/site (scripts/build-web makes it).
'use strict';

const { spawn } = require('child_process');
const os = require('os');
const path = require('path');
const { Browser } = require('../tests/web/browser.js');

const root = path.join(__dirname, '..');
const [site = path.join(root, 'build-web', 'site'), frames = '4000', runs = '5'] = process.argv.slice(2);

async function main() {
  const server = spawn(path.join(root, 'scripts', 'serve-web'), ['0', site],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /http:\/\/\S+/.exec(data.toString());
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`serve-web ended with status ${code}`)));
  });
  const browser = Browser.launch();
  try {
    const page = await browser.newPage();
    const ratios = [];
    for (let run = 0; run < Number(runs); ++run) {
      await page.goto(`${url}index.html?frames=${frames}`);
      await page.waitFor(`document.title.startsWith('vantor: ') && document.title`, 300000, 'the run');
      const result = await page.evaluate('window.vantorResult');
      if (result.error) throw new Error(result.error);
      ratios.push(result.speed);
      console.log(`run ${run + 1}: emulated ${result.emulatedSeconds.toFixed(3)} s in ` +
                  `${result.wallSeconds.toFixed(3)} s, ratio ${result.speed.toFixed(1)} x real time`);
    }
    ratios.sort((a, b) => a - b);
    console.log(`web test mode, ${frames} frames: ratio ${ratios[0].toFixed(1)}-` +
                `${ratios[ratios.length - 1].toFixed(1)} x real time, median ` +
                `${ratios[Math.floor(ratios.length / 2)].toFixed(1)}`);
    console.log(`load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} on ` +
                `${os.cpus().length} CPUs`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
