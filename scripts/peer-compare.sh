#!/usr/bin/env bash
# Runs the peer scenario on our engine and the same workload on the general-purpose peer engine
# side by side, in alternating rounds so that the machine's load drifts over both alike, and
# prints the ratio of the medians.
#
#   bash scripts/peer-compare.sh                 # 5 rounds
#   ROUNDS=3 PEER_GODOT=/path/to/peer-godot bash scripts/peer-compare.sh
#
# PEER_GODOT is the peer's folder (its run.sh prints "godot3: X us/frame work, Y us/frame empty,
# ..." last; default: ../shared/bench/peer-godot beside the repository). Our side is
# bench_peer_scenario from a Release build in BUILD_DIR (default build-rel/, configured and
# built here when needed). Both run FRAMES steps (default 20,000, what each side reports by
# default). The last line:
#   peer ratio: X (godot3 A us/frame, B empty; cubby C us/step; medians of N rounds)
# where X = A / C. Our counters must be the same in every round (the same work each time); the
# script fails otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-5}
frames=${FRAMES:-20000}
peer=${PEER_GODOT:-$root/../shared/bench/peer-godot}
build=${BUILD_DIR:-$root/build-rel}

die() { echo "peer-compare: $*" >&2; exit 1; }
case "$rounds" in '' | *[!0-9]* | 0) die "ROUNDS must be a whole number above 0" ;; esac
case "$frames" in '' | *[!0-9]* | 0) die "FRAMES must be a whole number above 0" ;; esac
[ -x "$peer/run.sh" ] || die "no peer engine side at '$peer' (set PEER_GODOT to its folder)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$out/build.log" 2>&1 ||
    { tail -20 "$out/build.log" >&2; die "configuring $build failed"; }
fi
cmake --build "$build" -j "${CUBBY_JOBS:-$(nproc)}" --target bench_peer_scenario > "$out/build.log" 2>&1 ||
  { tail -20 "$out/build.log" >&2; die "building bench_peer_scenario failed"; }
ours="$build/bench/peer/bench_peer_scenario"
map="$root/bench/peer/peer-map.json"
median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR + 1) / 2]; else printf "%.3f\n", (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }  # field KEY < "a=1 b=2"

for i in $(seq 1 "$rounds"); do
  "$ours" "$map" "$frames" > "$out/ours.$i" 2>"$out/ours.$i.err" || die "bench_peer_scenario failed (round $i): $(tail -1 "$out/ours.$i.err")"
  line=$(grep -m1 '^peer_scenario ' "$out/ours.$i") || die "bench_peer_scenario printed no result (round $i)"
  echo "round $i cubby: $line"
  # One timed work run of the peer per round, no variants, one start-up run.
  FRAMES=$frames RUNS=1 EXTRAS=0 STARTUP_RUNS=1 OUT="$out/peer.$i" bash "$peer/run.sh" > "$out/peer.$i.log" 2>&1 \
    || die "the peer's run.sh failed (round $i), see the end of its output: $(tail -3 "$out/peer.$i.log")"
  summary=$(grep -m1 '^godot3: ' "$out/peer.$i.log") || die "the peer's run.sh printed no summary (round $i)"
  echo "round $i peer:  $summary"
  echo "$line" | field us_per_step >> "$out/ours.us"
  echo "$summary" | sed -n 's/^godot3: \([0-9.]*\) us\/frame work, \([0-9.]*\) us\/frame empty.*/\1 \2/p' >> "$out/peer.us"
done

counters=$(for i in $(seq 1 "$rounds"); do grep -m1 '^peer_scenario ' "$out/ours.$i" | sed 's/us_per_step=[^ ]* //'; done | sort -u)
[ "$(echo "$counters" | wc -l)" = 1 ] || die "our counters differ between rounds: $counters"
[ "$(wc -l < "$out/peer.us")" = "$rounds" ] || die "could not read every peer summary"
echo "cubby counters: $counters"
c=$(median < "$out/ours.us")
a=$(cut -d' ' -f1 "$out/peer.us" | median)
b=$(cut -d' ' -f2 "$out/peer.us" | median)
ratio=$(awk -v a="$a" -v c="$c" 'BEGIN { printf "%.1f", a / c }')
echo "peer ratio: $ratio (godot3 $a us/frame, $b empty; cubby $c us/step; medians of $rounds rounds)"
