// A link is a program: index.html#tape=TEXT&io=1&literal&case&run (or run=full). TEXT is
// the tape's UTF-8 bytes in base64url, or "z." and the bytes deflated, when that is shorter.
"use strict";
var NivorLink = (function () {
  // The most a tape in the page may hold: a browser's text area takes seconds to lay out a
  // tape of some megabytes, far beyond any program for a store of 1024 words.
  var MAX_TAPE_BYTES = 1024 * 1024;
  var TOO_LARGE = "its tape is larger than 1 MB, the most the page takes";

  function toBase64Url(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text))
      throw new Error("it holds characters that base64url does not use");
    var binary;
    try {
      binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    } catch (e) {
      throw new Error("its base64url is cut short");
    }
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i)
      bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Streams the bytes through a (de)compressor, refusing output beyond the limit.
  async function pipe(bytes, stream, limit) {
    var writer = stream.writable.getWriter();
    writer.write(bytes).catch(function () {});
    writer.close().catch(function () {});
    var reader = stream.readable.getReader();
    var parts = [];
    var size = 0;
    for (;;) {
      var step = await reader.read();
      if (step.done)
        break;
      size += step.value.length;
      if (size > limit) {
        reader.cancel().catch(function () {});
        throw new Error(TOO_LARGE);
      }
      parts.push(step.value);
    }
    var out = new Uint8Array(size);
    var at = 0;
    parts.forEach(function (part) { out.set(part, at); at += part.length; });
    return out;
  }

  // The options of a link's fragment: {tape: text or undefined, io, literal, ignoreCase, run}.
  // Throws an Error whose message says what is wrong with a damaged link.
  async function read(fragment) {
    var options = {};
    fragment.replace(/^#/, "").split("&").forEach(function (pair) {
      if (!pair)
        return;
      var eq = pair.indexOf("=");
      var key = eq < 0 ? pair : pair.slice(0, eq);
      options[key] = eq < 0 ? "" : pair.slice(eq + 1);
    });
    var link = {};
    if (options.io !== undefined) {
      if (!/^[123]$/.test(options.io))
        throw new Error("io must be 1, 2 or 3, not \"" + options.io + "\"");
      link.io = Number(options.io);
    }
    if (options.literal !== undefined)
      link.literal = true;
    if (options.case !== undefined)
      link.ignoreCase = false;
    if (options.run !== undefined) {
      if (options.run !== "" && options.run !== "full")
        throw new Error("run is written run or run=full, not run=" + options.run);
      link.run = options.run === "full" ? "full" : "fast";
    }
    if (options.tape !== undefined) {
      var value;
      try {
        value = decodeURIComponent(options.tape);
      } catch (e) {
        throw new Error("its %-escapes are broken");
      }
      var compressed = value.slice(0, 2) === "z.";
      var bytes = fromBase64Url(compressed ? value.slice(2) : value);
      if (compressed) {
        try {
          bytes = await pipe(bytes, new DecompressionStream("deflate-raw"), MAX_TAPE_BYTES);
        } catch (e) {
          throw new Error(e.message === TOO_LARGE ? e.message : "its deflated tape is damaged");
        }
      } else if (bytes.length > MAX_TAPE_BYTES) {
        throw new Error(TOO_LARGE);
      }
      try {
        link.tape = new TextDecoder("utf-8", {fatal: true}).decode(bytes);
      } catch (e) {
        throw new Error("its tape is not UTF-8 text");
      }
    }
    return link;
  }

  // The fragment for a tape and its options, deflated when that is shorter.
  async function make(text, options) {
    var bytes = new TextEncoder().encode(text);
    var plain = toBase64Url(bytes);
    var deflated = await pipe(bytes, new CompressionStream("deflate-raw"), Infinity);
    var packed = "z." + toBase64Url(deflated);
    var fragment = "#tape=" + (packed.length < plain.length ? packed : plain);
    if (options.io && options.io !== 2)
      fragment += "&io=" + options.io;
    if (options.literal)
      fragment += "&literal";
    if (options.ignoreCase === false)
      fragment += "&case";
    if (options.run === "fast")
      fragment += "&run";
    else if (options.run === "full")
      fragment += "&run=full";
    return fragment;
  }

  return {read: read, make: make, MAX_TAPE_BYTES: MAX_TAPE_BYTES};
})();
