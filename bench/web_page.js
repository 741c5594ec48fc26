// The page in headless Chromium: time from the start of the page load to the first frame, and the
// CPU of the page's renderer processes while idle in the main menu and while walking.
//   node web_page.js SITE_DIR [SECONDS]     (NODE_PATH must find puppeteer-core)
'use strict';
const puppeteer = require('puppeteer-core');
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [site, secondsArg] = process.argv.slice(2);
const seconds = +(secondsArg || 10);
const ticksPerSecond = +execFileSync('getconf', ['CLK_TCK']).toString();

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                     '--directory', site, '0'], {stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({server, port: +m[1]});
    });
    server.on('exit', (code) => reject(new Error(`http.server ended (${code})`)));
  });
}

// Processes below `pid` whose command line says they are renderers.
function renderers(pid) {
  const found = [];
  const walk = (p) => {
    let kids = '';
    try { kids = fs.readFileSync(`/proc/${p}/task/${p}/children`, 'utf8'); } catch (e) { return; }
    for (const k of kids.trim().split(/\s+/).filter(Boolean)) {
      let cmd = '';
      try { cmd = fs.readFileSync(`/proc/${k}/cmdline`, 'utf8'); } catch (e) {}
      if (cmd.includes('--type=renderer')) found.push(+k);
      walk(k);
    }
  };
  walk(pid);
  return found;
}

function cpuTicks(pids) {
  let sum = 0;
  for (const p of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += +f[11] + +f[12];  // utime, stime
    } catch (e) {}
  }
  return sum;
}

async function cpuPercent(pid, ms) {
  const pids = renderers(pid);
  const t0 = cpuTicks(pids), w0 = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const t1 = cpuTicks(pids), w1 = Date.now();
  return (100 * (t1 - t0) / ticksPerSecond) / ((w1 - w0) / 1000);
}

async function main() {
  const {server, port} = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelto-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KELTO_CHROMIUM || '/usr/bin/chromium', headless: 'new',
    userDataDir: profile, args: ['--no-sandbox'], defaultViewport: {width: 1280, height: 900}});
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => typeof KeltoDesktop !== 'undefined' &&
                               KeltoDesktop.firstFrameMs() !== null, {timeout: 60000});
    const firstFrame = await page.evaluate(() => KeltoDesktop.firstFrameMs());
    const pid = browser.process().pid;
    await new Promise((r) => setTimeout(r, 1000));
    const idle = await cpuPercent(pid, seconds * 1000);
    const b = await page.evaluate(() => {
      const r = KeltoDesktop.canvasOf('Form1').getBoundingClientRect();
      return {x: r.left, y: r.top};
    });
    await page.mouse.click(b.x + 172.5, b.y + 143.5);
    await page.waitForFunction(() => KeltoDesktop.state('Игра') !== '', {timeout: 20000});
    await new Promise((r) => setTimeout(r, 1500));
    const gameIdle = await cpuPercent(pid, seconds * 1000);
    await page.keyboard.down('ArrowRight');
    const walking = await cpuPercent(pid, seconds * 1000);
    await page.keyboard.up('ArrowRight');
    console.log(`page load to the first frame: ${firstFrame.toFixed(0)} ms`);
    console.log(`renderer CPU, main menu idle: ${idle.toFixed(1)} % of one core`);
    console.log(`renderer CPU, game standing: ${gameIdle.toFixed(1)} % of one core`);
    console.log(`renderer CPU, walking (Right held): ${walking.toFixed(1)} % of one core`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
