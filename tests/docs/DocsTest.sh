#!/usr/bin/env bash
# nivor-docs prints a guide with a title page, contents whose page numbers are right, the
# shipped tape's text and a forced page break, and page breaks a reader expects; a tape
# that is not there stops it. Then the printed documents, given as PDF:SOURCE.md, are
# checked page by page.
set -euo pipefail
docs=$1
tapes=$2
here=$(dirname "$0")
for tool in pdftotext pdfimages convert; do
  command -v $tool >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "FAILED: $*" >&2; exit 1; }

"$docs" "$here/fixture/guide.md" "$tapes" "$out/guide.pdf"
pages=$(pdfinfo "$out/guide.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 4 ] || fail "4 pages expected (title, contents, two chapters), got $pages"
page() { pdftotext -layout -f "$1" -l "$1" "$out/guide.pdf" -; }
page 1 | grep -q "A Guide For The Test" || fail "the title page has no title"
page 1 | grep -q "A few words under the title, on two lines." ||
  fail "the paragraph under the title is not on the title page"
page 2 | grep -Eq "^ *First chapter +3$" || fail "contents: First chapter on page 3"
page 2 | grep -Eq "^ *A section +3$" || fail "contents: A section on page 3"
page 2 | grep -Eq "^ *Second chapter +4$" || fail "contents: Second chapter on page 4"
page 3 | grep -q "Tape: Samples/Hello.txt" || fail "the tape's caption"
# (pdftotext reads runs of blanks as one)
first=$(head -n 1 "$tapes/Samples/Hello.txt" | tr -d '\r' | tr -s ' ')
page 3 | tr -s ' ' | grep -qF "$first" || fail "the tape's first line: $first"
page 3 | grep -q "A panel" || fail "the picture's caption"
page 3 | grep -Eq "^ *Letter +Meaning *$" || fail "a table after typewriter text: its heading line"
page 4 | grep -q "Second chapter" || fail "the page break"
page 4 | grep -Eq "^ +4$" || fail "the page number at the foot"

# A table that ends near the foot of a page: wherever the page breaks, the text after the
# table follows its last row, and a header shown again on a new page has rows under it.
for filler in $(seq 28 40); do
  {
    printf '# Tables\n\n## At the foot\n\n'
    for i in $(seq "$filler"); do printf 'Filler line %d before the table.\n\n' "$i"; done
    printf '| Head | Meaning |\n|---|---|\n| row1 | a |\n| row2 | b |\n| row3 | c |\n\n'
    printf 'The words after the table.\n'
  } > "$out/table.md"
  "$docs" "$out/table.md" "$tapes" "$out/table.pdf"
  # (without blank lines, page numbers and the page headers)
  pdftotext -layout "$out/table.pdf" - | tr -d '\f' | grep -Ev '^ *([0-9]+|Tables)? *$' > "$out/table.txt"
  grep -B1 "The words after the table" "$out/table.txt" | head -n 1 | grep -q "row3" ||
    fail "with $filler filler lines the table's last row is not just before the text after it"
  grep -A1 "Head" "$out/table.txt" | grep -v -- "--" | grep -vq "Head\|row" &&
    fail "with $filler filler lines a table header stands without rows"
done

# A long table divided by the page: between two rows, never inside one, wherever the page
# ends (a row cut in two is drawn on both pages, and its text would be in the PDF twice);
# and columns wide enough for their longest word.
for filler in $(seq 0 4 40); do
  {
    printf '# Rows\n\n## Long\n\n'
    for i in $(seq "$filler"); do printf 'Filler line %d before the table.\n\n' "$i"; done
    printf '| Name | Key | Meaning |\n|---|---|---|\n'
    for row in $(seq 14); do
      printf '| NivorFormScaleFactor%d | Key | start%d' "$row" "$row"
      for word in $(seq 30); do printf ' words'; done
      printf ' end%d |\n' "$row"
    done
    printf '\nThe words after the table.\n'
  } > "$out/rows.md"
  "$docs" "$out/rows.md" "$tapes" "$out/rows.pdf"
  pdftotext "$out/rows.pdf" "$out/rows.txt"
  for row in $(seq 14); do
    for word in "NivorFormScaleFactor$row" "start$row" "end$row"; do
      [ "$(grep -cw "$word" "$out/rows.txt")" = 1 ] ||
        fail "with $filler filler lines \"$word\" is in the text $(grep -cw "$word" "$out/rows.txt") times"
    done
  done
  "$here/LayoutCheck.sh" "$out/rows.pdf" "$out/rows.md" || fail "the pages of a long table"
done

# Page breaks at every place: chapters of many lengths with headings, lead-ins, long
# paragraphs, forced breaks and pictures taller than a page, checked as the real
# documents are.
mkdir -p "$out/images"
convert -size 300x2400 xc:steelblue "$out/images/tall.png"
cp "$here/fixture/images/panel.png" "$out/images/"
{
  printf '# Breaks\n\n'
  for i in $(seq 60); do
    printf '## Part %d\n\n' "$i"
    for j in $(seq $((i * 7 % 11 + 1))); do
      printf 'Filler %d.%d' "$i" "$j"
      for k in $(seq $(((i + j) % 9 + 1))); do printf ' and a few more words to make a line'; done
      printf '.\n\n'
    done
    [ $((i % 3)) = 0 ] && printf '### Section %d\n\n' "$i"
    printf 'The items of part %d are these:\n\n- one\n- two\n\n' "$i"
    [ $((i % 9)) = 0 ] && printf '![Tall %d](images/tall.png)\n\n' "$i"
    [ $((i % 11)) = 0 ] && printf '### Picture %d\n\n![Tall under a heading %d](images/tall.png)\n\n' "$i" "$i"
    [ $((i % 7)) = 0 ] && printf '![Panel %d](images/panel.png)\n\n' "$i"
    [ $((i % 5)) = 0 ] && printf '@pagebreak\n\n'
  done
} > "$out/breaks.md"
"$docs" "$out/breaks.md" "$tapes" "$out/breaks.pdf"
"$here/LayoutCheck.sh" "$out/breaks.pdf" "$out/breaks.md" || fail "the page breaks of a long document"

# Typewriter text in a paragraph breaks only at its blanks, wherever the line ends.
{
  printf '# Code\n\n'
  for i in $(seq 30); do
    printf 'Words %s before `--an-option/with-parts` and after.\n\n' "$(printf 'w %.0s' $(seq "$i"))"
  done
} > "$out/code.md"
"$docs" "$out/code.md" "$tapes" "$out/code.pdf"
[ "$(pdftotext "$out/code.pdf" - | grep -c -- '--an-option/with-parts')" = 30 ] ||
  fail "typewriter text broken across lines: $(pdftotext "$out/code.pdf" - | grep -- '-$\|/$' | head -n 1)"

# The check finds a table's row that the page cut, drawn on both pages.
if "$here/LayoutCheck.sh" "$here/fixture/cut-row.pdf" "$here/fixture/cut-row.md" 2>"$out/err"; then
  fail "a row cut by the page passed the check"
fi
grep -q 'pages 1 and 2 both have the text "NivorFormScaleFact"' "$out/err" ||
  fail "the check names the cut row: $(cat "$out/err")"

# The documents themselves.
for document in "${@:3}"; do
  "$here/LayoutCheck.sh" "${document%%:*}" "${document#*:}" || fail "the pages of ${document%%:*}"
done

if "$docs" "$here/fixture/missing-tape.md" "$tapes" "$out/broken.pdf" 2>"$out/err"; then
  fail "a missing tape was printed without complaint"
fi
grep -q "missing-tape.md:3: no tape \"Samples/No Such Tape.txt\"" "$out/err" ||
  fail "the complaint names the line: $(cat "$out/err")"
[ ! -e "$out/broken.pdf" ] || fail "a broken document left a PDF behind"
echo "nivor-docs: all checks passed"
