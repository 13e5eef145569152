#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest. Rendering tests need a
# display: when none is set, the whole run goes under a private Xvfb server.
# With --sanitize the build goes to build-asan/ with address and undefined sanitizers; with
# --threads it goes to build-tsan/ under ThreadSanitizer and runs only the tests that use threads
# (the test binaries listed in threaded_tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
args=()
threaded_tests=(test_engine_scene test_engine_session test_engine_audio test_engine_platform
  test_engine_sdk)
if [ "${1:-}" = "--threads" ]; then
  build=${BUILD_DIR:-$root/build-tsan}
  cmake -S "$root" -B "$build" -G Ninja -DCUBBY_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug \
    -DCUBBY_BENCH=OFF >/dev/null
  cmake --build "$build" -j "${CUBBY_JOBS:-$(nproc)}" --target "${threaded_tests[@]}"
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
  cd "$build"
  # The threaded binaries carry the "threaded" label (cubby_test ... LABELS threaded).
  exec ctest --output-on-failure -j "${CUBBY_JOBS:-$(nproc)}" --timeout 600 -L threaded
fi
if [ "${1:-}" = "--sanitize" ]; then
  export BUILD_DIR=${BUILD_DIR:-$root/build-asan}
  args=(-DCUBBY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCUBBY_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
# Developers and CI build with warnings as errors; users' builds (scripts/run.sh) do not.
args+=(-DCUBBY_WERROR=ON)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build bash "$root/scripts/build.sh" "${args[@]}"
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "${CUBBY_JOBS:-$(nproc)}" --timeout 600
fi
exec ctest --output-on-failure -j "${CUBBY_JOBS:-$(nproc)}" --timeout 600
