// The tape editor: a plain text area over a coloured copy of its text. What each character
// is comes from the machine's own tape language (classify), never from rules kept here; the
// lines in view and a margin about them are coloured, so a long tape costs no more.
"use strict";
var NivorEditor = (function () {
  var CLASS_OF = {C: "comment", L: "letter", N: "number", T: "terminator", K: "directive",
    X: "illegal"};
  var MARGIN = 100; // lines coloured above and below the view

  function create(textarea, colours, classify) {
    var parts = "";
    var lineStarts = [0];
    var pending = 0;
    var version = 0; // counts the colourings, so that paint knows when to draw again
    var shown = "";

    function measure() {
      var text = textarea.value;
      lineStarts = [0];
      for (var i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1))
        lineStarts.push(i + 1);
    }

    function lineHeight() {
      return parseFloat(getComputedStyle(textarea).lineHeight) || 16;
    }

    function paint() {
      var text = textarea.value;
      var first = Math.max(0, Math.floor(textarea.scrollTop / lineHeight()) - MARGIN);
      var shownLines = Math.ceil(textarea.clientHeight / lineHeight()) + 2 * MARGIN;
      var last = Math.min(lineStarts.length, first + shownLines);
      var from = lineStarts[first];
      var to = last < lineStarts.length ? lineStarts[last] : text.length;
      var key = version + ":" + first + ":" + last;
      if (key === shown)
        return;
      shown = key;
      var fragment = document.createDocumentFragment();
      fragment.appendChild(document.createTextNode(text.slice(0, from)));
      for (var start = from; start < to;) {
        var part = parts.charAt(start);
        var end = start + 1;
        while (end < to && parts.charAt(end) === part)
          ++end;
        var piece = text.slice(start, end);
        if (CLASS_OF[part]) {
          var span = document.createElement("span");
          span.className = CLASS_OF[part];
          span.textContent = piece;
          fragment.appendChild(span);
        } else {
          fragment.appendChild(document.createTextNode(piece));
        }
        start = end;
      }
      // A final line end needs a line after it, or the copy is a line short of the text.
      fragment.appendChild(document.createTextNode(text.slice(to) + "\n"));
      colours.textContent = "";
      colours.appendChild(fragment);
      follow();
    }

    function recolour() {
      pending = 0;
      parts = classify(textarea.value);
      measure();
      ++version;
      paint();
    }

    function follow() {
      colours.scrollTop = textarea.scrollTop;
      colours.scrollLeft = textarea.scrollLeft;
    }

    // Long tapes are coloured a moment after the typing stops, short ones at once.
    function changed() {
      if (pending)
        clearTimeout(pending);
      if (textarea.value.length < 100000)
        recolour();
      else
        pending = setTimeout(recolour, 150);
    }

    textarea.addEventListener("input", changed);
    textarea.addEventListener("scroll", function () {
      follow();
      requestAnimationFrame(paint);
    });
    window.addEventListener("resize", function () { requestAnimationFrame(paint); });

    return {
      setText: function (text) {
        textarea.value = text;
        textarea.scrollTop = 0;
        recolour();
      },
      text: function () { return textarea.value; },
      // Inserts text at the caret, as typing would, so that undo takes it out again.
      insert: function (text) {
        textarea.focus();
        if (!document.execCommand("insertText", false, text)) {
          textarea.setRangeText(text, textarea.selectionStart, textarea.selectionEnd, "end");
          changed();
        }
      },
      recolour: recolour,
    };
  }

  return {create: create};
})();
