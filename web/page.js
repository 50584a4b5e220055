// The page: the console's commands and timers over the machine in nivor.js, the tape, the
// paper, the shipped tapes and the link.
"use strict";
(function () {
  var $ = function (id) { return document.getElementById(id); };
  var RUN_PERIOD_MS = 20;           // the run timer's period
  var MADE_UP_MS = 5 * RUN_PERIOD_MS; // a tick up to this late is made up by the next ones
  var FULL_SPEED_BUSY_MS = 15;      // Full Speed obeys orders this long, then lets the page draw

  var M = null;         // the machine's module
  var speed = "fast";   // "fast", "real" or "full"
  var nextTickDue = 0;
  var runTimer = null;
  var loadTimer = null;
  var realStart = 0;    // the wall clock and CLOCK when the pacing was last re-based
  var clockAtStart = 0;
  var drawPending = false;
  var tape = {name: "New tape", latin1: false, modified: false, taken: false};
  var editor = null;
  var paperNodes = [];
  var breakpoints = [];
  var watchpoints = [];
  // For the figures: when the last run left the loading, when it stopped, orders obeyed.
  var stats = {runFrom: 0, stoppedAt: 0, orders: 0, readyMs: 0};

  // ---- The machine's memory -------------------------------------------------------------

  function putBytes(bytes) {
    var at = M._web_buffer(bytes.length);
    M.HEAPU8.set(bytes, at);
  }

  function state() {
    var p = M._web_state() >> 2, h = M.HEAP32;
    return {
      scrPrev: h[p], order: h[p + 1], acc: [h[p + 2], h[p + 3], h[p + 4], h[p + 5]],
      mpr: [h[p + 6], h[p + 7]], mpd: [h[p + 8], h[p + 9]], clock: h[p + 10],
      running: h[p + 11] !== 0, halted: h[p + 12] !== 0, resetEnabled: h[p + 13] !== 0,
      loading: h[p + 14] !== 0, paperFull: h[p + 16] !== 0, stopLight: h[p + 17] !== 0,
    };
  }

  function tapeBytes(text, latin1) {
    if (!latin1)
      return new TextEncoder().encode(text);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i)
      bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function classify(text) {
    var at = M._web_buffer(2 * text.length) >> 1;
    var units = M.HEAPU16;
    for (var i = 0; i < text.length; ++i)
      units[at + i] = text.charCodeAt(i);
    M._web_classify_text(text.length, $("ignore-case").checked ? 1 : 0, tape.latin1 ? 1 : 0);
    var reply = M._web_reply();
    var parts = "";
    for (var k = 0; k < text.length; k += 0x8000)
      parts += String.fromCharCode.apply(null, M.HEAPU8.subarray(reply + k,
        reply + Math.min(text.length, k + 0x8000)));
    return parts;
  }

  // ---- Telling the user ---------------------------------------------------------------------

  var audio = null;
  // A refused command beeps, as on the console.
  function beep() {
    try {
      audio = audio || new AudioContext();
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = "square";
      tone.frequency.value = 880;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch (e) { /* a page without sound still works */ }
  }

  function say(text) {
    $("message-text").textContent = text;
    $("message").hidden = false;
  }

  // ---- The paper ----------------------------------------------------------------------------

  // The paper's element holds a text node per line, so that printing touches the last line only.
  function showPaperChanges() {
    var first = M._web_paper_changes();
    if (first < 0)
      return;
    var paper = $("paper");
    var atEnd = paper.scrollTop + paper.clientHeight >= paper.scrollHeight - 4;
    var lines = M.UTF8ToString(M._web_reply()).split("\n");
    while (paperNodes.length > first)
      paper.removeChild(paperNodes.pop());
    if (first > 0)
      paperNodes[first - 1].data = paperNodes[first - 1].data.replace(/\n?$/, "\n");
    lines.forEach(function (line, i) {
      var node = document.createTextNode(i + 1 < lines.length ? line + "\n" : line);
      paperNodes.push(node);
      paper.appendChild(node);
    });
    if (atEnd)
      paper.scrollTop = paper.scrollHeight;
  }

  // ---- Showing the machine ------------------------------------------------------------------

  function draw() {
    drawPending = false;
    var s = state();
    var store = M.HEAP32.subarray(M._web_store() >> 2, (M._web_store() >> 2) + 1024);
    NivorMonitor.draw($("monitor"), s, store, Number($("long-tank").value) || 0);
    $("clock-text").textContent = NivorMonitor.clockText(s.clock);
  }

  function requestDraw() {
    if (!drawPending) {
      drawPending = true;
      requestAnimationFrame(draw);
    }
  }

  // After the machine has moved: the reader's messages, the paper, the light and why it stopped.
  function update() {
    for (var message = M.UTF8ToString(M._web_take_message()); message;
      message = M.UTF8ToString(M._web_take_message()))
      say(message.replace(/\n\r/g, "\n"));
    showPaperChanges();
    var s = state();
    var machine = s.loading ? "loading" : s.running ? "running" : s.halted ? "stopped" : "idle";
    if (document.body.dataset.machine !== machine) {
      document.body.dataset.machine = machine;
      if (machine === "stopped")
        stats.stoppedAt = performance.now();
    }
    var light = $("stop-light");
    light.classList.toggle("lit", s.stopLight);
    light.setAttribute("aria-label", s.stopLight ? "Stop light on" : "Stop light off");
    var words = s.loading ? "Loading the initial orders" : s.running ? "Running" :
      M.UTF8ToString(M._web_stop_text());
    words = words.charAt(0).toUpperCase() + words.slice(1);
    if ($("stop-text").textContent !== words) // a status told again is read out again
      $("stop-text").textContent = words;
    requestDraw();
  }

  // ---- The timers ---------------------------------------------------------------------------

  function rebase() {
    realStart = performance.now();
    clockAtStart = state().clock;
  }

  var immediate = new MessageChannel();
  immediate.port1.onmessage = function () { runTick(); };

  function scheduleRun(delay) {
    if (runTimer !== null)
      return;
    if (delay <= 0 && speed === "full") {
      runTimer = true;
      immediate.port2.postMessage(0);
    } else {
      runTimer = setTimeout(runTick, Math.max(0, delay));
    }
  }

  // The run timer's tick: a batch (200 orders, 50 in real time, ending after an output order),
  // or at Full Speed orders for most of a period; then the wait for the wall clock in real time.
  function runTick() {
    runTimer = null;
    var started = performance.now();
    var late = started - nextTickDue;
    var due = late >= 0 && late < MADE_UP_MS ? nextTickDue : started;
    nextTickDue = due + RUN_PERIOD_MS;
    var before = state().clock;
    if (state().running) {
      if (speed === "full")
        stats.orders += M._web_run_until(started + FULL_SPEED_BUSY_MS);
      else
        stats.orders += M._web_run_batch(speed === "real" ? 50 : 200);
    }
    var s = state();
    if (s.clock < before) // the clock passed 24 hours and went back to zero
      rebase();
    update();
    if (!s.running)
      return;
    if (speed === "full")
      scheduleRun(0);
    else if (speed === "real")
      scheduleRun(Math.max(nextTickDue, realStart + (s.clock - clockAtStart) / 10) -
        performance.now());
    else
      scheduleRun(nextTickDue - performance.now());
  }

  // The loading timer: the first tick 100 ms after Start, then every 100 ms in real time and
  // at once otherwise; each tick is 0.1 s of the machine's time.
  function loadTick() {
    loadTimer = null;
    var loaded = M._web_load_tick(speed === "real" ? 1 : 0) !== 0;
    if (loaded) {
      stats.runFrom = performance.now();
      stats.orders = 0;
      nextTickDue = performance.now();
      scheduleRun(0);
    } else {
      loadTimer = setTimeout(loadTick, speed === "real" ? 100 : 1);
    }
    update();
  }

  // ---- The commands -------------------------------------------------------------------------

  function takeTape() {
    var bytes = tapeBytes(editor.text(), tape.latin1);
    putBytes(bytes);
    M._web_take_tape(bytes.length);
    tape.taken = true;
  }

  var commands = {
    start: function () {
      if (state().running)
        return beep();
      takeTape();
      M._web_start();
      rebase();
      if (loadTimer !== null)
        clearTimeout(loadTimer); // Start while loading begins the loading again
      loadTimer = setTimeout(loadTick, 100);
    },
    stop: function () {
      M._web_stop();
      if (state().loading) // the loading goes on, and the machine starts when it ends
        beep();
    },
    reset: function () {
      var s = state();
      if (s.running || s.loading || !s.resetEnabled)
        return beep();
      if (!tape.taken) // a tape opened since: read from its start
        takeTape();
      M._web_reset();
      rebase();
      scheduleRun(0);
    },
    single: function () {
      if (!M._web_single_order())
        beep();
    },
    clear: function () {
      if (!M._web_clear())
        beep();
    },
    dial: function (digit) {
      if (!M._web_dial(digit))
        return beep();
      rebase();
      scheduleRun(0);
    },
  };

  function command(name, argument) {
    commands[name](argument);
    update();
  }

  // ---- Options ------------------------------------------------------------------------------

  function applyOptions() {
    M._web_set_options(Number($("ios").value), $("ignore-case").checked ? 1 : 0,
      $("literal").checked ? 1 : 0);
  }

  function setSpeed(value) {
    speed = value;
    document.querySelector("input[name=speed][value=" + value + "]").checked = true;
    rebase();
  }

  // "73 80" or "73, 80": addresses of the store. Null with a message for anything else.
  function parseAddresses(text, what) {
    var words = text.trim() === "" ? [] : text.trim().split(/[\s,]+/);
    for (var i = 0; i < words.length; ++i) {
      if (!/^\d+$/.test(words[i]) || Number(words[i]) > 1023) {
        say(what + ": \"" + words[i] + "\" is not an address from 0 to 1023.");
        return null;
      }
    }
    return words.map(Number);
  }

  function setPoints(input, kind) {
    var list = parseAddresses(input.value, kind === "break" ? "Breakpoints" : "Watchpoints");
    input.setAttribute("aria-invalid", list === null ? "true" : "false");
    if (list === null)
      return;
    var set = kind === "break" ? M._web_set_breakpoint : M._web_set_watchpoint;
    var old = kind === "break" ? breakpoints : watchpoints;
    old.forEach(function (address) { set(address, 0); });
    list.forEach(function (address) { set(address, 1); });
    if (kind === "break")
      breakpoints = list;
    else
      watchpoints = list;
  }

  // ---- Tapes --------------------------------------------------------------------------------

  function setTape(name, text, latin1) {
    tape = {name: name, latin1: latin1, modified: false, taken: false};
    $("tape-name").textContent = name;
    editor.setText(text);
  }

  function mayReplaceTape() {
    return !tape.modified || editor.text() === "" ||
      confirm("Discard the changes to " + tape.name + "?");
  }

  function download(name, bytes) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: "text/plain"}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  // A file from the disk, as a tape window opens one: text only, and 1 MB at most.
  async function openFile(file) {
    if (file.size > NivorLink.MAX_TAPE_BYTES)
      return say(file.name + " is larger than 1 MB, the most the page takes.");
    var bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.indexOf(0) >= 0)
      return say(file.name + " is not a tape: it holds bytes that are not text.");
    putBytes(bytes);
    var size = M._web_tape_from_file(bytes.length);
    var reader = M.HEAPU8.slice(M._web_reply(), M._web_reply() + size);
    var text, latin1 = false;
    try {
      text = new TextDecoder("utf-8", {fatal: true}).decode(reader);
    } catch (e) {
      text = Array.from(reader, function (b) { return String.fromCharCode(b); }).join("");
      latin1 = true;
    }
    setTape(file.name.replace(/\.txt$/i, ""), text, latin1);
  }

  function fillShippedMenus() {
    var tapes = window.NIVOR_TAPES || {groups: [], library: []};
    var addGroup = function (select, title, items) {
      var group = document.createElement("optgroup");
      group.label = title;
      items.forEach(function (item) {
        var option = document.createElement("option");
        option.textContent = item.label;
        option.value = item.key;
        group.appendChild(option);
      });
      select.appendChild(group);
    };
    var byKey = {};
    tapes.groups.forEach(function (group, g) {
      addGroup($("shipped"), group.title, group.tapes.map(function (t, i) {
        byKey["s" + g + "." + i] = t;
        return {label: t.name, key: "s" + g + "." + i};
      }));
    });
    tapes.library.forEach(function (category, c) {
      addGroup($("library"), category.title, category.routines.map(function (r, i) {
        byKey["l" + c + "." + i] = r;
        return {label: r.code + " " + r.title, key: "l" + c + "." + i};
      }));
    });
    $("shipped").addEventListener("change", function () {
      var chosen = byKey[this.value];
      this.value = "";
      if (chosen && mayReplaceTape())
        setTape(chosen.name, chosen.text, false);
    });
    $("library").addEventListener("change", function () {
      var chosen = byKey[this.value];
      this.value = "";
      if (chosen)
        editor.insert(chosen.text);
    });
  }

  // ---- The link -----------------------------------------------------------------------------

  async function openLink() {
    if (!/(^#|&)tape=/.test(location.hash) && !/(^#|&)run/.test(location.hash))
      return;
    var link;
    try {
      link = await NivorLink.read(location.hash);
    } catch (e) {
      return say("This link cannot be opened: " + e.message + ".");
    }
    if (link.tape !== undefined) {
      if (!mayReplaceTape())
        return;
      setTape("From a link", link.tape, false);
    }
    if (link.io)
      $("ios").value = String(link.io);
    $("literal").checked = !!link.literal;
    $("ignore-case").checked = link.ignoreCase !== false;
    applyOptions();
    editor.recolour();
    if (link.run) {
      setSpeed(link.run);
      command("start");
    }
  }

  async function copyLink() {
    var fragment = await NivorLink.make(editor.text(), {
      io: Number($("ios").value), literal: $("literal").checked,
      ignoreCase: $("ignore-case").checked, run: $("link-run").value || undefined,
    });
    var url = location.href.split("#")[0] + fragment;
    $("link-text").value = url;
    try {
      await navigator.clipboard.writeText(url);
      say("The link is copied: whoever opens it gets this tape" +
        ($("link-run").value ? ", and it runs." : "."));
    } catch (e) {
      $("link-box").hidden = false; // copied by hand where the clipboard is refused
      $("link-text").select();
    }
  }

  // ---- Wiring -------------------------------------------------------------------------------

  function wire() {
    ["clear", "start", "reset", "single", "stop"].forEach(function (name) {
      $(name).addEventListener("click", function () { command(name); });
    });
    document.querySelectorAll(".dial button").forEach(function (hole) {
      hole.addEventListener("click", function () { command("dial", Number(hole.dataset.digit)); });
    });
    // The digit keys dial wherever the keys are not typing.
    document.addEventListener("keydown", function (event) {
      if (event.ctrlKey || event.altKey || event.metaKey || !/^[0-9]$/.test(event.key) ||
        /^(INPUT|TEXTAREA|SELECT)$/.test(event.target.tagName))
        return;
      event.preventDefault();
      command("dial", event.key === "0" ? 10 : Number(event.key));
    });
    document.querySelectorAll("input[name=speed]").forEach(function (radio) {
      radio.addEventListener("change", function () { setSpeed(radio.value); });
    });
    ["ios", "literal"].forEach(function (id) { $(id).addEventListener("change", applyOptions); });
    $("ignore-case").addEventListener("change", function () {
      applyOptions();
      editor.recolour();
    });
    $("long-tank").addEventListener("input", requestDraw);
    $("breakpoints").addEventListener("change", function () { setPoints(this, "break"); });
    $("watchpoints").addEventListener("change", function () { setPoints(this, "watch"); });
    $("tape").addEventListener("input", function () { tape.modified = true; });
    $("new-tape").addEventListener("click", function () {
      if (mayReplaceTape())
        setTape("New tape", "", false);
    });
    $("open-file").addEventListener("click", function () { $("file-input").click(); });
    $("file-input").addEventListener("change", function () {
      var file = this.files[0];
      this.value = "";
      if (file && mayReplaceTape())
        openFile(file).catch(function (e) { say("The file cannot be read: " + e.message); });
    });
    $("save-tape").addEventListener("click", function () {
      download(tape.name + ".txt", tapeBytes(editor.text(), tape.latin1));
      tape.modified = false;
    });
    $("copy-link").addEventListener("click", function () {
      copyLink().catch(function (e) { say("The link cannot be made: " + e.message); });
    });
    $("clear-paper").addEventListener("click", function () {
      M._web_clear_paper();
      update();
    });
    $("save-paper").addEventListener("click", function () {
      download("Nivor output.txt", new TextEncoder().encode($("paper").textContent));
    });
    $("message-close").addEventListener("click", function () { $("message").hidden = true; });
    window.addEventListener("hashchange", function () { openLink(); });
  }

  NivorModule().then(function (module) {
    M = module;
    M._web_initialise();
    editor = NivorEditor.create($("tape"), $("tape-colours"), classify);
    wire();
    fillShippedMenus();
    applyOptions();
    update();
    draw();
    stats.readyMs = performance.now();
    document.body.dataset.machine = "idle";
    return openLink();
  }).catch(function (e) {
    say("The machine could not be started in this browser: " + e.message);
  });

  // For the tests and the figures.
  window.NivorPage = {stats: stats};
})();
