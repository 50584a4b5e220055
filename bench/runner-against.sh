#!/usr/bin/env bash
# nivor-run of this tree against nivor-run of an earlier commit, on the loops in bench/tapes:
# both built for Release, then run in turn (earlier, this, earlier, this, ...) on the same
# processor, each pair giving a ratio of processor seconds (user + system), this / earlier.
# A ratio below 1 is this tree being faster. The earlier commit is built in a worktree beside
# this one (../base-COMMIT), which is made when missing and kept for the next call.
#
#   bench/runner-against.sh [COMMIT] [PAIRS]      default: 5cc1d42, 11 pairs
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-5cc1d42}
pairs=${2:-11}
here=$PWD
base=$(cd .. && pwd)/base-$commit

build() { # a Release nivor-run in $1/build-runner
  cmake -S "$1" -B "$1/build-runner" -DCMAKE_BUILD_TYPE=Release -DNIVOR_TESTS=OFF \
    -DNIVOR_BENCH=OFF >/dev/null
  cmake --build "$1/build-runner" --target nivor-run -j2 >/dev/null
}
[ -d "$base" ] || git worktree add --detach "$base" "$commit" >/dev/null
build "$base"
build "$here"

# Both on the last processor this shell may use: the same one for every run.
cpu=$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')

# Processor seconds of one run, its output thrown away.
seconds() {
  local TIMEFORMAT='%3U %3S' took
  took=$({ time taskset -c "$cpu" "$1" --max-orders 0 "$2" >/dev/null 2>&1; } 2>&1) || true
  awk '{ printf "%.3f", $1 + $2 }' <<<"$took"
}

# min, median and max of the numbers on standard input.
spread() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "min %.3f  median %.3f  max %.3f", v[1], m, v[NR] }'
}

echo "nivor-run of $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo '+changes')" \
  "against $commit, $pairs pairs on processor $cpu"
for tape in bench/tapes/*.txt; do
  ratios=() ours=() theirs=()
  for ((i = 0; i < pairs; i++)); do
    old=$(seconds "$base/build-runner/cli/nivor-run" "$tape")
    new=$(seconds "$here/build-runner/cli/nivor-run" "$tape")
    theirs+=("$old") ours+=("$new")
    ratios+=("$(awk -v a="$new" -v b="$old" 'BEGIN { printf "%.4f", a / b }')")
  done
  echo "$(basename "$tape" .txt):"
  echo "  $commit seconds  $(printf '%s\n' "${theirs[@]}" | spread)"
  echo "  this seconds     $(printf '%s\n' "${ours[@]}" | spread)"
  echo "  ratio this/$commit  $(printf '%s\n' "${ratios[@]}" | spread)"
done
