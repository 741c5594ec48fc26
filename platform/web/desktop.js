// The page's desktop: a frame per program window (caption, icon, close box, a canvas of the
// window's pixels), dragging by the caption, stacking, modal boxes, keys and the mouse, sounds
// through Web Audio, the timer, the save file in IndexedDB and the end page.
var KeltoDesktop = (function () {
  var frames = new Map();  // window id -> {frame, canvas, title, iconCanvas}
  var desktop = null;
  var veil = null;
  var topZ = 10;
  var timer = null;
  var boxId = 0;
  var boxWake = null;
  var audio = null;
  var source = null;
  var soundSerial = 0;
  var soundsStarted = 0;
  var captured = null;  // the window that took the last press, until its release
  var firstFrameMs = null;  // page time of the first frame shown
  var timerDue = 0;  // page time the armed timer is for
  var wakeUps = 0;  // timer callbacks so far
  var decoded = [];  // sound number -> {bytes, buffer: the promise of its AudioBuffer}
  var framesHanded = 0;  // display frames in which a canvas was drawn
  var soundsDecoded = 0;

  // The frames: a window's pixels go into its image as soon as they are drawn; the canvas gets
  // the damaged rectangles once per display frame, when the browser asks for one.
  var damaged = new Map();  // window id -> rectangles [x0, y0, x1, y1] not yet on its canvas
  var frameAsked = false;
  function addDamage(id, r) {
    var list = damaged.get(id);
    if (!list) damaged.set(id, list = []);
    for (var i = 0; i < list.length; i++) {
      var o = list[i];
      if (o[0] <= r[0] && o[1] <= r[1] && o[2] >= r[2] && o[3] >= r[3]) return;
      if (r[0] <= o[0] && r[1] <= o[1] && r[2] >= o[2] && r[3] >= o[3]) list.splice(i--, 1);
    }
    list.push(r);
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(showDamage);
    }
  }
  // Sounds: the context runs only while sounds play, and a second after (a running one keeps
  // its audio thread busy even in silence; the footsteps of a walk keep it running).
  var quietTimer = null;
  function quiet() {
    if (audio.state === 'running') audio.suspend();
  }
  function play(buffer) {
    if (source) { try { source.stop(); } catch (e) {} }
    var played = source = audio.createBufferSource();
    played.buffer = buffer;
    played.connect(audio.destination);
    played.onended = function () {
      if (source !== played) return;
      source = null;
      quietTimer = setTimeout(function () { quietTimer = null; quiet(); }, 1000);
    };
    if (quietTimer !== null) clearTimeout(quietTimer);
    quietTimer = null;
    if (audio.state !== 'running') audio.resume();
    played.start();
    soundsStarted++;
  }

  function showDamage() {
    frameAsked = false;
    if (!damaged.size) return;
    damaged.forEach(function (list, id) {
      var f = frames.get(id);
      if (!f || !f.image) return;
      var ctx = f.canvas.getContext('2d');
      list.forEach(function (r) {
        ctx.putImageData(f.image, 0, 0, r[0], r[1], r[2] - r[0], r[3] - r[1]);
        present(f, r[0], r[1], r[2], r[3]);
      });
      f.frame.dataset.painted = (+(f.frame.dataset.painted || 0) + 1);
    });
    damaged.clear();
    framesHanded++;
    if (firstFrameMs === null) firstFrameMs = performance.now();
  }

  // KeyboardEvent.code to the virtual-key codes of the desktop the game was made for.
  var named = {
    Escape: 27, Space: 32, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
    Enter: 13, NumpadEnter: 13, Tab: 9, Backspace: 8
  };
  function virtualKey(code) {
    if (code in named) return named[code];
    var m = /^F([0-9]{1,2})$/.exec(code);
    if (m && +m[1] >= 1 && +m[1] <= 12) return 111 + +m[1];
    m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    return 0;
  }

  function desktopDiv() {
    if (!desktop) desktop = document.getElementById('desktop') || document.body;
    return desktop;
  }

  function wake() {
    if (boxWake) {
      var w = boxWake;
      boxWake = null;
      w();
    }
  }

  function activeId() {
    if (boxId) return boxId;
    var best = 0, bestZ = -1;
    frames.forEach(function (f, id) {
      var z = +f.frame.style.zIndex;
      if (z > bestZ) { bestZ = z; best = id; }
    });
    return best;
  }

  function raise(id) {
    var f = frames.get(id);
    if (!f) return;
    f.frame.style.zIndex = ++topZ;
    frames.forEach(function (g, gid) { g.frame.classList.toggle('active', gid === id); });
    if (veil && boxId) {
      veil.style.zIndex = topZ;
      var b = frames.get(boxId);
      if (b) b.frame.style.zIndex = ++topZ;
    }
  }

  function activate(id) {
    if (boxId) { raise(boxId); return; }
    raise(id);
    Module._kelto_activate(id);
  }

  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (Context) audio = new Context();
    if (audio) quiet();
  }

  function mouseButton(e) {
    return e.button === 2 ? 2 : e.button === 1 ? 4 : 1;
  }
  function heldButton(e) {
    return e.buttons & 2 ? 2 : e.buttons & 4 ? 4 : e.buttons & 1 ? 1 : 0;
  }

  function attachMouse(id, canvas) {
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      startAudio();
      var p = windowPoint(frames.get(id), e);
      if (boxId) {
        if (id === boxId) { Module._kelto_box_mouse(1, p[0], p[1]); wake(); }
        raise(boxId);
        return;
      }
      activate(id);
      // The press captures the mouse: the moves and the release go to this window.
      canvas.setPointerCapture(e.pointerId);
      captured = id;
      Module._kelto_mouse(id, 0, p[0], p[1], mouseButton(e));
    });
    canvas.addEventListener('pointerup', function (e) {
      var p = windowPoint(frames.get(id), e);
      if (boxId) {
        if (id === boxId) { Module._kelto_box_mouse(0, p[0], p[1]); wake(); }
        return;
      }
      if (captured === id) captured = null;
      Module._kelto_mouse(id, 1, p[0], p[1], mouseButton(e));
    });
    canvas.addEventListener('pointermove', function (e) {
      if (boxId) return;
      if (captured !== null && captured !== id) return;
      var p = windowPoint(frames.get(id), e);
      Module._kelto_mouse(id, 2, p[0], p[1], heldButton(e));
    });
  }

  function attachDrag(id, bar) {
    bar.addEventListener('pointerdown', function (e) {
      if (e.target.classList.contains('close')) return;
      startAudio();
      activate(id);
      var f = frames.get(id);
      var x0 = e.clientX - parseFloat(f.frame.style.left), y0 = e.clientY - parseFloat(f.frame.style.top);
      bar.setPointerCapture(e.pointerId);
      function move(m) {
        f.moved = true;
        moveFrame(f, m.clientX - x0, m.clientY - y0, pageArea());
      }
      function up() {
        bar.removeEventListener('pointermove', move);
        bar.removeEventListener('pointerup', up);
        bar.removeEventListener('pointercancel', up);
      }
      bar.addEventListener('pointermove', move);
      bar.addEventListener('pointerup', up);
      bar.addEventListener('pointercancel', up);
    });
  }

  // ---- Keys and focus ----
  // The page takes only the keys the game uses, and only while one of its windows has the focus;
  // everything else (the browser's shortcuts, F11, F12, Tab outside a box) stays the browser's.
  var kGameKeys = [27, 32, 37, 38, 39, 116, 119];
  var kBoxKeys = [9, 13, 27, 32, 37, 38, 39, 40];
  var started = false;  // the program is running: its first window is open
  var ended = false;
  var holders = new Map();  // virtual key -> the set of sources holding it (the keyboard, fingers)

  function ready() {
    return started && !ended;
  }

  function windowHasFocus() {
    var a = document.activeElement;
    if (!a || a === document.body || a === document.documentElement) return true;
    return !!(a.closest && a.closest('.frame'));
  }

  function takesKey(e, vk) {
    if (!vk || !ready() || e.ctrlKey || e.altKey || e.metaKey) return false;
    if (!windowHasFocus()) return false;
    return (boxId ? kBoxKeys : kGameKeys).indexOf(vk) >= 0;
  }

  // Key-ups that come while a box waits reach the game once the box is answered.
  var upsAfterBox = [];

  function deliverKey(down, vk) {
    if (boxId) {
      if (down) {
        Module._kelto_box_key(vk);
        wake();
      } else {
        upsAfterBox.push(vk);
      }
      return;
    }
    if (down && frames.size) Module._kelto_activate(activeId());
    Module._kelto_key(down ? 1 : 0, vk);
  }

  // A key goes down (again, as a held key repeats) with each source that presses it and up when
  // the last source holding it lets go.
  function pressKey(vk, source) {
    if (!ready()) return;
    if (!holders.has(vk)) holders.set(vk, new Set());
    holders.get(vk).add(source);
    deliverKey(true, vk);
  }

  function releaseKey(vk, source) {
    var set = holders.get(vk);
    if (!set || !set.delete(source)) return;
    if (set.size) return;
    holders.delete(vk);
    if (ready()) deliverKey(false, vk);
  }

  // Leaving the page lets go of every key, as the desktop does for a window losing the focus.
  function keyUpsAfterBox() {
    var ups = upsAfterBox;
    upsAfterBox = [];
    ups.forEach(function (vk) {
      if (ready() && !boxId && !holders.has(vk)) Module._kelto_key(0, vk);
    });
  }

  function releaseAllKeys() {
    stopTouchRepeats();
    var keys = Array.from(holders.keys());
    holders.clear();
    if (!ready()) return;
    keys.forEach(function (vk) { deliverKey(false, vk); });
  }

  document.addEventListener('keydown', function (e) {
    showTouchPad(false);
    var vk = virtualKey(e.code);
    if (!takesKey(e, vk)) return;
    e.preventDefault();
    startAudio();
    pressKey(vk, 'keyboard');
  });
  document.addEventListener('keyup', function (e) {
    var vk = virtualKey(e.code);
    var set = holders.get(vk);
    if (!set || !set.has('keyboard')) return;
    e.preventDefault();
    releaseKey(vk, 'keyboard');
  });
  window.addEventListener('blur', releaseAllKeys);
  window.addEventListener('pagehide', releaseAllKeys);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) releaseAllKeys();
  });

  // ---- Touch ----
  // On a touch screen the seven keys are buttons beside the game window: holding one holds its
  // key, with the repeats of a held key; two fingers hold two keys. The buttons go away when a
  // key or a gamepad is used and come back with the next touch.
  var kTouchKeys = [
    {key: 37, text: '\u2190', label: 'Влево', group: 'move'},
    {key: 39, text: '\u2192', label: 'Вправо', group: 'move'},
    {key: 38, text: '\u2191', label: 'Прыжок', group: 'act'},
    {key: 32, text: 'Меню', label: 'Меню (пробел)', group: 'act'},
    {key: 116, text: 'F5', label: 'Сохранить игру (F5)', group: 'sys'},
    {key: 119, text: 'F8', label: 'Загрузить игру (F8)', group: 'sys'},
    {key: 27, text: 'Esc', label: 'Выход (Esc)', group: 'sys'}
  ];
  var kRepeatDelayMs = 500;  // a held key's first repeat, as the keyboard's
  var kRepeatEveryMs = 33;   // and the next ones
  var touchPad = null;
  var touchShown = false;
  var fingers = new Map();  // pointer id -> {button, key, repeat}

  function fingerSource(pointerId) {
    return 'finger ' + pointerId;
  }

  function fingerDown(button, vk, pointerId) {
    fingerUp(pointerId);
    var finger = {button: button, key: vk, repeat: null};
    fingers.set(pointerId, finger);
    button.classList.add('held');
    pressKey(vk, fingerSource(pointerId));
    function repeat() {
      if (fingers.get(pointerId) !== finger) return;
      pressKey(vk, fingerSource(pointerId));
      finger.repeat = setTimeout(repeat, kRepeatEveryMs);
    }
    finger.repeat = setTimeout(repeat, kRepeatDelayMs);
  }

  function fingerUp(pointerId) {
    var finger = fingers.get(pointerId);
    if (!finger) return;
    clearTimeout(finger.repeat);
    fingers.delete(pointerId);
    var still = false;
    fingers.forEach(function (g) { if (g.button === finger.button) still = true; });
    if (!still) finger.button.classList.remove('held');
    releaseKey(finger.key, fingerSource(pointerId));
  }

  function stopTouchRepeats() {
    fingers.forEach(function (finger) {
      clearTimeout(finger.repeat);
      finger.button.classList.remove('held');
    });
    fingers.clear();
  }

  function touchButton(k) {
    var b = document.createElement('button');
    b.type = 'button';
    b.tabIndex = -1;
    b.dataset.key = k.key;
    b.setAttribute('aria-label', k.label);
    b.textContent = k.text;
    b.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      startAudio();
      // A finger is captured by what it touched; let go, so that sliding off is seen.
      if (b.hasPointerCapture(e.pointerId)) b.releasePointerCapture(e.pointerId);
      fingerDown(b, k.key, e.pointerId);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      b.addEventListener(type, function (e) { fingerUp(e.pointerId); });
    });
    b.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    return b;
  }

  function makeTouchPad() {
    touchPad = document.createElement('div');
    touchPad.id = 'touchpad';
    touchPad.setAttribute('role', 'group');
    touchPad.setAttribute('aria-label', 'Клавиши игры');
    ['sys', 'move', 'act'].forEach(function (name) {
      var group = document.createElement('div');
      group.className = 'pad ' + name;
      kTouchKeys.forEach(function (k) { if (k.group === name) group.appendChild(touchButton(k)); });
      touchPad.appendChild(group);
    });
    document.body.appendChild(touchPad);
  }

  function showTouchPad(on) {
    if (on === touchShown) return;
    if (on && !touchPad) makeTouchPad();
    touchShown = on;
    if (!on) stopTouchRepeats();
    document.body.classList.toggle('touch', on);
    layoutAll();
  }

  function touchScreen() {
    return navigator.maxTouchPoints > 0 ||
           (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);
  }

  document.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'touch') showTouchPad(true);
  }, true);
  window.addEventListener('gamepadconnected', function () { showTouchPad(false); });

  // ---- Page layout ----
  // Windows stay on the page: opened centred, dragged only within it, moved back in when it
  // shrinks or turns. Each is shown at the largest whole number of device pixels per pixel that
  // fits (nearest-neighbour, so sharp); one too big even at that is shrunk to fit as a whole.
  var kMaxScale = 8;
  var kPadGap = 4;  // between the touch buttons and the windows, CSS pixels

  function pageArea() {
    var w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    var portrait = h > w;
    document.body.classList.toggle('portrait', portrait);
    var area = {left: 0, top: 0, right: w, bottom: h};
    if (!touchShown || !touchPad) return area;
    touchPad.querySelectorAll('.pad').forEach(function (pad) {
      var r = pad.getBoundingClientRect();
      if (!r.width) return;
      if (portrait) area.bottom = Math.min(area.bottom, r.top - kPadGap);
      else if (r.left + r.width / 2 < w / 2) area.left = Math.max(area.left, r.right + kPadGap);
      else area.right = Math.min(area.right, r.left - kPadGap);
    });
    return area;
  }

  // What the frame adds around the canvas: borders and the caption, CSS pixels.
  function decorations(f) {
    var fr = f.frame.getBoundingClientRect(), cr = f.screen.getBoundingClientRect();
    return {w: fr.width - cr.width, h: fr.height - cr.height};
  }

  // CSS pixels per window pixel; at most `limit`.
  function scaleFor(f, area, limit) {
    var dpr = window.devicePixelRatio || 1;
    var deco = decorations(f);
    var roomW = area.right - area.left - deco.w, roomH = area.bottom - area.top - deco.h;
    var w = f.canvas.width, h = f.canvas.height;
    var whole = Math.floor(Math.min(roomW * dpr / w, roomH * dpr / h, kMaxScale * Math.ceil(dpr)));
    if (limit) whole = Math.min(whole, Math.round(limit * dpr));
    if (whole >= 1) return whole / dpr;
    return Math.max(0.1, Math.min(roomW / w, roomH / h));
  }

  // The shortest whole number of CSS pixels that is also whole device pixels: the step a
  // canvas's position keeps to (2 CSS pixels at a ratio of 1.5, 4 at 1.25, 1 at 2). Browsers
  // may snap a position to CSS pixels or to device pixels; this is both.
  function deviceAligned() {
    var dpr = window.devicePixelRatio || 1;
    for (var k = 1; k <= 64; k++) {
      if (Math.abs(k * dpr - Math.round(k * dpr)) < 1e-6) return k;
    }
    return 1;
  }

  // The window's pixels (the canvas the frames are painted into) are shown on the screen canvas,
  // whose own pixels are device pixels: each window pixel drawn as a block of them, so that the
  // browser has nothing left to scale.
  function setScale(f, scale) {
    var dpr = window.devicePixelRatio || 1;
    f.scale = scale;
    var n = Math.round(scale * dpr);
    var whole = n >= 1 && Math.abs(scale * dpr - n) < 1e-9;
    var w = f.canvas.width, h = f.canvas.height;
    f.block = whole ? n : 1;
    // Sized in whole steps of deviceAligned(), so that no edge of it falls between pixels; the
    // few device pixels beyond the window's, at the right and the bottom, stay empty.
    var step = whole ? Math.round(deviceAligned() * dpr) : 1;
    var sw = Math.ceil(w * f.block / step) * step, sh = Math.ceil(h * f.block / step) * step;
    if (f.screen.width !== sw || f.screen.height !== sh) {
      f.screen.width = sw;
      f.screen.height = sh;
    }
    f.screen.style.width = (whole ? sw / dpr : w * scale) + 'px';
    f.screen.style.height = (whole ? sh / dpr : h * scale) + 'px';
    present(f, 0, 0, w, h);
    f.frame.classList.toggle('shrunk', scale * dpr < 1);
  }

  function clamp(v, lo, hi) {
    return Math.max(lo, Math.min(v, hi));
  }

  // Puts the frame at (left, top) within the area, its canvas on whole device pixels.
  function moveFrame(f, left, top, area) {
    var r = f.frame.getBoundingClientRect();
    left = clamp(left, area.left, Math.max(area.left, area.right - r.width));
    top = clamp(top, area.top, Math.max(area.top, area.bottom - r.height));
    var dpr = window.devicePixelRatio || 1;
    var c = f.screen.getBoundingClientRect();
    var inX = c.left - r.left, inY = c.top - r.top;
    var q = deviceAligned();
    left = Math.round((left + inX) / q) * q - inX;
    top = Math.round((top + inY) / q) * q - inY;
    f.frame.style.left = left + 'px';
    f.frame.style.top = top + 'px';
  }

  function present(f, x0, y0, x1, y1) {
    if (!f.screen || x1 <= x0 || y1 <= y0) return;
    var ctx = f.screen.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    var k = f.block || 1;
    ctx.drawImage(f.canvas, x0, y0, x1 - x0, y1 - y0, x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k);
  }

  function layoutFrame(f, area, limit) {
    setScale(f, scaleFor(f, area, limit));
    var r = f.frame.getBoundingClientRect();
    if (f.moved) {
      moveFrame(f, parseFloat(f.frame.style.left) || 0, parseFloat(f.frame.style.top) || 0, area);
    } else {
      moveFrame(f, area.left + (area.right - area.left - r.width) / 2,
                area.top + (area.bottom - area.top - r.height) / 2, area);
    }
  }

  // A box is shown no larger than the window it is over.
  function layoutAll() {
    var area = pageArea();
    var under = 0, underZ = -1;
    frames.forEach(function (f, id) {
      if (id === boxId) return;
      layoutFrame(f, area, 0);
      if (+f.frame.style.zIndex > underZ) { underZ = +f.frame.style.zIndex; under = f.scale; }
    });
    var box = frames.get(boxId);
    if (box) layoutFrame(box, area, under);
  }

  // The window pixel under a point of the page.
  function windowPoint(f, e) {
    var r = f.screen.getBoundingClientRect(), w = f.canvas.width, h = f.canvas.height;
    var x = Math.floor((e.clientX - r.left) / f.scale);
    var y = Math.floor((e.clientY - r.top) / f.scale);
    return [clamp(x, 0, w - 1), clamp(y, 0, h - 1)];
  }

  var canvasSizes = typeof MutationObserver !== 'undefined' ? new MutationObserver(layoutAll) : null;
  function watchLayout(f) {
    if (canvasSizes) canvasSizes.observe(f.canvas, {attributes: true, attributeFilter: ['width', 'height']});
  }

  function watchDensity() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function once() {
      query.removeEventListener('change', once);
      layoutAll();
      watchDensity();
    });
  }
  window.addEventListener('resize', layoutAll);
  watchDensity();
  if (touchScreen()) showTouchPad(true);

  // ---- The save, one for all tabs ----
  // The save folder is copied between the page's file system and IndexedDB one transfer at a
  // time. A tab that stores a changed save tells the other tabs, which read it back at once (and
  // again whenever they get the focus), so the last save made in any tab is the one loaded.
  var kSaveFolder = '/save';
  var transfers = Promise.resolve();
  var storedSignature = null;  // the save folder as last stored or read back
  var otherTabs = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('kelto-save') : null;

  function saveSignature() {
    try {
      return FS.readdir(kSaveFolder).filter(function (n) { return n !== '.' && n !== '..'; })
          .map(function (n) {
            var st = FS.stat(kSaveFolder + '/' + n);
            return n + ':' + st.size + ':' + st.mtime.getTime();
          }).join('|');
    } catch (e) {
      return '';
    }
  }

  function transfer(fromStorage) {
    transfers = transfers.then(function () {
      // A save made here and not stored yet is not overwritten by an older one.
      if (fromStorage && storedSignature !== null && saveSignature() !== storedSignature)
        return false;
      return new Promise(function (resolve) {
        FS.syncfs(fromStorage, function (err) {
          if (err) console.error(fromStorage ? 'kelto: the save folder could not be read'
                                             : 'kelto: the save file could not be stored', err);
          resolve(!err);
        });
      });
    });
    return transfers;
  }

  function storeSave() {
    var signature = saveSignature();
    transfer(false).then(function (ok) {
      var changed = signature !== storedSignature;
      storedSignature = signature;
      document.body.dataset.saved = (+(document.body.dataset.saved || 0) + 1);
      if (ok && changed && otherTabs) otherTabs.postMessage('saved');
    });
  }

  function readSaveBack() {
    if (!started || ended) return;
    transfer(true).then(function (read) {
      if (read) storedSignature = saveSignature();
      document.body.dataset.readBack = (+(document.body.dataset.readBack || 0) + 1);
    });
  }

  if (otherTabs) otherTabs.onmessage = readSaveBack;
  window.addEventListener('focus', readSaveBack);
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) readSaveBack();
  });

  return {
    virtualKey: virtualKey,
    open: function (id, name, caption, width, height, captioned, modal, closable) {
      var frame = document.createElement('div');
      frame.dataset.window = modal ? 'box' : name;
      frame.className = 'frame' + (captioned ? '' : ' bare') + (modal ? ' box' : '');
      frame.dataset.caption = caption;
      var bar = null, title = null, iconCanvas = null;
      if (captioned) {
        bar = document.createElement('div');
        bar.className = 'caption';
        iconCanvas = document.createElement('canvas');
        iconCanvas.className = 'icon';
        iconCanvas.width = iconCanvas.height = 16;
        title = document.createElement('span');
        title.className = 'title';
        title.textContent = caption;
        bar.appendChild(iconCanvas);
        bar.appendChild(title);
        if (closable) {
          var close = document.createElement('button');
          close.className = 'close';
          close.title = 'Закрыть';
          close.textContent = '×';
          close.addEventListener('click', function () {
            if (boxId) {
              // A one-button box closes as its button; Esc is its answer.
              if (id === boxId) { Module._kelto_box_key(27); wake(); }
              return;
            }
            Module._kelto_close(id);
          });
          bar.appendChild(close);
        }
        frame.appendChild(bar);
        attachDrag(id, bar);
      }
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.className = 'pixels';
      frame.appendChild(canvas);
      var screen = document.createElement('canvas');
      screen.className = 'screen';
      screen.tabIndex = 0;
      frame.appendChild(screen);
      desktopDiv().appendChild(frame);
      started = true;
      frames.set(id, {frame: frame, canvas: canvas, screen: screen, title: title, iconCanvas: iconCanvas});
      attachMouse(id, screen);
      watchLayout(frames.get(id));
      if (modal) {
        boxId = id;
        if (!veil) {
          veil = document.createElement('div');
          veil.className = 'veil';
          desktopDiv().appendChild(veil);
        }
        veil.style.display = 'block';
      }
      raise(id);
      layoutAll();
    },
    icon: function (id, pixels, width, height) {
      var f = frames.get(id);
      if (!f || !f.iconCanvas) return;
      var img = f.iconCanvas.getContext('2d').createImageData(width, height);
      var src = new Uint32Array(HEAPU8.buffer, pixels, width * height);
      var d = img.data;
      for (var i = 0; i < src.length; i++) {
        var v = src[i];
        d[4 * i] = (v >>> 16) & 255; d[4 * i + 1] = (v >>> 8) & 255;
        d[4 * i + 2] = v & 255; d[4 * i + 3] = v >>> 24;
      }
      f.iconCanvas.width = width;
      f.iconCanvas.height = height;
      f.iconCanvas.getContext('2d').putImageData(img, 0, 0);
    },
    // The window's pixels (0xFFRRGGBB) of which the rectangle x0..x1, y0..y1 changed.
    paint: function (id, pixels, width, height, x0, y0, x1, y1) {
      var f = frames.get(id);
      if (!f) return;
      if (f.canvas.width !== width || f.canvas.height !== height || !f.image) {
        f.canvas.width = width;
        f.canvas.height = height;
        // Opaque: the browser need not blend the window's pixels with what lies behind.
        f.image = f.canvas.getContext('2d', {alpha: false}).createImageData(width, height);
      }
      var src = new Uint32Array(HEAPU8.buffer, pixels, width * height);
      var d = f.image.data;
      for (var y = y0; y < y1; y++) {
        for (var i = y * width + x0, end = y * width + x1; i < end; i++) {
          var v = src[i];
          d[4 * i] = (v >>> 16) & 255; d[4 * i + 1] = (v >>> 8) & 255;
          d[4 * i + 2] = v & 255; d[4 * i + 3] = 255;
        }
      }
      addDamage(id, [x0, y0, x1, y1]);
    },
    caption: function (id, caption) {
      var f = frames.get(id);
      if (!f) return;
      f.frame.dataset.caption = caption;
      if (f.title) f.title.textContent = caption;
    },
    opacity: function (id, opacity) {
      var f = frames.get(id);
      if (f) f.frame.style.opacity = opacity;
    },
    close: function (id) {
      var f = frames.get(id);
      if (!f) return;
      f.frame.remove();
      frames.delete(id);
      if (captured === id) captured = null;
      if (id === boxId) {
        boxId = 0;
        if (veil) veil.style.display = 'none';
        setTimeout(keyUpsAfterBox, 0);
      }
      var next = activeId();
      if (next) raise(next);
    },
    // The next due tick, and nothing when no timer is on: an idle page does no work.
    // One callback per due tick: a timer already armed for that time stays, and the delay is
    // rounded up, as the browser counts whole milliseconds and would wake early for nothing.
    // `due` is in page time (performance.now()).
    schedule: function (due) {
      if (timer !== null && due === timerDue) return;
      if (timer !== null) clearTimeout(timer);
      timerDue = due;
      timer = setTimeout(function () {
        timer = null;
        wakeUps++;
        Module._kelto_tick();
      }, Math.max(0, Math.ceil(due - performance.now())));
    },
    unschedule: function () {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
    waitForBox: function () {
      return new Promise(function (resolve) { boxWake = resolve; });
    },
    // A sound file's bytes, decoded and kept under its number; a new sound cuts off the one
    // playing.
    sound: function (number, bytes, size) {
      decoded[number] = {bytes: HEAPU8.slice(bytes, bytes + size).buffer, buffer: null};
      KeltoDesktop.replaySound(number);
    },
    // The sound kept under `number`, played again (decoded the first time it is played).
    replaySound: function (number) {
      var kept = decoded[number];
      if (!audio || !kept) return;
      if (!kept.buffer) {
        soundsDecoded++;
        kept.buffer = new Promise(function (resolve) {
          audio.decodeAudioData(kept.bytes, resolve, function () { resolve(null); });
        });
      }
      var serial = ++soundSerial;
      kept.buffer.then(function (buffer) {
        if (buffer && serial === soundSerial) play(buffer);
      });
    },
    sync: storeSave,
    end: function () {
      releaseAllKeys();
      ended = true;
      frames.forEach(function (f) { f.frame.remove(); });
      frames.clear();
      var page = document.getElementById('ended');
      if (page) page.style.display = 'flex';
      document.body.dataset.ended = '1';
    },
    stateOf: function () {
      var list = [];
      frames.forEach(function (f, id) {
        list.push({id: id, window: f.frame.dataset.window, caption: f.frame.dataset.caption, z: +f.frame.style.zIndex,
                   opacity: f.frame.style.opacity, box: id === boxId,
                   painted: +(f.frame.dataset.painted || 0)});
      });
      return list;
    },
    firstFrameMs: function () { return firstFrameMs; },
    // For the benchmark: timer callbacks and display frames drawn so far.
    wakeUps: function () { return wakeUps; },
    framesHanded: function () { return framesHanded; },
    soundsStarted: function () { return soundsStarted; },
    // The element that shows a window's pixels on the page.
    screenOf: function (name) {
      showDamage();  // what is read is what was drawn
      var found = null;
      frames.forEach(function (f) { if (f.frame.dataset.window === name) found = f.screen; });
      return found;
    },
    // Decodings so far, and the sound files kept decoded.
    soundsDecoded: function () { return soundsDecoded; },
    soundFiles: function () { return decoded.filter(Boolean).length; },
    canvasOf: function (name) {
      showDamage();  // what is read is what was drawn
      var found = null;
      frames.forEach(function (f) { if (f.frame.dataset.window === name) found = f.canvas; });
      return found;
    },
    // Called straight, not through ccall: while a box waits, ccall would return a promise that
    // settles only once the box is answered.
    state: function (name) {
      var stack = stackSave();
      var size = lengthBytesUTF8(name) + 1;
      var text = stackAlloc(size);
      stringToUTF8(name, text, size);
      var line = UTF8ToString(Module._kelto_state(text));
      stackRestore(stack);
      return line;
    },
    touchShown: function () { return touchShown; },
    scaleOf: function (name) {
      var found = 0;
      frames.forEach(function (f) { if (f.frame.dataset.window === name) found = f.scale; });
      return found;
    }
  };
})();

// The save folder lives in IndexedDB; it is read back before the program starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('kelto-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('kelto: the save folder could not be read', err);
    removeRunDependency('kelto-save');
  });
});
