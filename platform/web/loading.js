// The page's loading: the program (index.wasm) first, then, once the main menu is shown, the data
// folder (data.js and data.data, made by emscripten's file packager). A bar with "Загрузка…"
// shows how much of both has arrived until the data folder is in place; input meanwhile is held
// by the program and delivered once it is.
var KeltoLoading = (function () {
  var wasmBytes = 0, dataBytes = 0;  // the sizes the build wrote into the page
  var wasmLoaded = 0, dataLoaded = 0;
  var dataAsked = false;
  var done = false;
  var doneMs = null;  // page time the data folder arrived

  (function readSizes() {
    var meta = document.querySelector('meta[name="kelto-bytes"]');
    var m = meta && /wasm=(\d+) data=(\d+)/.exec(meta.content);
    if (m) { wasmBytes = +m[1]; dataBytes = +m[2]; }
  })();

  function bar() { return document.getElementById('progress'); }

  function show() {
    var b = bar();
    if (!b) return;
    var total = wasmBytes + dataBytes;
    var part = total ? Math.min(1, (Math.min(wasmLoaded, wasmBytes) + Math.min(dataLoaded, dataBytes)) / total) : 0;
    var fill = b.querySelector('.fill');
    if (fill) fill.style.width = (100 * part).toFixed(1) + '%';
    b.setAttribute('aria-valuenow', Math.round(100 * part));
  }

  function finished() {
    if (done) return;
    done = true;
    doneMs = performance.now();
    dataLoaded = dataBytes;
    show();
    var b = bar();
    if (b) b.remove();
    Module._kelto_data_arrived();
  }

  // The program, counted as it streams in and compiled while it does.
  Module.instantiateWasm = function (imports, receive) {
    var url = 'index.wasm';
    function fromBytes(bytes) {
      wasmLoaded = bytes.byteLength;
      show();
      return WebAssembly.instantiate(bytes, imports);
    }
    function whole() {
      return fetch(url, {credentials: 'same-origin'}).then(function (r) { return r.arrayBuffer(); }).then(fromBytes);
    }
    var streamed = fetch(url, {credentials: 'same-origin'}).then(function (response) {
      if (!response.ok) throw new Error('index.wasm: ' + response.status);
      if (!response.body || typeof TransformStream === 'undefined' || !WebAssembly.instantiateStreaming)
        return response.arrayBuffer().then(fromBytes);
      var counted = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          wasmLoaded += chunk.byteLength;
          show();
          out.enqueue(chunk);
        }
      }));
      return WebAssembly.instantiateStreaming(
        new Response(counted, {headers: {'Content-Type': 'application/wasm'}}), imports);
    });
    streamed.catch(function () { return whole(); }).then(function (result) {
      receive(result.instance, result.module);
    });
    return {};
  };

  // The data package's download, as its loader reports it.
  Module.setStatus = function (text) {
    var m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m) {
      dataLoaded = +m[1];
      show();
    }
  };

  Module.monitorRunDependencies = function (left) {
    if (dataAsked && left === 0) finished();
  };

  // After the main menu: the data folder.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    dataAsked = true;
    var script = document.createElement('script');
    script.src = 'data.js';
    script.onerror = function () { console.error('kelto: the data folder could not be loaded'); };
    document.body.appendChild(script);
  });

  return {
    arrived: function () { return done; },
    arrivedMs: function () { return doneMs; }
  };
})();
