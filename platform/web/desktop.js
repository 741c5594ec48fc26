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
      list.forEach(function (r) { ctx.putImageData(f.image, 0, 0, r[0], r[1], r[2] - r[0], r[3] - r[1]); });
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

  function clientPoint(canvas, e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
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
      var p = clientPoint(canvas, e);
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
      var p = clientPoint(canvas, e);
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
      var p = clientPoint(canvas, e);
      Module._kelto_mouse(id, 2, p[0], p[1], heldButton(e));
    });
  }

  function attachDrag(id, bar) {
    bar.addEventListener('pointerdown', function (e) {
      if (e.target.classList.contains('close')) return;
      startAudio();
      activate(id);
      var f = frames.get(id);
      var x0 = e.clientX - f.frame.offsetLeft, y0 = e.clientY - f.frame.offsetTop;
      bar.setPointerCapture(e.pointerId);
      function move(m) {
        f.frame.style.left = (m.clientX - x0) + 'px';
        f.frame.style.top = Math.max(0, m.clientY - y0) + 'px';
      }
      function up() {
        bar.removeEventListener('pointermove', move);
        bar.removeEventListener('pointerup', up);
      }
      bar.addEventListener('pointermove', move);
      bar.addEventListener('pointerup', up);
    });
  }

  document.addEventListener('keydown', function (e) {
    var vk = virtualKey(e.code);
    if (!vk) return;
    e.preventDefault();
    startAudio();
    if (boxId) {
      Module._kelto_box_key(vk);
      wake();
      return;
    }
    if (frames.size) Module._kelto_activate(activeId());
    Module._kelto_key(1, vk);
  });
  document.addEventListener('keyup', function (e) {
    var vk = virtualKey(e.code);
    if (!vk || boxId) return;
    e.preventDefault();
    Module._kelto_key(0, vk);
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
      canvas.tabIndex = 0;
      frame.appendChild(canvas);
      desktopDiv().appendChild(frame);
      // Windows open centred on the page.
      var page = desktopDiv().getBoundingClientRect();
      frame.style.left = Math.max(0, Math.round((page.width - frame.offsetWidth) / 2)) + 'px';
      frame.style.top = Math.max(0, Math.round((window.innerHeight - frame.offsetHeight) / 2)) + 'px';
      frames.set(id, {frame: frame, canvas: canvas, title: title, iconCanvas: iconCanvas});
      attachMouse(id, canvas);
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
    sync: function () {
      FS.syncfs(false, function (err) {
        if (err) console.error('kelto: the save file could not be stored', err);
        document.body.dataset.saved = (+(document.body.dataset.saved || 0) + 1);
      });
    },
    end: function () {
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
    // Decodings so far, and the sound files kept decoded.
    soundsDecoded: function () { return soundsDecoded; },
    soundFiles: function () { return decoded.filter(Boolean).length; },
    canvasOf: function (name) {
      showDamage();  // what is read is what was drawn
      var found = null;
      frames.forEach(function (f) { if (f.frame.dataset.window === name) found = f.canvas; });
      return found;
    },
    state: function (name) {
      return Module.ccall('kelto_state', 'string', ['string'], [name]);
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
