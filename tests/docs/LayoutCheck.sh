#!/usr/bin/env bash
# Checks the pages of a printed document against the faults a reader meets:
#   LayoutCheck.sh DOCUMENT.pdf SOURCE.md
# an empty page; a heading, or a lead-in ending in ':', as the last line of a page; text
# in the text layer at the foot of one page and again at the head of the next, as a line
# or a table's row cut in two leave it (search, copying and screen readers meet it
# twice); a picture missing, drawn twice, or taller than the page's text. Prints each
# fault and fails if there is any.
set -euo pipefail
pdf=$1
source=$2
faults=0
fault() {
  echo "$pdf: $*" >&2
  faults=$((faults + 1))
}

title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
# A page's text without its running title (the title page keeps it), page number and
# blank lines, each line trimmed and with runs of blanks made one.
body() {
  pdftotext -layout -f "$1" -l "$1" "$pdf" - | tr -d '\f' | tr -s ' ' | sed 's/^ //; s/ $//' |
    grep -v '^$' | { if [ "$1" = 1 ]; then cat; else grep -vxF "$title"; fi; } |
    grep -Evx '[0-9]+' || true
}
# A page's lines as laid out, each at its column, without the running title and page number.
rows() {
  pdftotext -layout -f "$1" -l "$1" "$pdf" - | tr -d '\f' | sed 's/ *$//' | grep -v '^$' |
    { if [ "$1" = 1 ]; then cat; else grep -vx " *$title"; fi; } | grep -Evx ' *[0-9]+' || true
}
# The headings of the source, outside typewriter blocks, as the page shows them, less any
# that a picture's caption repeats.
outside() { awk '/^(```|~~~)/ {fence = !fence; next} !fence' "$source"; }
captions=$(outside | sed -n 's/^!\[\(.*\)\](.*/\1/p')
headings=$(outside | sed -n 's/^##\+ \+//p' | sed 's/[`*]//g' | tr -s ' ' | grep -vxF -- "$captions" || true)
images=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image"')

heading() { [ -n "$1" ] && grep -qxF -- "$1" <<<"$headings"; }
has_picture() { awk -v p="$1" '$1 == p {found = 1} END {exit !found}' <<<"$images"; }
previous=""
previous_row=""
stranded=""
for page in $(seq 1 "$pages"); do
  text=$(body "$page")
  first=$(head -n 1 <<<"$text")
  last=$(tail -n 1 <<<"$text")
  if [ -z "$text" ] && ! has_picture "$page"; then
    fault "page $page is empty"
  fi
  if [ -n "$previous" ] && [ "$previous" = "$first" ]; then
    fault "pages $((page - 1)) and $page both have the line \"$first\""
  fi
  # A table's row cut by the page is drawn whole on both pages, clipped: the next page's
  # text layer has a cell of it again, in the same column, around the table's header line
  # repeated there.
  raw=$(rows "$page")
  while IFS= read -r line; do
    cell=${line#"${line%%[! ]*}"}
    column=$((${#line} - ${#cell}))
    # (a heading under its own line of the contents is no cut row)
    if [ -n "$previous_row" ] && [ ${#cell} -ge 2 ] &&
      [ "${previous_row:$column:${#cell}}" = "$cell" ] && ! heading "$cell"; then
      fault "pages $((page - 1)) and $page both have the text \"$cell\""
      break
    fi
  done < <(head -n 3 <<<"$raw")
  previous_row=$(tail -n 1 <<<"$raw")
  # A heading with one line under it at the foot of a page is stranded too, unless the
  # next page begins a chapter.
  if [ -n "$stranded" ] && ! heading "$first"; then
    fault "page $((page - 1)) ends with the heading \"$stranded\" and one line"
  fi
  stranded=""
  if [ "$page" -lt "$pages" ]; then
    heading "$last" && fault "page $page ends with the heading \"$last\""
    [[ "$last" == *: ]] && fault "page $page ends with a lead-in: \"$last\""
    # (a picture under a heading has only its caption as text)
    if heading "$(tail -n 2 <<<"$text" | head -n 1)" && ! has_picture "$page"; then
      stranded=$(tail -n 2 <<<"$text" | head -n 1)
    fi
  fi
  previous=$last
done

# Pictures: each drawn once, and none taller than the page's text (A4 less two margins of
# 20 mm, in points).
expected=$(outside | grep -c '^!\[' || true)
drawn=$(grep -c . <<<"$images" || true)
[ "$drawn" = "$expected" ] || fault "$expected pictures in the source, $drawn drawn"
tall=$(awk '$5 / $14 * 72 > 842 - 2 * 56.7 {printf "page %d, %.0f pt; ", $1, $5 / $14 * 72}' <<<"$images")
[ -z "$tall" ] || fault "pictures taller than the page: $tall"

[ "$faults" = 0 ] || { echo "$pdf: $faults layout faults" >&2; exit 1; }
