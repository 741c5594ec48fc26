// The page in headless Chromium, once: what it weighs, how soon the main menu is drawn at
// 10 Mbit/s, and the CPU every process of the browser spends while the menu is idle, the hero
// stands, walks and the menu bar slides; then the floor page (bench/web_floor.html) for as long
// as the walk. Prints one JSON object.
//   node web_page.js SITE_DIR [SECONDS]     (NODE_PATH must find puppeteer-core)
'use strict';
const puppeteer = require('puppeteer-core');
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [site, secondsArg] = process.argv.slice(2);
const windowMs = 1000 * +(secondsArg || 10);
const root = path.join(__dirname, '..');
const kMbit = 10;
const kLatencyMs = 20;
const kNewGame = [172.5, 143.5];  // "Новая игра" in the main menu
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The files the page is made of (not their compressed copies), raw and as gzip sends them.
function weight() {
  let raw = 0, gzip = 0;
  for (const name of fs.readdirSync(site)) {
    if (/\.(gz|br)$/.test(name)) continue;
    const file = path.join(site, name);
    if (!fs.statSync(file).isFile()) continue;
    raw += fs.statSync(file).size;
    gzip += fs.existsSync(file + '.gz') ? fs.statSync(file + '.gz').size
                                        : zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
  }
  return {raw, gzip};
}

function serve(dir, encodings) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', path.join(root, 'web/serve.py'), dir, '0',
                                     '--encodings', encodings], {stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({server, port: +m[1]});
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelto-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KELTO_CHROMIUM || '/usr/bin/chromium', headless: 'new',
    userDataDir: profile, args: ['--no-sandbox'], defaultViewport: {width: 1280, height: 900}});
  const cdp = await browser.target().createCDPSession();
  return {browser, cdp, profile};
}

async function close({browser, profile}) {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

// CPU seconds so far of every process of the browser, and of its renderers (the page's).
async function cpuNow(cdp) {
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  let all = 0, page = 0;
  for (const p of processInfo) {
    all += p.cpuTime;
    if (p.type === 'renderer') page += p.cpuTime;
  }
  return {all, page, at: Date.now(), renderers: processInfo.filter((p) => p.type === 'renderer').map((p) => p.id)};
}

// Percent of one core over `ms`, while `during` runs (it is given the time to stop at).
async function cpuOver(cdp, page, ms, during) {
  const counters = () => page.evaluate(() => typeof KeltoDesktop !== 'undefined' && KeltoDesktop.wakeUps
    ? {wakeUps: KeltoDesktop.wakeUps(), frames: KeltoDesktop.framesHanded(), idle: Module._kelto_idle_wake_ups()}
    : {wakeUps: NaN, frames: NaN, idle: NaN});
  const c0 = await counters();
  const a = await cpuNow(cdp);
  await (during ? during(Date.now() + ms) : sleep(ms));
  const b = await cpuNow(cdp);
  const c1 = await counters();
  const seconds = (b.at - a.at) / 1000;
  return {all: 100 * (b.all - a.all) / seconds, page: 100 * (b.page - a.page) / seconds,
          wakeUps: (c1.wakeUps - c0.wakeUps) / seconds, idleWakeUps: (c1.idle - c0.idle) / seconds,
          frames: (c1.frames - c0.frames) / seconds};
}

function rssMb(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      kb += +/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1];
    } catch (e) {}
  }
  return kb / 1024;
}

async function game(port) {
  const run = await launch();
  const result = {};
  try {
    const page = await run.browser.newPage();
    const net = await page.target().createCDPSession();
    await net.send('Network.enable');
    await net.send('Network.setCacheDisabled', {cacheDisabled: true});
    await net.send('Network.emulateNetworkConditions', {
      offline: false, latency: kLatencyMs, downloadThroughput: kMbit * 1e6 / 8,
      uploadThroughput: kMbit * 1e6 / 8});
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => typeof KeltoDesktop !== 'undefined' && KeltoDesktop.firstFrameMs() !== null,
                               {timeout: 120000, polling: 20});
    result.menuMs = await page.evaluate(() => KeltoDesktop.firstFrameMs());
    result.wasmMs = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => /index\.wasm$/.test(e.name)).map((e) => e.responseEnd)[0] || NaN);
    await page.waitForFunction(() => typeof KeltoLoading === 'undefined' || KeltoLoading.arrived(),
                               {timeout: 120000, polling: 20});
    result.loadedMs = await page.evaluate(() => typeof KeltoLoading === 'undefined'
      ? KeltoDesktop.firstFrameMs() : KeltoLoading.arrivedMs());
    await net.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});

    await sleep(1000);
    result.idle = await cpuOver(run.cdp, page, windowMs);
    const b = await page.evaluate(() => {
      const r = KeltoDesktop.canvasOf('Form1').getBoundingClientRect();
      return {x: r.left, y: r.top};
    });
    await page.mouse.click(b.x + kNewGame[0], b.y + kNewGame[1]);
    await page.waitForFunction(() => KeltoDesktop.state('Игра') !== '', {timeout: 20000});
    await sleep(1500);
    result.standing = await cpuOver(run.cdp, page, windowMs);
    // Walking right and left in turns, so that no wall stops the hero.
    result.walking = await cpuOver(run.cdp, page, windowMs, async (until) => {
      for (let right = true; Date.now() < until; right = !right) {
        const key = right ? 'ArrowRight' : 'ArrowLeft';
        await page.keyboard.down(key);
        await sleep(Math.min(1000, Math.max(0, until - Date.now())));
        await page.keyboard.up(key);
      }
    });
    await sleep(500);
    // Space every 0.7 s keeps the menu bar sliding in and out, with its lightning.
    result.sliding = await cpuOver(run.cdp, page, windowMs, async (until) => {
      while (Date.now() < until) {
        await page.keyboard.press('Space');
        await sleep(Math.min(700, Math.max(0, until - Date.now())));
      }
    });
    result.wasmMb = await page.evaluate(() => HEAPU8.buffer.byteLength / (1 << 20));
    result.pageRssMb = rssMb((await cpuNow(run.cdp)).renderers);
  } finally {
    await close(run);
  }
  return result;
}

async function floor() {
  const run = await launch();
  try {
    const page = await run.browser.newPage();
    await page.goto('file://' + path.join(__dirname, 'web_floor.html'));
    await sleep(1500);
    return await cpuOver(run.cdp, page, windowMs);
  } finally {
    await close(run);
  }
}

async function main() {
  // The page as a server sends it with gzip: the site's .gz copies (made here when missing).
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelto-site-'));
  fs.cpSync(site, work, {recursive: true});
  for (const name of fs.readdirSync(work)) {
    const file = path.join(work, name);
    if (/\.(gz|br)$/.test(name) || fs.existsSync(file + '.gz')) continue;
    fs.writeFileSync(file + '.gz', zlib.gzipSync(fs.readFileSync(file), {level: 9}));
  }
  const {server, port} = await serve(work, 'gzip');
  try {
    const out = {weight: weight()};
    out.game = await game(port);
    out.floor = await floor();
    console.log(JSON.stringify(out));
  } finally {
    server.kill();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
