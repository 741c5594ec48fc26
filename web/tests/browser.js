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
    const errors = [];
    const newPage = async () => {
      const page = await browser.newPage();
      page.on('pageerror', (e) => errors.push(String(e)));
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      return page;
    };
    const url = `http://127.0.0.1:${port}/`;
    const page = await newPage();
    await run(page, url, work);
    await page.close();
    for (const scenario of [keysBeforeReady, browserKeys, keysLetGoOnBlur, pageSizes, sharpPixels,
                            phone, oneSaveForAllTabs]) {
      await scenario(newPage, url, work);
      if (errors.length) fail(`${scenario.name}: the page reported errors:\n` + errors.join('\n'));
    }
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

// The point of the page over a window's pixel (x, y), whatever the window's scale.
async function pagePoint(page, name, x, y) {
  return page.evaluate((n, x, y) => {
    const b = KeltoDesktop.screenOf(n).getBoundingClientRect();
    const s = KeltoDesktop.scaleOf(n);
    return {x: b.left + (x + 0.5) * s, y: b.top + (y + 0.5) * s};
  }, name, x, y);
}

async function clickAt(page, name, x, y) {
  const p = await pagePoint(page, name, x, y);
  await page.mouse.click(p.x, p.y);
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
  // The test hook answers while the box waits (there is no game: an empty line).
  const gameState = await Promise.race([
    page.evaluate(() => KeltoDesktop.state('Игра')),
    new Promise((resolve) => setTimeout(() => resolve(null), kWait))]);
  if (gameState !== '') fail(`the game's state while a box waits: ${gameState}`);
  await answer();
  await waitGone(page, 'box');
}

async function run(page, url, work) {
  const native = nativeShots(work);
  await page.goto(url);
  await waitForWindow(page, 'Form1');
  await shot(page, 'menu.png');
  await expectSameAsNative(page, work, native, 'Form1', 'menu.png', 'menu-blink.png');
  await dragByCaption(page, 'Form1', 40, 20);

  // A box answered with the mouse on its OK button, then one with Enter.
  await boxFromLoad(page, async () => {
    await shot(page, 'msgbox.png');
    await expectSameAsNative(page, work, native, 'box', 'box.png');
    const s = await canvasSize(page, 'box');
    await clickAt(page, 'box', Math.floor(s.width / 2), s.height - 12 - 11);
  });
  await boxFromLoad(page, async () => {
    // In a box Tab is the box's, Ctrl+L the browser's.
    const t = await taken(page, [['Tab'], ['Control', 'KeyL']]);
    if (t[0] !== true || t[1] !== false) fail(`in a box Tab and Ctrl+L were taken: ${t}`);
    await page.keyboard.press('Enter');
  });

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

// ---- The page for every player ----

async function newGame(page) {
  await waitForWindow(page, 'Form1');
  await clickAt(page, 'Form1', ...kNewGame);
  await waitForWindow(page, 'Игра');
  return waitGame(page, 'the hero to stand', standing);
}

async function frameRect(page, name) {
  return page.evaluate((n) => {
    const r = KeltoDesktop.canvasOf(n).parentElement.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
  }, name);
}

async function expectOnPage(page, name, what) {
  const r = await frameRect(page, name);
  const v = page.viewport();
  if (r.left < 0 || r.top < 0 || r.right > v.width + 0.01 || r.bottom > v.height + 0.01)
    fail(`${what}: ${name} at ${JSON.stringify(r)} is not whole on a ${v.width} x ${v.height} page`);
}

// Keys pressed while the page loads are ignored quietly: no errors, and the program starts.
async function keysBeforeReady(newPage, url) {
  const page = await newPage();
  // The keys go right after the page's script has run, while the program is still loading.
  await page.evaluateOnNewDocument(() => {
    let desktop;
    Object.defineProperty(window, 'KeltoDesktop', {
      configurable: true,
      get: () => desktop,
      set: (value) => {
        desktop = value;
        setTimeout(() => {
          window.keysBeforeReady = !desktop.stateOf().length;
          for (const code of ['ArrowRight', 'Space', 'F5', 'Escape']) {
            document.dispatchEvent(new KeyboardEvent('keydown', {code, bubbles: true, cancelable: true}));
            document.dispatchEvent(new KeyboardEvent('keyup', {code, bubbles: true, cancelable: true}));
          }
        }, 0);
      },
    });
  });
  await page.goto(url);
  await waitForWindow(page, 'Form1');
  if (!(await page.evaluate(() => window.keysBeforeReady))) fail('the keys came after the page was ready');
  await page.close();
}

// Which of these key presses did the page take (cancel)?
async function taken(page, presses) {
  await page.evaluate(() => {
    window.takenKeys = [];
    if (window.watchingKeys) return;
    window.watchingKeys = true;
    window.addEventListener('keydown', (e) => { window.takenKeys.push(e.defaultPrevented); });
  });
  const out = [];
  for (const keys of presses) {
    for (const k of keys) await page.keyboard.down(k);
    for (const k of [...keys].reverse()) await page.keyboard.up(k);
    const t = await page.evaluate(() => window.takenKeys);
    out.push(t[t.length - 1]);
  }
  return out;
}

// The page takes the game's keys only: the browser's shortcuts, F11, F12 and Tab stay the
// browser's, Tab is taken in a message box, nothing is taken on the end page.
async function browserKeys(newPage, url) {
  const page = await newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(url);
  await newGame(page);
  // Headless Chromium runs no browser shortcut for a key sent to the page: that the page does
  // not take the key is what leaves it to the browser (Ctrl+R reloads, Ctrl+L goes to the
  // address bar...).
  const browsers = [['Control', 'KeyR'], ['Control', 'KeyL'], ['Control', 'KeyF'], ['Control', 'Digit0'],
                    ['Control', 'KeyC'], ['Control', 'KeyV'], ['Control', 'Shift', 'KeyI'],
                    ['Control', 'ArrowRight'], ['Alt', 'ArrowLeft'], ['F11'], ['F12'], ['Tab']];
  const cases = [
    {where: 'the game', presses: browsers, taken: false},
    {where: 'the game', presses: [['ArrowLeft'], ['ArrowUp'], ['F5']], taken: true},
  ];
  for (const c of cases) {
    const got = await taken(page, c.presses);
    got.forEach((t, i) => {
      if (t !== c.taken) fail(`in ${c.where} ${c.presses[i].join('+')} was ${t ? '' : 'not '}taken`);
    });
  }
  await waitGame(page, 'the save to end', (g) => g.Busy === 'False');
  // The end page takes nothing.
  await page.keyboard.press('Escape');
  await waitForWindow(page, 'Form1');
  await page.keyboard.press('Escape');
  await waitFor(page, 'the end page', () => document.body.dataset.ended === '1');
  const end = await taken(page, [['ArrowRight'], ['Space'], ['Escape'], ['F5'], ['Tab']]);
  if (end.some((t) => t)) fail(`the end page took keys: ${end}`);
  await page.close();
}

// A key held while the page loses the focus is let go: the hero stops.
async function keysLetGoOnBlur(newPage, url) {
  const page = await newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(url);
  const start = await newGame(page);
  await page.keyboard.down('ArrowRight');
  await waitGame(page, 'the hero to walk right', (g) => +g.Left >= +start.Left + 60);
  const other = await newPage();
  await other.bringToFront();
  await waitGame(page, 'the hero to stop with the page left', (g) => !/Timer4/.test(g.timers));
  await other.close();
  await page.bringToFront();
  await page.keyboard.up('ArrowRight');
  await page.close();
}

// Windows stay whole on the page; the game is at the largest whole scale that fits, shrunk to fit
// on a small page with clicks mapped back; a window dragged off or left outside by a smaller
// page comes back in.
async function pageSizes(newPage, url, work) {
  const page = await newPage();
  await page.setViewport({width: 1920, height: 1080});
  await page.goto(url);
  await newGame(page);
  const big = await page.evaluate(() => {
    const c = KeltoDesktop.canvasOf('Игра');
    return {scale: KeltoDesktop.scaleOf('Игра'), shown: KeltoDesktop.screenOf('Игра').getBoundingClientRect().width,
            width: c.width};
  });
  if (big.scale !== 2 || Math.abs(big.shown - 2 * big.width) > 0.05)
    fail(`at 1920 x 1080 the game is at ${big.scale}x (${big.shown} px for ${big.width})`);
  await expectOnPage(page, 'Игра', 'at 1920 x 1080');
  await shot(page, 'game-1920x1080.png');

  await page.setViewport({width: 500, height: 400});
  await waitFor(page, 'the game to shrink', () => KeltoDesktop.scaleOf('Игра') < 1);
  await expectOnPage(page, 'Игра', 'at 500 x 400');
  await shot(page, 'game-500x400.png');
  // Clicks on a shrunk window reach the pixel under them: "Новая игра" in the menu.
  await page.keyboard.press('Escape');
  await waitForWindow(page, 'Form1');
  await expectOnPage(page, 'Form1', 'the menu at 500 x 400');
  await newGame(page);
  await page.keyboard.press('Escape');
  await waitForWindow(page, 'Form1');

  // Dragged far past the edge, the menu stops at it; a smaller page brings it back in.
  await page.setViewport({width: 1280, height: 900});
  await waitFor(page, 'the menu at a whole scale', () => KeltoDesktop.scaleOf('Form1') >= 1);
  const bar = await page.evaluate(() => {
    const b = KeltoDesktop.canvasOf('Form1').parentElement.querySelector('.caption').getBoundingClientRect();
    return {x: b.left + b.width / 2, y: b.top + 8};
  });
  await page.mouse.move(bar.x, bar.y);
  await page.mouse.down();
  await page.mouse.move(bar.x + 3000, bar.y + 3000, {steps: 5});
  await page.mouse.up();
  await expectOnPage(page, 'Form1', 'dragged past the corner');
  const r = await frameRect(page, 'Form1');
  if (r.right < 1279 || r.bottom < 899) fail(`dragged into the corner the menu is at ${JSON.stringify(r)}`);
  await page.setViewport({width: 700, height: 600});
  await waitFor(page, 'the menu to come back', () => {
    const b = KeltoDesktop.canvasOf('Form1').parentElement.getBoundingClientRect();
    return b.right <= innerWidth && b.bottom <= innerHeight;
  });
  await expectOnPage(page, 'Form1', 'the page made smaller');
  await page.close();
}

function colours(file) {
  const raw = execFileSync('convert', [file, '-alpha', 'off', 'rgb:-'], {maxBuffer: 256 << 20});
  const set = new Set();
  for (let i = 0; i < raw.length; i += 3) set.add((raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2]);
  return set;
}

// At any device pixel ratio each of the game's pixels is a whole block of device pixels: the
// screen shows no colour the window's own pixels do not have.
async function sharpPixels(newPage, url, work) {
  const page = await newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(url);
  await newGame(page);
  // Each ratio comes with a page a pixel narrower, as zooming the page makes it: headless
  // Chromium's emulated ratio alone tells the page nothing.
  for (const [i, dpr] of [1, 1.5, 2, 3].entries()) {
    await page.setViewport({width: 1280 - i - 1, height: 900, deviceScaleFactor: dpr});
    await waitFor(page, `the game at whole device pixels for ratio ${dpr}`, (d) => {
      const s = KeltoDesktop.scaleOf('Игра') * devicePixelRatio;
      return devicePixelRatio === d && Math.abs(s - Math.round(s)) < 1e-9;
    }, dpr);
    await waitGame(page, 'the hero to stand', standing);
    const canvasFile = path.join(work, `canvas-${dpr}.png`);
    const screenFile = path.join(work, `screen-${dpr}.png`);
    // The game window's device pixels cut from a screenshot of the page.
    const canvasShown = await canvasSize(page, 'Игра');
    const box = await page.evaluate((c) => {
      const r = KeltoDesktop.screenOf('Игра').getBoundingClientRect();
      const d = devicePixelRatio;
      const n = KeltoDesktop.scaleOf('Игра') * d;
      return {x: Math.round(r.left * d), y: Math.round(r.top * d), width: Math.round(c.width * n),
              height: Math.round(c.height * n)};
    }, canvasShown);
    await saveCanvas(page, 'Игра', canvasFile);
    const pageFile = path.join(work, `page-${dpr}.png`);
    await page.screenshot({path: pageFile, captureBeyondViewport: false});
    execFileSync('convert', [pageFile, '-crop', `${box.width}x${box.height}+${box.x}+${box.y}`, '+repage', screenFile]);
    const n = box.width / canvasShown.width;
    if (n !== Math.round(n) || box.height !== n * canvasShown.height)
      fail(`at device pixel ratio ${dpr} the game's ${canvasShown.width} x ${canvasShown.height} pixels ` +
           `cover ${box.width} x ${box.height} device pixels`);
    if (shotsDir) fs.copyFileSync(screenFile, path.join(shotsDir, `game-dpr${dpr}.png`));
    // The game may have drawn something meanwhile (a lightning): its pixels before and after.
    const canvasAfter = path.join(work, `canvas-after-${dpr}.png`);
    await saveCanvas(page, 'Игра', canvasAfter);
    const own = colours(canvasFile);
    for (const c of colours(canvasAfter)) own.add(c);
    const shown = colours(screenFile);
    const foreign = [...shown].filter((c) => !own.has(c));
    if (foreign.length)
      fail(`at device pixel ratio ${dpr} the screen shows ${foreign.length} colours of ${shown.size} ` +
           `that the game's ${own.size} are not`);
    // Unchanged meanwhile, the screen is the window's pixels each made an n x n block.
    if (samePixels(canvasFile, canvasAfter)) {
      const blocks = path.join(work, `blocks-${dpr}.png`);
      execFileSync('convert', [canvasFile, '-sample', `${n * 100}%`, blocks]);
      if (!samePixels(blocks, screenFile)) fail(`at device pixel ratio ${dpr} the pixels are not ${n} x ${n} blocks`);
    }
  }
  if (shotsDir) await page.screenshot({path: path.join(shotsDir, 'page-dpr3.png')});
  await page.close();
}

// A phone, tall and then turned: the seven touch buttons beside the game window, a game started
// by a tap, walked by holding "→", walked and jumped with two fingers, stopped by a finger sliding
// off, the caption dragged by a finger; the buttons hide for a key and come back with a touch.
async function phone(newPage, url) {
  const page = await newPage();
  const cdp = await page.target().createCDPSession();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await page.goto(url);
  await waitForWindow(page, 'Form1');
  const buttons = await page.$$eval('#touchpad button', (bs) => bs.map((b) => {
    const r = b.getBoundingClientRect();
    return {key: +b.dataset.key, label: b.getAttribute('aria-label'), x: r.left + r.width / 2,
            y: r.top + r.height / 2, rect: {left: r.left, top: r.top, right: r.right, bottom: r.bottom}};
  }));
  const keys = buttons.map((b) => b.key).sort((a, b) => a - b);
  if (keys.join() !== '27,32,37,38,39,116,119') fail(`the touch buttons press ${keys}`);
  for (const b of buttons) {
    if (!/^[А-Яа-яЁё]/.test(b.label || '')) fail(`the button for ${b.key} is labelled "${b.label}"`);
  }
  const button = (key) => buttons.find((b) => b.key === key);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({x: p.x, y: p.y, id: i}))});
  const expectClearOfButtons = async (what) => {
    const r = await frameRect(page, 'Игра');
    const bs = await page.$$eval('#touchpad button', (all) => all.map((b) => b.getBoundingClientRect().toJSON()));
    for (const b of bs) {
      if (b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom)
        fail(`${what}: a touch button covers the game window`);
    }
    await expectOnPage(page, 'Игра', what);
  };

  const p = await pagePoint(page, 'Form1', ...kNewGame);
  await page.touchscreen.tap(p.x, p.y);
  await waitForWindow(page, 'Игра');
  const start = await waitGame(page, 'the hero to stand', standing);
  await expectClearOfButtons('in portrait');
  await shot(page, 'phone-portrait.png');

  await touch('touchStart', [button(39)]);
  const walking = await waitGame(page, 'the hero to walk right', (g) => +g.Left >= +start.Left + 100);
  await touch('touchStart', [button(39), button(38)]);
  await waitGame(page, 'the hero to jump while walking',
                 (g) => +g.Top < +walking.Top && +g.Left > +walking.Left + 20);
  await touch('touchEnd', []);
  const stopped = await waitGame(page, 'the hero to stop and land', (g) => !/Timer4/.test(g.timers) && standing(g));

  // A finger sliding off the button lets go of its key.
  await touch('touchStart', [button(39)]);
  await waitGame(page, 'the hero to walk again', (g) => +g.Left >= +stopped.Left + 40);
  await touch('touchMove', [{x: button(39).x, y: button(39).y - 200}]);
  await waitGame(page, 'the hero to stop with the finger off', (g) => !/Timer4/.test(g.timers));
  await touch('touchEnd', []);

  await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await waitFor(page, 'the game to fit the turned page', () => {
    const b = KeltoDesktop.canvasOf('Игра').parentElement.getBoundingClientRect();
    return b.bottom <= innerHeight && b.right <= innerWidth;
  });
  await expectClearOfButtons('in landscape');
  await shot(page, 'phone-landscape.png');

  // The caption follows a finger.
  const before = await frameRect(page, 'Игра');
  const grip = {x: (before.left + before.right) / 2, y: before.top + 8};
  await touch('touchStart', [grip]);
  await touch('touchMove', [{x: grip.x - 20, y: grip.y}]);
  await touch('touchMove', [{x: grip.x - 40, y: grip.y}]);
  await touch('touchEnd', []);
  const after = await frameRect(page, 'Игра');
  if (Math.abs(after.left - before.left + 40) > 1) fail(`a finger moved the game by ${after.left - before.left}, not -40`);

  await page.keyboard.press('ShiftLeft');
  await waitFor(page, 'the touch buttons to hide for a key', () => !KeltoDesktop.touchShown() &&
                getComputedStyle(document.getElementById('touchpad')).display === 'none');
  await page.touchscreen.tap(before.left + 10, before.top + 60);
  await waitFor(page, 'the touch buttons to come back with a touch', () => KeltoDesktop.touchShown() &&
                getComputedStyle(document.getElementById('touchpad')).display !== 'none');
  await page.close();
}

// A save made in one tab is the one "Загрузить" loads in another tab opened before it.
async function oneSaveForAllTabs(newPage, url) {
  const first = await newPage();
  await first.setViewport({width: 1280, height: 900});
  await first.goto(url);
  await waitForWindow(first, 'Form1');
  const second = await newPage();
  await second.setViewport({width: 1280, height: 900});
  await second.goto(url);
  await second.bringToFront();
  const start = await newGame(second);
  await second.keyboard.down('ArrowRight');
  await waitGame(second, 'the hero to walk right', (g) => +g.Left >= +start.Left + 150);
  await second.keyboard.up('ArrowRight');
  await waitGame(second, 'the hero to stop', (g) => !/Timer4/.test(g.timers) && standing(g));
  const readBefore = await first.evaluate(() => +(document.body.dataset.readBack || 0));
  const saves = await second.evaluate(() => +(document.body.dataset.saved || 0));
  await second.keyboard.press('F5');
  await waitFor(second, 'the save to reach IndexedDB', (n) => +(document.body.dataset.saved || 0) > n, saves);
  const saved = await waitGame(second, 'the save to end', (g) => g.Busy === 'False');
  await first.bringToFront();
  await waitFor(first, 'the save of the other tab', (n) => +(document.body.dataset.readBack || 0) > n, readBefore);
  await clickAt(first, 'Form1', ...kLoad);
  await waitForWindow(first, 'Игра');
  const loaded = await waitGame(first, 'the save to be loaded', (g) => g.Busy === 'False');
  for (const k of ['Left', 'Top', 'Level', 'Screen']) {
    if (loaded[k] !== saved[k]) fail(`the first tab loaded ${k}=${loaded[k]}, the second saved ${saved[k]}`);
  }
  await first.close();
  await second.close();
}

main().then(() => console.log('browser: ok'), (e) => {
  console.error('browser: ' + (e && e.stack || e));
  process.exit(1);
});
