// The page in headless Chromium: the main menu, message boxes, the About window's fade-in, a new
// game walked, jumped, saved and restored after a reload, the end page, and the pixels of the
// menu, a box and the game window against the native build's screenshots of the same states.
//   node browser.js SITE_DIR NATIVE_REPLAY [SHOTS_DIR]
'use strict';
const puppeteer = require('puppeteer-core');
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [site, nativeReplay, shotsDir] = process.argv.slice(2).map((a) => a && path.resolve(a));
const root = path.resolve(__dirname, '../..');
const kWait = 20000;  // the longest any condition may take, ms

// Main menu buttons, at client pixels of Form1.
const kNewGame = [172, 143];
const kLoad = [172, 179];
const kAbout = [172, 215];

function fail(message) {
  throw new Error(message);
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                     '--directory', site, '0'], {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({server, port: +m[1]});
    });
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}): ${out}`)));
  });
}

async function main() {
  const {server, port} = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelto-chromium-'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelto-browser-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KELTO_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--window-size=1280,900', '--autoplay-policy=no-user-gesture-required'],
    defaultViewport: {width: 1280, height: 900},
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await run(page, `http://127.0.0.1:${port}/`, work);
    if (errors.length) fail('the page reported errors:\n' + errors.join('\n'));
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(work, {recursive: true, force: true});
  }
}

async function waitFor(page, what, fn, ...args) {
  try {
    return await page.waitForFunction(fn, {timeout: kWait, polling: 20}, ...args);
  } catch (e) {
    fail(`waited ${kWait} ms for ${what}: ${e.message}`);
  }
}

function frames(page) {
  return page.evaluate(() => KeltoDesktop.stateOf());
}

async function waitForWindow(page, name) {
  await waitFor(page, `window ${name}`,
                (n) => typeof KeltoDesktop !== 'undefined' &&
                       KeltoDesktop.stateOf().some((f) => f.window === n && f.painted > 0), name);
}

async function waitGone(page, name) {
  await waitFor(page, `window ${name} to close`,
                (n) => !KeltoDesktop.stateOf().some((f) => f.window === n), name);
}

async function clickAt(page, name, x, y) {
  const r = await page.evaluate((n) => {
    const b = KeltoDesktop.canvasOf(n).getBoundingClientRect();
    return {left: b.left, top: b.top};
  }, name);
  await page.mouse.click(r.left + x + 0.5, r.top + y + 0.5);
}

async function canvasSize(page, name) {
  return page.evaluate((n) => {
    const c = KeltoDesktop.canvasOf(n);
    return {width: c.width, height: c.height};
  }, name);
}

// The game window's state line as fields: Left, Top, Level, Screen, InAir, MenuOpen, timers...
async function game(page) {
  const line = await page.evaluate(() => KeltoDesktop.state('Игра'));
  const fields = {};
  for (const m of line.matchAll(/(\w+)=(\S*)/g)) fields[m[1]] = m[2];
  return fields;
}

async function waitGame(page, what, test) {
  const started = Date.now();
  for (;;) {
    const g = await game(page);
    if (g.Left !== undefined && test(g)) return g;
    if (Date.now() - started > kWait) fail(`waited ${kWait} ms for the game: ${what}; last ${JSON.stringify(g)}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const standing = (g) => g.InAir === 'False' && !/Timer1/.test(g.timers) && g.Busy === 'False';

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, {recursive: true});
  await page.screenshot({path: path.join(shotsDir, name)});
}

async function saveCanvas(page, name, file) {
  const url = await page.evaluate((n) => KeltoDesktop.canvasOf(n).toDataURL('image/png'), name);
  fs.writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
}

function samePixels(a, b) {
  const pixels = (f) => execFileSync('convert', [f, 'rgba:-'], {maxBuffer: 64 << 20});
  return pixels(a).equals(pixels(b));
}

function nativeShots(work) {
  const folder = path.join(work, 'native');
  fs.mkdirSync(folder);
  fs.cpSync(path.join(root, 'Data'), path.join(folder, 'Data'), {recursive: true});
  execFileSync(nativeReplay, ['--folder', folder, path.join(__dirname, 'browser.script')],
               {cwd: folder, stdio: ['ignore', 'ignore', 'inherit']});
  return folder;
}

// The window's canvas equals one of the native screenshots `names`.
async function expectSameAsNative(page, work, native, window, ...names) {
  const file = path.join(work, `web-${names[0]}`);
  await saveCanvas(page, window, file);
  if (names.some((name) => samePixels(path.join(native, name), file))) return;
  const diff = execFileSync('sh', ['-c', `compare -metric AE "$0" "$1" null: 2>&1 || true`,
                                   path.join(native, names[0]), file]).toString();
  fail(`${window} in the browser differs from the native ${names[0]}: ${diff} pixels`);
}

// A window moves with its caption dragged.
async function dragByCaption(page, name, dx, dy) {
  const where = () => page.evaluate((n) => {
    const b = KeltoDesktop.canvasOf(n).parentElement.querySelector('.caption').getBoundingClientRect();
    return {x: b.left, y: b.top, w: b.width};
  }, name);
  const before = await where();
  await page.mouse.move(before.x + before.w / 2, before.y + 8);
  await page.mouse.down();
  await page.mouse.move(before.x + before.w / 2 + dx, before.y + 8 + dy, {steps: 4});
  await page.mouse.up();
  const after = await where();
  if (after.x - before.x !== dx || after.y - before.y !== dy)
    fail(`${name} dragged by (${dx}, ${dy}) moved by (${after.x - before.x}, ${after.y - before.y})`);
}

// A message box over the menu: "Загрузить" with no save. Answered by `answer`.
async function boxFromLoad(page, answer) {
  await clickAt(page, 'Form1', ...kLoad);
  await waitForWindow(page, 'box');
  const f = (await frames(page)).find((x) => x.window === 'box');
  if (f.caption !== 'Файл не найден') fail(`the box is "${f.caption}"`);
  const top = Math.max(...(await frames(page)).map((x) => x.z));
  if (f.z !== top) fail('the box is not above every window');
  // Clicks on the windows behind it go nowhere.
  await clickAt(page, 'Form1', ...kNewGame);
  if ((await frames(page)).some((x) => x.window === 'Игра' || x.window === 'Form2'))
    fail('a click behind the box reached the menu');
  await answer();
  await waitGone(page, 'box');
}

async function run(page, url, work) {
  const native = nativeShots(work);
  await page.goto(url);
  await waitForWindow(page, 'Form1');
  await shot(page, 'menu.png');
  await expectSameAsNative(page, work, native, 'Form1', 'menu.png', 'menu-blink.png');
  await dragByCaption(page, 'Form1', 40, 30);

  // A box answered with the mouse on its OK button, then one with Enter.
  await boxFromLoad(page, async () => {
    await shot(page, 'msgbox.png');
    await expectSameAsNative(page, work, native, 'box', 'box.png');
    const s = await canvasSize(page, 'box');
    await clickAt(page, 'box', Math.floor(s.width / 2), s.height - 12 - 11);
  });
  await boxFromLoad(page, () => page.keyboard.press('Enter'));

  // The About window fades in: its frame's opacity climbs from 0 to 215/255.
  await clickAt(page, 'Form1', ...kAbout);
  await waitForWindow(page, 'Опрог');
  const opacity = async () => +(await frames(page)).find((x) => x.window === 'Опрог').opacity;
  const first = await opacity();
  if (!(first < 0.5)) fail(`the About window starts at opacity ${first}`);
  await waitFor(page, 'the About window to fade in',
                () => KeltoDesktop.stateOf().some((f) => f.window === 'Опрог' &&
                                                         Math.abs(+f.opacity - 215 / 255) < 1e-3));
  await shot(page, 'about.png');
  await page.keyboard.press('Escape');
  await waitGone(page, 'Опрог');

  // A new game: the first screen and the opened bar as natively.
  await clickAt(page, 'Form1', ...kNewGame);
  await waitForWindow(page, 'Игра');
  await waitGone(page, 'Form1');
  // The start sound, decoded and played by Web Audio once the click has started the audio.
  await waitFor(page, 'the start sound', () => KeltoDesktop.soundsStarted() > 0);
  const start = await waitGame(page, 'the hero to stand', standing);
  await expectSameAsNative(page, work, native, 'Игра', 'game.png');
  await page.keyboard.press('Space');
  await waitGame(page, 'the bar to open', (g) => g.MenuOpen === 'True' && !/Timer5/.test(g.timers));
  await expectSameAsNative(page, work, native, 'Игра', 'bar.png');
  await page.keyboard.press('Space');
  await waitGame(page, 'the bar to close', (g) => g.MenuOpen === 'False' && !/Timer5/.test(g.timers));

  // Walk right, jump, open the bar, save.
  await page.keyboard.down('ArrowRight');
  await waitGame(page, 'the hero to walk right', (g) => +g.Left >= +start.Left + 600);
  await page.keyboard.up('ArrowRight');
  const walked = await waitGame(page, 'the hero to stop', (g) => !/Timer4/.test(g.timers) && standing(g));
  // The footsteps replayed: each sound file read at every step, decoded once.
  const sounds = await page.evaluate(() => ({played: KeltoDesktop.soundsStarted(),
    decoded: KeltoDesktop.soundsDecoded(), files: KeltoDesktop.soundFiles()}));
  if (sounds.decoded !== sounds.files || sounds.played < sounds.files || sounds.files < 2)
    fail(`sounds: ${sounds.played} played, ${sounds.decoded} decodings of ${sounds.files} files`);
  await page.keyboard.press('ArrowUp');
  await waitGame(page, 'the hero to rise', (g) => +g.Top < +walked.Top);
  await waitGame(page, 'the hero to land', standing);
  await page.keyboard.press('Space');
  await waitGame(page, 'the bar to open', (g) => g.MenuOpen === 'True' && !/Timer5/.test(g.timers));
  await shot(page, 'game-bar.png');
  const saves = await page.evaluate(() => +(document.body.dataset.saved || 0));
  await page.keyboard.press('F5');
  await waitFor(page, 'the save to reach IndexedDB', (n) => +(document.body.dataset.saved || 0) > n, saves);
  const saved = await waitGame(page, 'the save to end', (g) => g.Busy === 'False');

  // After a reload "Загрузить" restores the save.
  await page.reload();
  await waitForWindow(page, 'Form1');
  await clickAt(page, 'Form1', ...kLoad);
  await waitForWindow(page, 'Игра');
  const restored = await waitGame(page, 'the save to be loaded', (g) => g.Busy === 'False');
  for (const k of ['Left', 'Level', 'Screen']) {
    if (restored[k] !== saved[k]) fail(`${k} restored as ${restored[k]}, saved ${saved[k]}`);
  }

  // Esc leaves the game for the menu; Esc in the menu ends the program: the end page.
  await page.keyboard.press('Escape');
  await waitForWindow(page, 'Form1');
  await page.keyboard.press('Escape');
  await waitFor(page, 'the end page', () => document.body.dataset.ended === '1' &&
                getComputedStyle(document.getElementById('ended')).display !== 'none');
  const text = await page.evaluate(() => document.getElementById('ended').innerText);
  if (!/Игра окончена/.test(text) || !/Начать заново/.test(text)) fail(`the end page reads "${text}"`);
  await page.click('#restart');
  await waitForWindow(page, 'Form1');
  await menuBeforeData(page);
}

// The main menu comes before the data folder, under the loading bar; a click on "Новая игра"
// meanwhile waits for the data and then starts the game (no box saying files are missing).
async function menuBeforeData(page) {
  let release;
  const held = new Promise((r) => { release = r; });
  const hold = (request) => {
    if (/\/data\.data$/.test(request.url())) held.then(() => request.continue());
    else request.continue();
  };
  await page.setRequestInterception(true);
  page.on('request', hold);
  await page.reload();
  await waitForWindow(page, 'Form1');
  const bar = await page.evaluate(() => {
    const b = document.getElementById('progress');
    return b && getComputedStyle(b).display !== 'none' ? b.innerText.trim() : '';
  });
  if (bar !== 'Загрузка…') fail(`the loading bar under the menu reads "${bar}"`);
  await clickAt(page, 'Form1', ...kNewGame);
  if ((await frames(page)).some((x) => x.window !== 'Form1'))
    fail('a click before the data folder was in reached the menu');
  release();
  await waitForWindow(page, 'Игра');
  if ((await frames(page)).some((x) => x.window === 'box')) fail('a box over the game');
  if (await page.evaluate(() => !!document.getElementById('progress'))) fail('the loading bar stayed');
  page.off('request', hold);
  await page.setRequestInterception(false);
}

main().then(() => console.log('browser: ok'), (e) => {
  console.error('browser: ' + (e && e.stack || e));
  process.exit(1);
});
