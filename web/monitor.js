// The monitor tube, the register strips and the clock, drawn on the console's canvas from
// the machine's words: a 1 is a green blob, a 0 a small dot, bit 0 at the right.
"use strict";
var NivorMonitor = (function () {
  var WIDTH = 620, HEIGHT = 250; // the picture's size in CSS pixels
  var GREEN = "#00ff00";
  var DIM = "#0a7a0a";
  var TUBE_RIGHT = 262, TUBE_BOTTOM = 214, DOT = 7, ROW = 12;
  var STRIP_RIGHT = 598, STRIP_DOT = 4;

  function bit(ctx, x, y, on, pitch) {
    if (on) {
      ctx.fillStyle = GREEN;
      ctx.fillRect(x - pitch / 2 + 0.5, y - 2, pitch - 1, 4);
    } else {
      ctx.fillStyle = DIM;
      ctx.fillRect(x - 0.5, y - 0.5, 1.5, 1.5);
    }
  }

  // count bits of word, bit 0 at x, higher bits to the left.
  function bits(ctx, word, count, x, y, pitch) {
    for (var i = 0; i < count; ++i)
      bit(ctx, x - i * pitch, y, (word >>> i) & 1, pitch);
  }

  function label(ctx, text, x, y) {
    ctx.fillStyle = "#c0c0c0";
    ctx.font = "11px sans-serif";
    ctx.fillText(text, x, y);
  }

  function clock(ctx, time) {
    var cx = 560, cy = 58, r = 40;
    ctx.fillStyle = "#000";
    ctx.beginPath();
    ctx.arc(cx, cy, r + 6, 0, 2 * Math.PI);
    ctx.fill();
    ctx.fillStyle = "#fff";
    for (var h = 0; h < 12; ++h) {
      var a = h * Math.PI / 6;
      ctx.fillRect(cx + Math.round(r * Math.cos(a)) - 1, cy + Math.round(r * Math.sin(a)) - 1,
        h % 3 === 0 ? 3 : 2, h % 3 === 0 ? 3 : 2);
    }
    var seconds = Math.floor(time / 10000);
    var hand = function (angle, length, colour, width) {
      ctx.strokeStyle = colour;
      ctx.lineWidth = width;
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      ctx.lineTo(cx + length * Math.cos(angle), cy + length * Math.sin(angle));
      ctx.stroke();
    };
    hand((Math.floor(seconds / 60) % 60) * Math.PI / 30 - Math.PI / 2, 26, "#fff", 2);
    hand((seconds % 60) * Math.PI / 30 - Math.PI / 2, 36, "#f00", 1);
  }

  // state: the module's state array (see NivorWeb.cpp); store: the 1024 words.
  function draw(canvas, state, store, longTank) {
    // Drawn at the screen's own resolution, so that the dots stay sharp on a phone.
    var scale = Math.min(Math.max(window.devicePixelRatio || 1, 1), 3);
    if (canvas.width !== Math.round(WIDTH * scale)) {
      canvas.width = Math.round(WIDTH * scale);
      canvas.height = Math.round(HEIGHT * scale);
    }
    var ctx = canvas.getContext("2d");
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    ctx.fillStyle = "#1b1b1b";
    ctx.fillRect(0, 0, WIDTH, HEIGHT);
    ctx.fillStyle = "#000";
    ctx.fillRect(8, 22, 262, 202);
    label(ctx, "Long tank " + longTank, 10, 16);
    for (var slot = 0; slot < 32; ++slot) {
      var word = store[32 * longTank + slot];
      var y = TUBE_BOTTOM - (slot >> 1) * ROW;
      if (slot % 2 === 0)
        bits(ctx, word, 18, TUBE_RIGHT, y, DOT);
      else
        bits(ctx, word, 17, TUBE_RIGHT - 18 * DOT, y, DOT);
    }
    var strips = [
      ["Sequence control", [[state.scrPrev, 10]]],
      ["Order tank", [[state.order, 17]]],
      ["Multiplier", [[state.mpr[0], 17], [state.mpr[1], 18]]],
      ["Multiplicand", [[state.mpd[0], 17], [state.mpd[1], 18]]],
      ["Accumulator", [[state.acc[0], 17], [state.acc[1], 18], [state.acc[2], 18],
        [state.acc[3], 18]]],
    ];
    strips.forEach(function (strip, n) {
      var y = 122 + n * 24;
      label(ctx, strip[0], 300, y - 6);
      ctx.fillStyle = "#000";
      ctx.fillRect(300, y - 4, 302, 9);
      var x = STRIP_RIGHT;
      for (var k = strip[1].length - 1; k >= 0; --k) {
        bits(ctx, strip[1][k][0], strip[1][k][1], x, y, STRIP_DOT);
        x -= strip[1][k][1] * STRIP_DOT;
      }
    });
    clock(ctx, state.clock);
  }

  // CLOCK as hh:mm:ss.
  function clockText(time) {
    var seconds = Math.floor(time / 10000);
    var two = function (n) { return (n < 10 ? "0" : "") + n; };
    return two(Math.floor(seconds / 3600) % 60) + ":" + two(Math.floor(seconds / 60) % 60) + ":" +
      two(seconds % 60);
  }

  return {draw: draw, clockText: clockText};
})();
