#!/usr/bin/env bash
# Builds every libFuzzer target with clang into build-fuzz/ and runs each for SECONDS (default 60)
# on its seed corpus in fuzz/corpus/NAME (copied, so the checked-in seeds stay as they are).
# Inputs may be up to FUZZ_MAX_LEN bytes (default 1,200,000): past the largest limit a fuzzer can
# reach (the 1 MiB settings file; 100,000 script lines; 64 levels of nesting), so the limits
# themselves are fuzzed, not only inputs as small as the largest seed (or 4 KiB), where libFuzzer
# stops by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
max_len=${FUZZ_MAX_LEN:-1200000}
bash "$root/scripts/setup.sh"
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCUBBY_FUZZ=ON -DCUBBY_TESTS=OFF -DCUBBY_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCUBBY_WERROR=ON >/dev/null
# Only the fuzzers and what they link are built.
cmake --build "$build" -j "${CUBBY_JOBS:-$(nproc)}" --target cubby_fuzzers
shopt -s nullglob
for fuzzer in "$build"/fuzz/*/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$work/"; fi
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len="$max_len" -print_final_stats=0 "$work" >"$work.log" 2>&1 ||
    { tail -50 "$work.log"; exit 1; }
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done
